// The flower sprites' orbits and the spark overlay's layers.
#include "parts/sprite_overlays.h"

#include <cmath>

#include "display/frame.h"
#include "fx2d/frame_utils.h"
#include "fx2d/particle_burst.h"
#include "fx2d/rotated_sprite.h"
#include "maths/exact_math.h"
#include "parts/frame_filters.h"
#include "parts/show.h"
#include "timeline/blenders.h"

namespace {

// The orbits' rates, in double precision.
constexpr double R_1_4 = 0.7142857142857143;   // 1 / 1.4
constexpr double R_5_6 = 0.8333333333333333;   // 5 / 6
constexpr double R_5_12 = 0.41666666666666663; // 5 / 12
constexpr double R_1_7 = 0.5882352941176471;   // 1 / 1.7
constexpr double R_5_3 = 1.6666666666666665;   // 5 / 3
constexpr double R_2_3 = 0.6666666666666666;   // 2 / 3
constexpr double R_1_9 = 0.5263157894736843;   // 1 / 1.9

// sin or cos of rate x t.
struct Wave {
    bool sine;
    double rate;
    double at(double t) const { return sine ? exact_sin(rate * t) : exact_cos(rate * t); }
};
constexpr Wave S(double rate) { return {true, rate}; }
constexpr Wave C(double rate) { return {false, rate}; }

// A flower's position, sign x a x b across and sign x c x d down, and its
// turning rate.
struct Orbit {
    double sign_x;
    Wave a, b;
    double sign_y;
    Wave c, d;
    double spin;
};

constexpr Orbit ORBITS[FLOWER_COUNT] = {
    {+1, S(1), C(R_1_4), +1, C(0.25), C(1.2), 1.0},
    {+1, C(1.2), C(1.4), +1, S(R_5_6), C(2), 0.5},
    {+1, S(R_5_6), C(R_1_7), +1, S(R_5_12), C(1.5), 1.3},
    {+1, S(0.5), C(R_5_12), +1, C(R_1_7), C(R_1_4), 2.0},
    {+1, C(2), S(1.9), +1, S(2.2), S(R_5_3), 1.7},
    {+1, S(R_2_3), C(R_1_7), -1, C(1.5), C(1.4), -1.0},
    {-1, C(1.4), C(1.3), +1, S(R_1_9), C(2), -0.5},
    {-1, C(R_1_7), S(1), -1, S(2.4), C(R_2_3), -1.4},
    {-1, C(R_5_12), S(1), -1, C(1.4), C(1.7), -2.0},
    {-1, S(1.9), C(1), -1, S(2.2), S(R_5_3), -1.8},
};

// The orbits' centre and reach on the frame, and the sprites' size.
constexpr double ORBIT_CENTRE_X = 160.0, ORBIT_CENTRE_Y = 120.0;
constexpr double ORBIT_REACH_X = 120.0, ORBIT_REACH_Y = 80.0;
constexpr float FLOWER_SIDE = 64.0f;

// Pulses of the spark blur: one every 0.8 s, rising from 0 to 0.06 within
// 0.05 s and back to 0 by 0.5 s; the blur's step sits 0.031 above them.
constexpr float PULSE_PERIOD = 0.8f, PULSE_RISE = 0.05f, PULSE_FALL = 0.5f, PULSE_PEAK = 0.06f;
constexpr float BLUR_BASE_STEP = 0.031f;

} // namespace

FlowerPlace flower_place(int k, float t)
{
    const Orbit& o = ORBITS[k];
    const double s = t;
    const double x = o.sign_x * o.a.at(s) * o.b.at(s);
    const double y = o.sign_y * o.c.at(s) * o.d.at(s);
    return {static_cast<float>(ORBIT_CENTRE_X + ORBIT_REACH_X * x),
            static_cast<float>(ORBIT_CENTRE_Y + ORBIT_REACH_Y * y), static_cast<float>(o.spin * s)};
}

void flower_sprites(Show& show, const Cue& cue)
{
    TextureImage* flower = show.texture_table[TEX_FLOWER1];
    if (!flower || !flower->pixels)
        return;
    for (int k = 0; k < FLOWER_COUNT; ++k) {
        const FlowerPlace f = flower_place(k, cue.t);
        draw_sprite_rotated(show.raster, f.x, f.y, FLOWER_SIDE, FLOWER_SIDE, f.angle, cue.frame, flower->pixels,
                            flower->width, flower->height);
    }
}

void spark_overlay(Show& show, const Cue& cue)
{
    const float t = cue.t;
    const float p = cue.progress;
    SparkMemory& memory = show.memory.sparks;
    uint32_t* sparks = show.scratch_frame[0];
    fill_buffer32(show.forms, sparks, 0, FRAME_PIXELS * sizeof(uint32_t));
    if (!memory.keys_built) {
        memory.keys_built = true;
        pulse_keys_build(memory.keys, SPARK_PULSES, PULSE_PERIOD, PULSE_RISE, PULSE_FALL, PULSE_PEAK, 0.0f);
    }
    particle_burst_draw(show.forms, show.effects.burst, sparks, 0.5f * t, 5.0f * p, t, 0.0f, 0.0f, 160.0f,
                        2500.0f * p + 384.0f);
    const float step = pulse_keys_eval(memory.keys, SPARK_PULSES, t, cue.start) + BLUR_BASE_STEP;
    radial_blur(show.forms, sparks, 160.0f, 120.0f, step, 0.45f, 0.85f);
    soften_frame(show.forms, sparks, sparks);
    blend_add(show.forms, cue.frame, cue.frame, sparks, FRAME_PIXELS);
}
