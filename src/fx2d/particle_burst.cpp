// The particle burst: its sprites, shapes and random numbers, the morph
// between neighbouring shapes, and the drawing of the three trailing passes.
#include "fx2d/particle_burst.h"

#include <cmath>

#include "engine/diagnostics.h"
#include "engine/matrix.h"
#include "fx2d/picture_source.h"
#include "fx2d/safe_convert.h"
#include "fx2d/sprites.h"
#include "maths/exact_math.h"

namespace {

// Builds eight point shapes and draws the flow between neighbouring ones as additive sprites.
// Set-up fills the sprites, sprite slots and shapes, which drawing only reads, so set-up has to
// run first. Each draw gathers morphed points at three phases 10 apart into one array, then
// transforms and projects that array in place. Slots and clouds share one random sequence, so the
// order in which numbers are taken decides both.
constexpr int sprite_side = particle_sprite_side;
constexpr int sprite_pixels = particle_sprite_pixels;
constexpr int n_points = particle_shape_points;

constexpr double two_pi = 2.0 * 3.14159265358979323846;
constexpr float pi_single = 3.14159274f;

// Each point takes three random numbers in x, y, z order. 0 maps to -0.5 and 32767 to 0.5, so a
// scale of 300 spans -150 to 150 on each axis.
void build_cloud(ParticleBurst& burst, Vec3* shape, double scale)
{
    for (int n = 0; n < n_points; ++n) {
        const int r1 = particle_rand(burst);
        const int r2 = particle_rand(burst);
        const int r3 = particle_rand(burst);
        shape[n].x = static_cast<float>(scale * (r1 / 32767.0 - 0.5));
        shape[n].y = static_cast<float>(scale * (r2 / 32767.0 - 0.5));
        shape[n].z = static_cast<float>(scale * (r3 / 32767.0 - 0.5));
    }
}

// Winds p times around the axis and q times around the tube (tube radius
// 0.5, ring radius 1, scale 100).
void build_torus_curve(Vec3* shape, int p, int q)
{
    for (int n = 0; n < n_points; ++n) {
        const double theta = two_pi * n / n_points;
        // The factor runs from 0.5 to 1.5, so points stay 50 to 150 from the z axis; whole p and q
        // make the curve close on itself.
        const double ring = 0.5 * exact_cos(q * theta) + 1.0;
        shape[n].x = static_cast<float>(100.0 * exact_cos(p * theta) * ring);
        shape[n].y = static_cast<float>(100.0 * ring * exact_sin(p * theta));
        shape[n].z = static_cast<float>(100.0 * 0.5 * exact_sin(q * theta));
    }
}

void build_closed_curve_2(Vec3* shape)
{
    for (int n = 0; n < n_points; ++n) {
        const double theta = two_pi * n / n_points;
        shape[n].x =
            static_cast<float>(50.0 * ((4.0 / 3.0) * exact_cos(theta + 3.1415926535) + 2.0 * exact_cos(3 * theta)));
        shape[n].y = static_cast<float>(50.0 * ((4.0 / 3.0) * exact_sin(theta) + 2.0 * exact_sin(3 * theta)));
        shape[n].z = static_cast<float>(50.0 * (0.5 * exact_sin(2 * theta) + exact_sin(4 * theta)));
    }
}

// The half-turn angle of the spherical curves, with pi in single precision.
double half_angle(int n)
{
    // Runs from 0 to just under pi. The curves built on it use even multiples of the angle, so
    // half a turn is enough to close them.
    return pi_single * static_cast<float>(n) / static_cast<float>(n_points);
}

// Here a is a signed radius and b the cosine of a tilt out of the xy plane, whose sine goes to z.
// The distance from the origin is 200 * |a|, at most 144.
void build_spherical_curve_4(Vec3* shape)
{
    for (int n = 0; n < n_points; ++n) {
        const double t = half_angle(n);
        const double a = 0.72 * exact_sin(6 * t + 1.57079632675);
        const double b = exact_cos(0.6283185307 * exact_sin(6 * t));
        shape[n].x = static_cast<float>(200.0 * exact_cos(4 * t) * a * b);
        shape[n].y = static_cast<float>(200.0 * a * b * exact_sin(4 * t));
        shape[n].z = static_cast<float>(200.0 * exact_sin(0.6283185307 * exact_sin(6 * t)) * a);
    }
}

void build_spherical_curve_6(Vec3* shape)
{
    for (int n = 0; n < n_points; ++n) {
        const double t = half_angle(n);
        const double a = 1.6 * exact_sin(6 * t) + 0.8;
        const double b = exact_cos(1.8849555921 * exact_sin(12 * t));
        shape[n].x = static_cast<float>(50.0 * exact_cos(2 * t) * a * b);
        shape[n].y = static_cast<float>(50.0 * a * b * exact_sin(2 * t));
        shape[n].z = static_cast<float>(50.0 * exact_sin(1.8849555921 * exact_sin(12 * t)) * a);
    }
}

void build_closed_curve_7(Vec3* shape)
{
    for (int n = 0; n < n_points; ++n) {
        const double t = two_pi * n / n_points;
        shape[n].x =
            static_cast<float>(10.0 * (10.0 * (exact_cos(3 * t) + exact_cos(t)) + exact_cos(2 * t) + exact_cos(4 * t)));
        shape[n].y = static_cast<float>(10.0 * (10.0 * exact_sin(3 * t) + 6.0 * exact_sin(t)));
        // The 2.5 * t term is not a whole multiple, but sin(3t) is 0 at both ends of the turn, so
        // the curve still closes.
        shape[n].z = static_cast<float>(
            10.0 * (4.0 * exact_sin(3 * t) * exact_sin(2.5 * t) + 4.0 * exact_sin(4 * t) - 2.0 * exact_sin(6 * t)));
    }
}

}

