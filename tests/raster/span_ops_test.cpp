// The span operations: each combination formula on known values and on
// random pixels against a direct computation, the depth test and write, and
// which values every operation steps.
#include "raster/span_ops.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/raster.h"
#include "raster_fixture.h"

namespace {

// The zeroed span has no steps and starts at texel 0 with depth 0, so a test sets only the values
// it cares about. The span points into the three vectors: their elements may be changed freely,
// but a vector that gets new storage needs its pointer set again.
struct SpanBench {
    std::vector<uint32_t> frame;
    std::vector<int32_t> depth;
    std::vector<uint32_t> texture;
    SpanState span{};

    explicit SpanBench(int n, uint32_t texel = 0) : frame(n, 0), depth(n, 0), texture(256 * 256, texel)
    {
        span.dst = frame.data();
        span.zptr = depth.data();
        span.count = n;
        span.texels = texture.data();
        span.u_shift = 16;
        span.u_mask = 255;
        // The v shift of 8 leaves the row times 256, ready to be added to the column: v = 3 << 16
        // gives 768, the start of row 3.
        span.v_shift = 8;
        span.v_mask = 0xFF00;
        span.opacity_row = mul_table.data() + (255 << 8);
    }
};

uint32_t channel(uint32_t p, int shift)
{
    return (p >> shift) & 0xFF;
}

// Applies f to the three channels of t and d.
template <typename F>
uint32_t per_channel(uint32_t t, uint32_t d, F f)
{
    // The results are joined without masking, so f must return at most 255 or it would spill into
    // the next channel. The top byte comes out zero.
    return (f(channel(t, 16), channel(d, 16)) << 16) | (f(channel(t, 8), channel(d, 8)) << 8) |
           f(channel(t, 0), channel(d, 0));
}

TEST(RasterTables, ProductAndSaturatedSum)
{
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            ASSERT_EQ(mul_table[a * 256 + b], a * b / 256) << a << " " << b;
            ASSERT_EQ(add_table[a * 256 + b], std::min(a + b, 255)) << a << " " << b;
        }
    // Products are divided by 256, not 255, so full level slightly darkens a full channel: 65025 /
    // 256 truncates to 254. The next case drops a fraction too, 25728 / 256 = 100.5.
    EXPECT_EQ(mul_table[255 * 256 + 255], 254);
    EXPECT_EQ(mul_table[128 * 256 + 201], 100);
}

TEST(SpanOps, KnownValues)
{
    {
        SpanBench s(1, rgb(0, 0, 255));
        s.frame[0] = rgb(255, 0, 0);
        s.span.z = 7;
        // Each side is halved before the sum, so 255 and 0 give 127 + 0. The depth 7 passes
        // against the stored 0 and replaces it.
        span_half_depth(s.span);
        EXPECT_EQ(s.frame[0], rgb(127, 0, 127));
        EXPECT_EQ(s.depth[0], 7);
    }
    {
        SpanBench s(1, rgb(128, 128, 128));
        s.frame[0] = rgb(128, 128, 128);
        // At the bench's level of 255 the texel adds 128 * 255 / 256 = 127, and 128 + 127 reaches
        // 255 exactly without clamping.
        span_add_opacity(s.span);
        EXPECT_EQ(s.frame[0], rgb(255, 255, 255));
    }
    {
        SpanBench s(1, rgb(255, 255, 255));
        s.frame[0] = rgb(16, 32, 48);
        s.depth[0] = 5;
        s.span.z = 9;
        // Intensity is 16.16 fixed point, so this is 255.0. The texel adds 254 to each channel,
        // and even the smallest sum, 16 + 254 = 270, clamps to 255.
        s.span.shade = 255 << 16;
        span_add_shade_test(s.span);
        EXPECT_EQ(s.frame[0], rgb(255, 255, 255));
        EXPECT_EQ(s.depth[0], 5);  // tested, not written
    }
    {
        SpanBench s(1, rgb(255, 128, 64));
        s.span.shade = 128 << 16;
        // At intensity 128.0 each channel is halved and truncated: 255 becomes 127, 128 becomes 64
        // and 64 becomes 32.
        span_shade(s.span);
        EXPECT_EQ(s.frame[0], rgb(127, 64, 32));
    }
    {
        SpanBench s(1, rgb(200, 100, 50));
        s.span.r = 128 << 16;
        s.span.g = 255 << 16;
        s.span.b = 0;
        // Each channel has its own level: 200 * 128 / 256 = 100, 100 * 255 / 256 = 99 after
        // truncation, and level 0 gives 0.
        span_rgb(s.span);
        EXPECT_EQ(s.frame[0], rgb(100, 99, 0));
    }
}

