// The dancer on the catwalk, lit by projected spot lights: the scene is
// drawn, the spots are projected into a light frame, and the frame is
// multiplied by it so that only what the spots reach stays bright.
#pragma once
#include <cstdint>

#include "display/frame.h"
#include "engine/scene.h"
#include "engine/view.h"

struct Show;
struct Cue;

constexpr int SPOT_PIXELS = LIGHT_BUFFER_SIDE * LIGHT_BUFFER_SIDE;

// What the catwalk routines remember: the two spots, and which once-only
// steps have run (the tinted spot pictures, the dance's motion).
struct CatwalkMemory {
    Light spot_a;
    Light spot_b;
    bool lights_ready;    // the tinted spots are made and the dance loaded
    bool dance_loaded_5;  // parameter 5 has loaded the dance
    bool dance_loaded_6;  // parameter 6 has loaded the dance
};

// The catwalk's work areas: the light frame the spots are cast into (grey 60
// where none reached), and the red and blue spot pictures made from the
// spot light's picture on first use.
struct CatwalkFrames {
    uint32_t light_frame[FRAME_PIXELS];
    uint32_t red_spot[SPOT_PIXELS];
    uint32_t blue_spot[SPOT_PIXELS];
};

// For each pixel: destination blue = b * source blue >> 8, green and red
// likewise; the destination's top byte is kept.
void tint_picture(uint32_t* destination, const uint32_t* source, int r, int g, int b, int count);

// Timeline routines. catwalk_scene: one spot that follows the model down the
// catwalk; the parameter is the camera, 5 and 6 the dance in place (camera
// 3, and camera 6 at double speed). catwalk_lights_scene: a red and a blue
// spot sweeping from side to side; the parameter is the camera.
void catwalk_scene(Show& show, const Cue& cue);
void catwalk_lights_scene(Show& show, const Cue& cue);
