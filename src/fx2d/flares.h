// Lens flares: the glow picture and the nine ghost images, and the flare
// of one scene light, which fades in and out as the light shows or hides
// and is drawn as a tinted glow plus ghosts along the line through the
// screen centre.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/scene.h"
#include "engine/vec_math.h"
#include "fx2d/picture_source.h"
#include "platform/kernel_forms.h"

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
// The glow drawn on the light itself.
constexpr const char* FLARE_GLOW_FILE = "textures\\light.jpg";
constexpr int flare_glow_side = 128;

// The flare pictures: the nine ghost images (names, sizes and factors from
// the start, pixels once loaded) and the glow drawn on the light itself.
// The set owns the ghost pixels, so it moves but is not copied.
struct FlareSet {
    FlareImage images[flare_image_count];
    uint32_t glow[flare_glow_side * flare_glow_side];
    std::unique_ptr<uint32_t[]> image_store[flare_image_count];

    FlareSet();
};

// Image k's pixels, allocated by the set on first use (null when memory is
// missing); the image's pixel pointer then points at them.
uint32_t* flare_image_pixels(FlareSet& set, int k);

// The state of one flare, owned by the part that draws it.
struct Flare {
    Light* light;      // position and colour are used
    int visible;       // 1 while the light was visible at the last update
    float last_time;   // show time of the last update
    float intensity;   // glow size in world units, 1 to maximum
    float maximum;     // full glow size in world units
};

// Reads the glow picture (through `reader`) and the nine raw flare images
// into the set. Returns 1, or 0 when a file cannot be opened or read in
// full, or memory is missing.
int load_flares(FlareSet& set, PictureReader reader = loader_picture_reader);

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
// the 320 x 240 frame with the set's pictures. A light at z <= 0 leaves
// everything untouched.
void draw_flare_projected(const KernelForms& forms, const FlareSet& set, uint32_t* frame, Flare* flare, const Vec3* eye,
                          const FlareProjection* projection, float t, int with_ghosts);

// The flare of a light of the scene that `view` has just drawn into `frame`:
// the light is taken into the view's camera space and tested against the
// view's projection and depth buffer.
void draw_flare(const KernelForms& forms, const FlareSet& set, uint32_t* frame, Flare* flare, const View* view, float t, int with_ghosts);

// The fade step alone: flips the flag in the frame where visibility
// changes, else grows or shrinks the intensity by 13 maxima per second.
// Returns 1 when the flare is to be drawn (intensity at least 1).
int flare_update(Flare* flare, int visible, float t);