// Every operation against its formula written out with multiplications, on
// random texels, frame pixels and levels; depth always passes here.
TEST(SpanOps, FormulasOnRandomPixels)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 2000; ++trial) {
        // The top byte is kept clear in both pixels because the expected values, built from three
        // channels, have none.
        const uint32_t t = rng() & 0xFFFFFF, d = rng() & 0xFFFFFF;
        const uint32_t i = rng() & 0xFF, level = rng() & 0xFF;
        const uint32_t r = rng() & 0xFF, g = rng() & 0xFF, b = rng() & 0xFF;
        struct Case {
            SpanOperation op;
            uint32_t expected;
        } cases[] = {
            {span_copy_depth, t},
            {span_copy, t},
            {span_shade, per_channel(t, d, [&](uint32_t tc, uint32_t) { return tc * i / 256; })},
            {span_rgb_depth, (channel(t, 16) * r / 256) << 16 | (channel(t, 8) * g / 256) << 8 |
                                 (channel(t, 0) * b / 256)},
            {span_rgb, (channel(t, 16) * r / 256) << 16 | (channel(t, 8) * g / 256) << 8 |
                           (channel(t, 0) * b / 256)},
            {span_half_depth, per_channel(t, d, [](uint32_t tc, uint32_t dc) { return dc / 2 + tc / 2; })},
            {span_add_shade_test, per_channel(t, d, [&](uint32_t tc, uint32_t dc) {
                 return std::min(dc + tc * i / 256, 255u);
             })},
            {span_add_shade_depth, per_channel(t, d, [&](uint32_t tc, uint32_t dc) {
                 return std::min(dc + tc * i / 256, 255u);
             })},
            {span_add_opacity, per_channel(t, d, [&](uint32_t tc, uint32_t dc) {
                 return std::min(dc + tc * level / 256, 255u);
             })},
            {span_add_opacity_depth, per_channel(t, d, [&](uint32_t tc, uint32_t dc) {
                 return std::min(dc + tc * level / 256, 255u);
             })},
        };
        for (const Case& c : cases) {
            SpanBench s(1, t);
            s.frame[0] = d;
            // The random low 16 bits are the fraction of the intensity. The expected value uses
            // only i, so a fraction that leaked into the result would fail the check.
            s.span.shade = static_cast<int32_t>(i << 16 | (rng() & 0xFFFF));
            s.span.r = static_cast<int32_t>(r << 16);
            s.span.g = static_cast<int32_t>(g << 16);
            s.span.b = static_cast<int32_t>(b << 16);
            s.span.opacity_row = mul_table.data() + (level << 8);
            // One is above the zero stored by SpanBench, so the operations with a depth test draw
            // their pixel.
            s.span.z = 1;
            c.op(s.span);
            ASSERT_EQ(s.frame[0], c.expected) << std::hex << "t " << t << " d " << d << " i " << i;
        }
    }
}

TEST(SpanOps, DepthTestPassesOnEqualityAndFailedPixelsStillStep)
{
    // Texels hold their column; u steps one texel a pixel from column 10.
    SpanBench s(4);
    for (int x = 0; x < 256; ++x)
        s.texture[x] = static_cast<uint32_t>(x);
    // The last value checks that depths compare as signed numbers: 103 passes against -5, but
    // would fail if -5 were read as a huge unsigned value.
    s.depth = {100, 200, 100, -5};
    s.span.u = 10 << 16;
    s.span.du = 1 << 16;
    s.span.z = 100;
    s.span.dz = 1;
    span_copy_depth(s.span);
    // z = 100 equals the stored 100 and draws; 101 < 200 fails; 102 and 103 pass.
    EXPECT_EQ(s.frame, (std::vector<uint32_t>{10, 0, 12, 13}));
    EXPECT_EQ(s.depth, (std::vector<int32_t>{100, 200, 102, 103}));
    // Four steps from column 10 end at 14 although only three pixels were drawn.
    EXPECT_EQ(s.span.u, 14 << 16);
    EXPECT_EQ(s.span.z, 104);
}

