// Lens flares: the glow picture and the nine ghost images, and the flare
// of one scene light, which fades in and out as the light shows or hides
// and is drawn as a tinted glow plus ghosts along the line through the
// screen centre.
#pragma once
#include <cstdint>

#include "engine/scene.h"
#include "engine/vec_math.h"

struct View;

struct FlareImage {
    char file[64];
    int width;
    int height;
    float size;             // pixels at full intensity
    float position_factor;  // 1 on the light, 0 on the screen centre
    uint32_t* pixels;       // filled by load_flares
};

constexpr int flare_image_count = 9;
extern FlareImage flare_images[flare_image_count];

// 128 x 128 glow drawn on the light itself.
extern uint32_t light_glow[128 * 128];

// The state of one flare, owned by the part that draws it.
struct Flare {
    Light* light;      // position and colour are used
    int visible;       // 1 while the light was visible at the last update
    float last_time;   // show time of the last update
    float intensity;   // glow size in world units, 1 to maximum
    float maximum;     // full glow size in world units
};

// Reads the glow picture (through the installed picture reader) and the nine
// raw flare images. Returns 1, or 0 when a file cannot be opened or read in
// full, or memory is missing.
int load_flares();

// What the flare needs of the view the scene was drawn with: its size,
// projection centre and scales, and its depth buffer (larger is nearer).
struct FlareProjection {
    int width, height;
    float centre_x, centre_y;
    float scale_x, scale_y;
    const int32_t* depth_buffer;
    int pitch;
};

// The flare of the light at camera-space position `eye` (x right, y up, z
// forward): tests visibility (on screen and not behind nearer depth), moves
// the fade, and draws the glow and, when with_ghosts, the nine ghosts into
// the 320 x 240 frame. A light at z <= 0 leaves everything untouched.
void draw_flare_projected(uint32_t* frame, Flare* flare, const Vec3* eye, const FlareProjection* projection, float t,
                          int with_ghosts);

// The flare of a light of the scene that `view` has just drawn into `frame`:
// the light is taken into the view's camera space and tested against the
// view's projection and depth buffer.
void draw_flare(uint32_t* frame, Flare* flare, const View* view, float t, int with_ghosts);

// The fade step alone: flips the flag in the frame where visibility
// changes, else grows or shrinks the intensity by 13 maxima per second.
// Returns 1 when the flare is to be drawn (intensity at least 1).
int flare_update(Flare* flare, int visible, float t);