int particle_rand(ParticleBurst& burst)
{
    // The unsigned product wraps modulo 2^32, which the sequence relies on. From state 1 the new
    // state is 1103527590, and the value returned is 16838.
    burst.rand_state = burst.rand_state * 1103515245u + 12345u;
    return static_cast<int>((burst.rand_state >> 16) & 0x7FFF);
}

// Only the top left quarter is computed, then mirrored into the other three, so w and h should be
// even: an odd size leaves its middle column or row unwritten.
void make_glow_sprite(uint32_t* pixels, int w, int h, float r, float g, float b)
{
    const int hw = w / 2, hh = h / 2;
    for (int i = 0; i < hh; ++i)
        for (int j = 0; j < hw; ++j) {
            const int dx = hw - j, dy = hh - i;
            const int dist = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            // Next to the centre, dx = dy = 1 truncates to distance 1 and gives 127; the corner of
            // a 256 x 256 sprite is at distance 181 and is held at 0.
            int m = 128 - dist;
            m = m < 0 ? 0 : (m > 127 ? 127 : m);
            // Tints outside 0..1 are held there so no channel spills into the next.
            const uint32_t colour = (static_cast<uint32_t>(clamped_trunc(m * r, 0, 127)) << 16) +
                                    (static_cast<uint32_t>(clamped_trunc(m * g, 0, 127)) << 8) +
                                    static_cast<uint32_t>(clamped_trunc(m * b, 0, 127));
            pixels[i * w + j] = colour;
            pixels[i * w + (w - 1 - j)] = colour;
            pixels[(h - 1 - i) * w + (w - 1 - j)] = colour;
            pixels[(h - 1 - i) * w + j] = colour;
        }
}