TEST(SpanOps, TextureWrapsAtMinusOne)
{
    SpanBench s(1);
    s.texture = position_texture(256, 256);
    // The assignment above replaced the vector's storage, so the pointer taken by the constructor
    // must be renewed.
    s.span.texels = s.texture.data();
    // This is -1.0: shifted down it is -1, and the mask of 255 turns that into column 255. With v
    // at 3.0 the texel read is column 255 of row 3.
    s.span.u = -65536;
    s.span.v = 3 << 16;
    span_copy(s.span);
    EXPECT_EQ(s.frame[0], (3u << 8) | 255u);

    // A 64 x 32 texture: u = v = 128.0 is column 32 of row 16.
    std::vector<uint32_t> small = position_texture(64, 32);
    // Coordinates span 0 to 256 across a whole side whatever the texture's size, so 128.0 is the
    // middle of each side: 32 of 64 and 16 of 32.
    Material m = make_material(512, small, 64, 32);
    s.span.texels = small.data();
    s.span.u_shift = m.u_shift;
    s.span.u_mask = m.u_mask;
    s.span.v_shift = m.v_shift;
    s.span.v_mask = m.v_mask;
    s.span.u = s.span.v = 128 << 16;
    // The first call moved dst past the only pixel, so it must return to the start before the
    // second.
    s.span.dst = s.frame.data();
    s.span.count = 1;
    span_copy(s.span);
    EXPECT_EQ(s.frame[0], 32u | (16u << 8));
}

// Each operation advances exactly the values it uses, and the operations
// without depth neither read nor advance the depth pointer.
TEST(SpanOps, SteppedValues)
{
    // The flags say which groups of values the operation must advance; dst, u and v advance for
    // each of them.
    struct Case {
        SpanOperation op;
        bool depth, shade, colour;
    } cases[] = {
        {span_copy_depth, true, false, false},     {span_copy, false, false, false},
        {span_shade, false, true, false},          {span_rgb_depth, true, false, true},
        {span_rgb, false, false, true},            {span_half_depth, true, false, false},
        {span_add_shade_test, true, true, false},  {span_add_shade_depth, true, true, false},
        {span_add_opacity, false, false, false},   {span_add_opacity_depth, true, false, false},
    };
    for (const Case& c : cases) {
        SpanBench s(5);
        // With a null pointer, an operation that read depth by mistake would fault, and one that
        // stepped the pointer would no longer leave it null.
        if (!c.depth)
            s.span.zptr = nullptr;
        s.span.u = 1;
        s.span.v = 2;
        s.span.du = 10;
        s.span.dv = 20;
        s.span.z = 3;
        s.span.dz = 30;
        s.span.shade = 4;
        s.span.dshade = 40;
        s.span.r = 5;
        s.span.dr = 50;
        s.span.g = 6;
        s.span.dg = 60;
        s.span.b = 7;
        s.span.db = 70;
        // Five pixels add five steps to each value in use, for example u = 1 + 5 * 10 = 51 and z =
        // 3 + 5 * 30 = 153. Values the operation does not use must keep their starting numbers.
        c.op(s.span);
        EXPECT_EQ(s.span.dst, s.frame.data() + 5);
        EXPECT_EQ(s.span.u, 51);
        EXPECT_EQ(s.span.v, 102);
        EXPECT_EQ(s.span.zptr, c.depth ? s.depth.data() + 5 : nullptr);
        EXPECT_EQ(s.span.z, c.depth ? 153 : 3);
        EXPECT_EQ(s.span.shade, c.shade ? 204 : 4);
        EXPECT_EQ(s.span.r, c.colour ? 255 : 5);
        EXPECT_EQ(s.span.g, c.colour ? 306 : 6);
        EXPECT_EQ(s.span.b, c.colour ? 357 : 7);
    }
}

// The intensity index of the plain intensity fill stays on the table when
// rounding carries the intensity a hair past either end.
TEST(SpanOps, ShadeIndexStaysOnTheTable)
{
    SpanBench s(2, rgb(255, 255, 255));
    s.span.shade = -1;        // just below 0.0
    s.span.dshade = 0x1000001;  // to just past 256.0
    span_shade(s.span);
    // The index wraps within 0 to 255 instead of clamping. Just below zero the whole part is -1,
    // which becomes 255 and gives 255 * 255 / 256 = 254. One step later the intensity is exactly
    // 0x1000000, or 256.0, which becomes 0 and gives black.
    EXPECT_EQ(s.frame[0], rgb(254, 254, 254));
    EXPECT_EQ(s.frame[1], rgb(0, 0, 0));
}

} // namespace
