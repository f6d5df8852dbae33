// The particle burst: 660 glowing sprites flowing through a cycle of eight
// 3D shapes, each particle drawn three times along its path like a short
// trail, turned, moved and projected with a fixed perspective.
#pragma once
#include <cstdint>

#include "engine/vec_math.h"
#include "fx2d/picture_source.h"
#include "platform/kernel_forms.h"

constexpr int particle_shape_points = 220;
constexpr int particle_shape_count = 8;
constexpr int particle_count = 3 * particle_shape_points;
// The picture of sprite slot 0.
constexpr const char* PARTICLE_SPRITE_FILE = "gfx\\sprite.jpg";
constexpr int particle_sprite_side = 256;
constexpr int particle_sprite_pixels = particle_sprite_side * particle_sprite_side;
constexpr int particle_sprite_count = 4;

// Everything one burst owns: what the set-up builds (sprites, slots, shapes)
// and what each draw rewrites (the points of the last call). Its random
// numbers are its own: state = state * 1103515245 + 12345, starting at 1.
struct ParticleBurst {
    // Sprite s is the 256 x 256 picture at sprites + s * particle_sprite_pixels.
    uint32_t sprites[particle_sprite_count * particle_sprite_pixels] = {};
    int slots[particle_count] = {};  // sprite of each particle, 0..3
    Vec3 shapes[particle_shape_count][particle_shape_points] = {};
    Vec3 points[particle_count] = {};  // the last draw's points, transformed and projected
    int points_used = 0;               // how many of them the last draw made
    uint32_t rand_state = 1;
};

// Fills a w x h picture with a radial glow tinted by r, g, b (0 to 1):
// 127 at the four centre pixels, falling to 0 at a distance of 128.
void make_glow_sprite(uint32_t* pixels, int w, int h, float r, float g, float b);

// Builds the four sprites, the particles' sprite slots and the eight shapes
// from the first random state, then reads "gfx\sprite.jpg" (256 x 256) into
// sprite slot 0 through `reader`. Returns that read's result; on 0 slot 0
// keeps its white glow.
int particle_burst_setup(ParticleBurst& burst, PictureReader reader = loader_picture_reader);

// Adds the burst onto a 320 x 240 frame: ax, ay, az are Euler angles in
// radians, tx, ty, tz a translation, phase the position in the 1024-unit
// cycle of shapes.
void particle_burst_draw(const KernelForms& forms, ParticleBurst& burst, uint32_t* frame, float ax, float ay, float az, float tx, float ty,
                         float tz, float phase);

// One pass of the morph at `phase` (wrapped into 0..1023): writes 220 points
// between shape k and shape k + 1 into out and returns 220, or returns 0
// when the phase lies in no window.
int particle_burst_morph(const ParticleBurst& burst, float phase, Vec3* out);

// The burst's next random number, 0 to 32767: bits 16..30 of the new state.
int particle_rand(ParticleBurst& burst);
