// The particle burst: 660 glowing sprites flowing through a cycle of eight
// 3D shapes, each particle drawn three times along its path like a short
// trail, turned, moved and projected with a fixed perspective.
#pragma once
#include <cstdint>

#include "engine/vec_math.h"

constexpr int particle_shape_points = 220;
constexpr int particle_count = 3 * particle_shape_points;

// Fills a w x h picture with a radial glow tinted by r, g, b (0 to 1):
// 127 at the four centre pixels, falling to 0 at a distance of 128.
void make_glow_sprite(uint32_t* pixels, int w, int h, float r, float g, float b);

// Builds the four sprites, the particles' sprite slots and the eight shapes,
// then reads "gfx\sprite.jpg" (256 x 256) into sprite slot 0 through the
// installed picture reader. Returns that read's result; on 0 slot 0 keeps
// its white glow.
int particle_burst_setup();

// Adds the burst onto a 320 x 240 frame: ax, ay, az are Euler angles in
// radians, tx, ty, tz a translation, phase the position in the 1024-unit
// cycle of shapes.
void particle_burst_draw(uint32_t* frame, float ax, float ay, float az, float tx, float ty, float tz, float phase);

// One pass of the morph at `phase` (wrapped into 0..1023): writes 220 points
// between shape k and shape k + 1 into out and returns 220, or returns 0
// when the phase lies in no window.
int particle_burst_morph(float phase, Vec3* out);

// The burst's random numbers: state = state * 1103515245 + 12345, result
// bits 16..30. The set-up starts it from 1.
void particle_rand_seed(uint32_t seed);
int particle_rand();

// What the set-up built and the last draw produced.
const uint32_t* particle_sprite(int slot);
int particle_slot(int particle);
const Vec3* particle_shape(int shape);
const Vec3* particle_points();
int particle_points_used();
