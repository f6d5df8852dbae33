// The dancer on the catwalk, lit by projected spot lights: the scene is
// drawn, the spots are projected into a light frame, and the frame is
// multiplied by it so that only what the spots reach stays bright.
#pragma once
#include <cstdint>

// For each pixel: destination blue = b * source blue >> 8, green and red
// likewise; the destination's top byte is kept.
void tint_picture(uint32_t* destination, const uint32_t* source, int r, int g, int b, int count);

// Timeline routines. catwalk_scene: one spot that follows the model down the
// catwalk; the parameter is the camera, 5 and 6 the dance in place (camera
// 3, and camera 6 at double speed). catwalk_lights_scene: a red and a blue
// spot sweeping from side to side; the parameter is the camera.
int catwalk_scene(uint32_t* frame, float t, float start, float end, float progress, int param);
int catwalk_lights_scene(uint32_t* frame, float t, float start, float end, float progress, int param);

// The light frame of the last call: grey 60 where no spot reached.
const uint32_t* catwalk_light_frame();
