// The particle burst: its random numbers, glow sprites, slots and shapes at
// chosen points, the phase windows and their wrap, and the projection.
#include "fx2d/particle_burst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "fx2d/guarded_frame.h"
#include "fx2d/picture_source.h"
#include "timeline/blenders.h"

namespace {

// The generator written out: the sequence the burst must draw from.
struct Lcg {
    // Has to start at the same state as a fresh ParticleBurst, or every comparison below is
    // shifted.
    uint32_t state = 1;
    int next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. From 1 the state
        // becomes 1103527590; shifted right by 16 that is 16838, the first number the burst must
        // give. Results lie in 0..32767.
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

int sprite_reader(const char* path, uint32_t* pixels, int width, int height)
{
    // Succeeds only for the path and size the setup is expected to ask for, so a setup result of 1
    // also proves the request was right.
    if (std::strcmp(path, "gfx\\sprite.jpg") != 0 || width != 256 || height != 256)
        return 0;
    for (int i = 0; i < width * height; ++i)
        pixels[i] = rgb(1, 2, 3);
    return 1;
}

int no_picture(const char*, uint32_t*, int, int)
{
    // Reports failure and leaves the pixels alone, so whatever the setup had put there stays
    // visible.
    return 0;
}

// One burst set up with the fixture sprite, shared by the suite.
class ParticleBurstSetUp : public ::testing::Test {
protected:
    // Runs once for the suite, and the tests share the result. A test that sets the burst up
    // differently must set it up again with sprite_reader before it ends.
    static void SetUpTestSuite()
    {
        burst = std::make_unique<ParticleBurst>();
        setup_result = particle_burst_setup(*burst, sprite_reader);
    }
    static void TearDownTestSuite() { burst.reset(); }
    static const Vec3* shape(int k) { return burst->shapes[k]; }
    // The sprites lie one after another in a single array, particle_sprite_pixels apart.
    static const uint32_t* sprite(int slot) { return burst->sprites + slot * particle_sprite_pixels; }
    static std::unique_ptr<ParticleBurst> burst;
    static int setup_result;
};

std::unique_ptr<ParticleBurst> ParticleBurstSetUp::burst;
int ParticleBurstSetUp::setup_result = 0;

// The expected values are computed in double and the burst's coordinates are floats, hence a
// tolerance instead of equality.
void expect_point(const Vec3& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
    EXPECT_NEAR(p.z, z, 1e-3);
}

TEST(ParticleRandom, TheGeneratorsFirstNumbersFromOne)
{
    auto burst = std::make_unique<ParticleBurst>();
    EXPECT_EQ(particle_rand(*burst), 16838);
    EXPECT_EQ(particle_rand(*burst), 5758);
    EXPECT_EQ(particle_rand(*burst), 10113);
    EXPECT_EQ(particle_rand(*burst), 17515);
}

TEST(ParticleRandom, EachBurstDrawsFromItsOwnState)
{
    // Two bursts set up one after the other build the same slots and
    // clouds, and drawing numbers from one leaves the other's sequence as
    // it was.
    auto a = std::make_unique<ParticleBurst>();
    auto b = std::make_unique<ParticleBurst>();
    // The picture plays no part in the slots and clouds compared here, so a failing reader is
    // enough.
    particle_burst_setup(*a, no_picture);
    particle_burst_setup(*b, no_picture);
    for (int i = 0; i < particle_count; ++i)
        ASSERT_EQ(a->slots[i], b->slots[i]) << i;
    for (int n = 0; n < particle_shape_points; ++n) {
        ASSERT_EQ(a->shapes[0][n].x, b->shapes[0][n].x) << n;
        ASSERT_EQ(a->shapes[3][n].z, b->shapes[3][n].z) << n;
    }
    // Both states are equal after the two setups. One number and then five more are drawn from a;
    // b must not move, and its next number must be the first of those six.
    const uint32_t b_state = b->rand_state;
    const int a_next = particle_rand(*a);
    for (int k = 0; k < 5; ++k)
        particle_rand(*a);
    EXPECT_EQ(b->rand_state, b_state);
    EXPECT_EQ(particle_rand(*b), a_next);  // b goes on from where it stood
}

TEST(GlowSprite, BrightestAtTheCentreFadingToBlackCorners)
{
    // The marker colour shows at the end whether any pixel was left unwritten.
    std::vector<uint32_t> s(256 * 256, 0xDEADBEEF);
    make_glow_sprite(s.data(), 256, 256, 1.0f, 1.0f, 1.0f);
    // The centre falls between columns and rows 127 and 128, so four pixels share the top level.
    // The expected levels fit 128 less the whole part of the distance: 1.41 gives 127 and 100
    // gives 28. A corner is 181 away and is held at 0.
    for (int y : {127, 128})
        for (int x : {127, 128})
            EXPECT_EQ(s[y * 256 + x], rgb(127, 127, 127));
    EXPECT_EQ(s[0], 0u);
    EXPECT_EQ(s[255], 0u);
    EXPECT_EQ(s[255 * 256], 0u);
    EXPECT_EQ(s[256 * 256 - 1], 0u);
    // Row 127 (dy 1), column 28 (dx 100): distance 100, level 28, and its mirrors.
    EXPECT_EQ(s[127 * 256 + 28], rgb(28, 28, 28));
    EXPECT_EQ(s[127 * 256 + 227], rgb(28, 28, 28));
    EXPECT_EQ(s[128 * 256 + 28], rgb(28, 28, 28));
    EXPECT_EQ(s[128 * 256 + 227], rgb(28, 28, 28));
    for (uint32_t p : s)
        ASSERT_NE(p, 0xDEADBEEFu);

    make_glow_sprite(s.data(), 256, 256, 0.8f, 0.3f, 0.2f);
    // Each channel is the level times its tint, cut to a whole number: 127 * 0.8 = 101.6 gives
    // 101, 127 * 0.3 = 38.1 gives 38 and 127 * 0.2 = 25.4 gives 25.
    EXPECT_EQ(s[127 * 256 + 127], rgb(101, 38, 25));
    make_glow_sprite(s.data(), 256, 256, 3.0f, -1.0f, 0.5f);  // held to 0..1
    EXPECT_EQ(s[127 * 256 + 127], rgb(127, 0, 63));
}

TEST_F(ParticleBurstSetUp, SlotsAndCloudsDrawTheirRandomNumbersInOrder)
{
    // One generator runs through the whole test, so the order counts: all slots, then shape 0,
    // then shape 3. One extra or missing draw in the setup would shift everything after it.
    Lcg rng;
    for (int i = 0; i < particle_count; ++i)
        ASSERT_EQ(burst->slots[i], rng.next() % 4) << i;
    for (int n = 0; n < 220; ++n) {
        // The numbers go into variables first because C++ leaves the evaluation order of function
        // arguments open, and x, y, z must take them in this order. Coordinates lie in -150..150:
        // 16838 would give 300 * (0.5139 - 0.5), about 4.2.
        const int r1 = rng.next(), r2 = rng.next(), r3 = rng.next();
        expect_point(shape(0)[n], 300 * (r1 / 32767.0 - 0.5), 300 * (r2 / 32767.0 - 0.5),
                     300 * (r3 / 32767.0 - 0.5));
    }
    for (int n = 0; n < 220; ++n) {
        // The same drawing for the small cloud, which spans only -25..25.
        const int r1 = rng.next(), r2 = rng.next(), r3 = rng.next();
        expect_point(shape(3)[n], 50 * (r1 / 32767.0 - 0.5), 50 * (r2 / 32767.0 - 0.5),
                     50 * (r3 / 32767.0 - 0.5));
    }
}

TEST_F(ParticleBurstSetUp, ShapesAtChosenPoints)
{
    // n = 0: every angle 0.
    expect_point(shape(1)[0], 150, 0, 0);
    expect_point(shape(2)[0], 50.0 * (2.0 - 4.0 / 3.0), 0, 0);
    expect_point(shape(4)[0], 144, 0, 0);
    expect_point(shape(5)[0], 150, 0, 0);
    expect_point(shape(6)[0], 40, 0, 0);
    expect_point(shape(7)[0], 220, 0, 0);
    // n = 55: theta = pi / 2, theta' = pi / 4.
    expect_point(shape(1)[55], 0, 100, -50);
    // cos(3.5 pi) is 0 and sin(3.5 pi) is -1, so the point is (-100, 0, -50).
    expect_point(shape(5)[55], -100 * (0.5 * std::cos(3.5 * M_PI) + 1), 0, 50 * std::sin(3.5 * M_PI));
    // cos(1.5 pi) is 0, which leaves y = 50 * (4/3 - 2), about -33.3.
    expect_point(shape(2)[55], 50 * (4.0 / 3.0 * std::cos(1.5 * M_PI)), 50 * (4.0 / 3.0 - 2.0), 0);
    expect_point(shape(7)[55], 0, -40, 40 * std::sin(1.25 * M_PI) * -1);
    const double t = M_PI / 4;
    // 6t is 1.5 pi, so the first sine is taken at 2 pi and a4 is 0: the curve passes through the
    // origin here.
    const double a4 = 0.72 * std::sin(6 * t + M_PI / 2), b4 = std::cos(0.6283185307 * std::sin(6 * t));
    expect_point(shape(4)[55], 200 * std::cos(4 * t) * a4 * b4, 200 * a4 * b4 * std::sin(4 * t),
                 200 * std::sin(0.6283185307 * std::sin(6 * t)) * a4);
    // sin(6t) is -1 and sin(12t) is 0, so a6 is -0.8 and b6 is 1, which puts the point at (0, -40,
    // 0).
    const double a6 = 1.6 * std::sin(6 * t) + 0.8, b6 = std::cos(1.8849555921 * std::sin(12 * t));
    expect_point(shape(6)[55], 50 * std::cos(2 * t) * a6 * b6, 50 * a6 * b6 * std::sin(2 * t),
                 50 * std::sin(1.8849555921 * std::sin(12 * t)) * a6);
}

TEST_F(ParticleBurstSetUp, SlotZeroHoldsThePictureTheOthersTheTintedGlows)
{
    EXPECT_EQ(setup_result, 1);
    // The corner is where a glow would be black and the centre where it would be brightest; the
    // picture's colour in both shows it replaced the glow entirely.
    EXPECT_EQ(sprite(0)[0], rgb(1, 2, 3));
    EXPECT_EQ(sprite(0)[127 * 256 + 127], rgb(1, 2, 3));
    EXPECT_EQ(sprite(1)[127 * 256 + 127], rgb(101, 38, 25));
    EXPECT_EQ(sprite(2)[127 * 256 + 127], rgb(114, 101, 0));
    EXPECT_EQ(sprite(3)[127 * 256 + 127], rgb(0, 25, 101));
}

TEST_F(ParticleBurstSetUp, WithoutThePictureSlotZeroKeepsTheWhiteGlow)
{
    // A missing picture is reported by 0, yet the burst stays usable with the glow in its place.
    EXPECT_EQ(particle_burst_setup(*burst, no_picture), 0);
    EXPECT_EQ(sprite(0)[127 * 256 + 127], rgb(127, 127, 127));
    // Puts the shared burst back as the suite set it up. The setup restarts the random sequence,
    // so slot 0 is again 16838 % 4 = 2.
    EXPECT_EQ(particle_burst_setup(*burst, sprite_reader), 1);  // the same shapes and slots again
    Lcg rng;
    EXPECT_EQ(burst->slots[0], rng.next() % 4);
}

TEST_F(ParticleBurstSetUp, PhaseWindowsMorphBetweenNeighbouringShapes)
{
    // Room for one pass of 220 points, which the morph fills through the bare pointer.
    std::vector<Vec3> out(220);
    // 384 starts window 3: exactly shape 3.
    ASSERT_EQ(particle_burst_morph(*burst, 384.0f, out.data()), 220);
    for (int n = 0; n < 220; ++n) {
        ASSERT_EQ(out[n].x, shape(3)[n].x);
        ASSERT_EQ(out[n].z, shape(3)[n].z);
    }
    // 394: a little toward shape 4, by sin(pi * 10 / 256).
    ASSERT_EQ(particle_burst_morph(*burst, 394.0f, out.data()), 220);
    // A window is 128 long, and the weight follows a quarter sine across it: 10 / 128 of pi / 2
    // gives about 0.122, while the window's end gives 1.
    const double s = std::sin(M_PI * 10 / 256);
    for (int n : {0, 77, 219}) {
        const Vec3 a = shape(3)[n], b = shape(4)[n];
        expect_point(out[n], a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z));
    }
    // The end of window 7 reaches shape 0 again.
    ASSERT_EQ(particle_burst_morph(*burst, 1023.9f, out.data()), 220);  // wraps to 0.9
    // Window 6 runs from 768 to 896, so the weight is all but 1 and the result agrees with shape 7
    // within the tolerance.
    ASSERT_EQ(particle_burst_morph(*burst, 895.999f, out.data()), 220);
    expect_point(out[5], shape(7)[5].x, shape(7)[5].y, shape(7)[5].z);
    // Negative phases lie in no window.
    EXPECT_EQ(particle_burst_morph(*burst, -1.0f, out.data()), 0);
    // NaN fails every comparison with a window's bounds, so it yields no points, as a negative
    // phase does.
    EXPECT_EQ(particle_burst_morph(*burst, std::nanf(""), out.data()), 0);
}

TEST_F(ParticleBurstSetUp, PhasesWrapThroughTheCycle)
{
    std::vector<Vec3> a(220), b(220);
    // The cycle is 1023 long, one less than eight windows of 128, so 1030 is the same phase as 7.
    ASSERT_EQ(particle_burst_morph(*burst, 1030.0f, a.data()), 220);
    ASSERT_EQ(particle_burst_morph(*burst, 7.0f, b.data()), 220);
    for (int n = 0; n < 220; ++n)
        ASSERT_EQ(a[n].x, b[n].x);
    ASSERT_EQ(particle_burst_morph(*burst, 1023.0f + 384.0f, a.data()), 220);
    for (int n = 0; n < 220; ++n)
        ASSERT_EQ(a[n].y, shape(3)[n].y);
}

TEST_F(ParticleBurstSetUp, DrawingProjectsThreeTrailingPasses)
{
    GuardedFrame frame;
    particle_burst_draw(KernelForms{}, *burst, frame.data(), 0, 0, 0, 0, 0, 400, 384);
    // Three passes of 220 points each, taken at the phase and at 10 and 20 after it.
    ASSERT_EQ(burst->points_used, 660);
    // The first pass is shape 3 moved 400 forward and projected.
    for (int n : {0, 100}) {
        const Vec3 s = shape(3)[n];
        const float z = s.z + 400.0f;
        // The scale is 116 across and 87 down. At z = 400 that is 0.29 across, so the cloud's 25
        // units reach only about 7 pixels from the centre.
        EXPECT_FLOAT_EQ(burst->points[n].x, (116.0f / z) * s.x);
        EXPECT_FLOAT_EQ(burst->points[n].y, static_cast<float>((87.0 / z) * s.y));
        EXPECT_FLOAT_EQ(burst->points[n].z, z);
    }
    // The small cloud lands around the frame centre and nothing reaches the edge.
    EXPECT_NE(frame.at(160, 120), 0u);
    EXPECT_EQ(frame.at(5, 5), 0u);
    EXPECT_TRUE(frame.guards_intact());
}

TEST_F(ParticleBurstSetUp, PointsBehindTheNearLimitAreNotDrawn)
{
    GuardedFrame frame;
    particle_burst_draw(KernelForms{}, *burst, frame.data(), 0, 0, 0, 0, 0, -1000, 0);
    // points_used counts projected points, whether or not they are drawn: all 660 are stored
    // although every one is behind the limit and the frame stays black.
    EXPECT_EQ(burst->points_used, 660);
    EXPECT_EQ(frame.frame(), GuardedFrame().frame());

    // Only the passes that fall in a window are drawn: -15 and -5 do not, 5 does.
    particle_burst_draw(KernelForms{}, *burst, frame.data(), 0, 0, 0, 0, 0, 400, -15);
    EXPECT_EQ(burst->points_used, 220);
    particle_burst_draw(KernelForms{}, *burst, frame.data(), 0, 0, 0, 0, 0, 400, -50);
    // The passes at -50, -40 and -30 all lie before the first window.
    EXPECT_EQ(burst->points_used, 0);
}

TEST_F(ParticleBurstSetUp, ANearPointIsClippedBySpriteDrawing)
{
    // A point at z just above 2 gets a sprite of some 870 pixels.
    GuardedFrame frame;
    // The forward distance cancels the z of the cloud's first point, which brings that point right
    // up to the near limit in the first pass.
    particle_burst_draw(KernelForms{}, *burst, frame.data(), 0, 0, 0, 0, 0, 2.0f - shape(3)[0].z, 384);
    EXPECT_TRUE(frame.guards_intact());
    for (int y = 0; y < 240; ++y)
        EXPECT_EQ(frame.at(319, y), 0u);
    // Huge and infinite values only have to leave the guards alone; what they draw is not
    // compared.
    for (float phase : {0.0f, 1e30f, -1e30f, std::numeric_limits<float>::infinity()})
        particle_burst_draw(KernelForms{}, *burst, frame.data(), 1e30f, 3, -7, 1e20f, -1e20f, 2.5f, phase);
    EXPECT_TRUE(frame.guards_intact());
}

}