int particle_burst_setup(ParticleBurst& burst, PictureReader reader)
{
    // The show draws these numbers once, from the generator's first state.
    burst.rand_state = 1;
    uint32_t* const sprites = burst.sprites;
    make_glow_sprite(sprites + 0 * sprite_pixels, sprite_side, sprite_side, 1.0f, 1.0f, 1.0f);
    make_glow_sprite(sprites + 1 * sprite_pixels, sprite_side, sprite_side, 0.8f, 0.3f, 0.2f);
    make_glow_sprite(sprites + 2 * sprite_pixels, sprite_side, sprite_side, 0.9f, 0.8f, 0.0f);
    make_glow_sprite(sprites + 3 * sprite_pixels, sprite_side, sprite_side, 0.0f, 0.2f, 0.8f);
    for (int i = 0; i < particle_count; ++i)
        burst.slots[i] = particle_rand(burst) % 4;

    // Build order 0, 1, 2, 4, 6, 3, 5, 7: the two clouds draw their random
    // numbers in that order.
    build_cloud(burst, burst.shapes[0], 300.0);
    build_torus_curve(burst.shapes[1], 9, 3);
    build_closed_curve_2(burst.shapes[2]);
    build_spherical_curve_4(burst.shapes[4]);
    build_spherical_curve_6(burst.shapes[6]);
    build_cloud(burst, burst.shapes[3], 50.0);
    build_torus_curve(burst.shapes[5], 2, 7);
    build_closed_curve_7(burst.shapes[7]);

    const int read = read_picture(PARTICLE_SPRITE_FILE, sprites, sprite_side, sprite_side, reader);
    if (!read) {
        // A part-read picture would leave slot 0 half-written: start again.
        make_glow_sprite(sprites, sprite_side, sprite_side, 1.0f, 1.0f, 1.0f);
        diag_print("Unable to read %s as a 256 x 256 picture\n", PARTICLE_SPRITE_FILE);
    }
    return read;
}

int particle_burst_morph(const ParticleBurst& burst, float phase, Vec3* out)
{
    // The remainder keeps the sign of the phase and stays below 1023, so k below is at most 7.
    phase = std::fmod(phase, 1023.0f);
    // Negative phases (and NaN) lie in no window.
    if (!(phase >= 0.0f && phase < 1024.0f))
        return 0;
    const int k = static_cast<int>(phase / 128.0f);
    // Within a window of 128, s rises along a quarter sine, fast at first and slow on arrival.
    // Phase 300 gives k = 2 and s = sin(pi * 44 / 256), about 0.51: halfway from shape 2 to shape
    // 3.
    const float s = exact_sin(pi_single * (phase - 128.0f * static_cast<float>(k)) / 256.0f);
    const Vec3* a = burst.shapes[k];
    const Vec3* b = burst.shapes[(k + 1) % particle_shape_count];
    for (int n = 0; n < n_points; ++n) {
        out[n].x = a[n].x + s * (b[n].x - a[n].x);
        out[n].y = a[n].y + s * (b[n].y - a[n].y);
        out[n].z = a[n].z + s * (b[n].z - a[n].z);
    }
    return n_points;
}

void particle_burst_draw(const KernelForms& forms, ParticleBurst& burst, uint32_t* frame, float ax, float ay, float az, float tx, float ty,
                         float tz, float phase)
{
    Matrix4 m;
    mat_euler(&m, ax, ay, az);
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;

    // A pass whose phase lies in no window adds no points, and only the
    // points of this call are drawn.
    Vec3* const points = burst.points;
    int count = 0;
    for (int pass = 0; pass < 3; ++pass) {
        // Wrapping in each pass lets the trail cross the end of the cycle: 1020 gives passes at
        // 1020, 7 and 17. A start of -5 skips the first pass, and the other 440 points are packed
        // from index 0, so they use slots 0 to 439.
        phase = std::fmod(phase, 1023.0f);
        count += particle_burst_morph(burst, phase, points + count);
        phase = phase + 10.0f;
    }
    burst.points_used = count;
    mat_transform_points(points, count, &m, points);

    for (int i = 0; i < count; ++i) {
        Vec3& p = points[i];
        // The negated test skips NaN as well; the limit also rules out division by zero and keeps
        // the size at 870 or less.
        if (!(p.z >= 2.0f))
            continue;
        // At z = 116 x keeps its length, y shrinks to three quarters and the sprite is 15 pixels
        // wide.
        p.x = (116.0f / p.z) * p.x;
        p.y = static_cast<float>((87.0 / p.z) * p.y);
        const float size = 1740.0f / p.z;
        const uint32_t* sprite = burst.sprites + burst.slots[i] * sprite_pixels;
        draw_sprite_add(forms, p.x + 160.0f, p.y + 120.0f, size, size, frame, sprite, sprite_side, sprite_side);
    }
}
