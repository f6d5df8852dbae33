// What each walker hands its span: texture positions, intensity, colour and
// depth at every pixel, and the 16-pixel runs of the perspective walkers.
#include "raster/walkers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "raster/mode_word.h"
#include "raster_fixture.h"

namespace {

// A triangle with fractional corners, so every row starts with a pre-step.
const float tri_xy[3][2] = {{3.3f, 2.7f}, {60.2f, 10.1f}, {20.7f, 58.9f}};

// Corners whose u, v (and, when asked, r, g, b or shade) equal their
// position plus half a texel, so a pixel that samples its own centre shows
// its own column and row.
void position_corners(Vertex* v, float depth)
{
    for (int k = 0; k < 3; ++k) {
        v[k] = corner(tri_xy[k][0], tri_xy[k][1], tri_xy[k][0] + 0.5f, tri_xy[k][1] + 0.5f, depth);
        v[k].r = v[k].u;
        v[k].g = v[k].v;
        v[k].b = 77.5f;
        v[k].shade = v[k].u;
    }
}

template <typename Check>
int for_covered(Target& t, uint32_t background, Check check)
{
    int covered = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.pixel(x, y) != background) {
                ++covered;
                check(x, y, t.pixel(x, y));
            }
    return covered;
}

TEST(Walkers, TexturePositionsAtEveryPixel)
{
    std::vector<uint32_t> texture = position_texture(256, 256);
    for (int32_t mode : {512, 768, 1792}) {
        Target target(64, 64, 0xFF000000u);
        Material m = make_material(mode, texture, 256, 256);
        Vertex v[3];
        position_corners(v, 2.0f);
        target.draw(&m, &v[0], &v[1], &v[2]);
        const int covered = for_covered(target, 0xFF000000u, [&](int x, int y, uint32_t p) {
            ASSERT_EQ(p, static_cast<uint32_t>(x | (y << 8))) << "mode " << mode << " at " << x << "," << y;
            if (!(mode & MODE_NO_DEPTH)) {
                ASSERT_EQ(target.depth(x, y), 500000000) << x << "," << y;
            }
        });
        EXPECT_GT(covered, 1000) << mode;
        EXPECT_TRUE(target.guards_intact());
    }
}

TEST(Walkers, IntensityAndColourAtEveryPixel)
{
    std::vector<uint32_t> white(32 * 32, 0xFFFFFF);
    const uint32_t bg = 0xFF000000u;
    struct Case {
        int32_t mode;
        uint32_t (*expected)(int x, int y);
    } cases[] = {
        // texture * intensity: M[255][x]
        {516, [](int x, int) { return rgb(x * 255 / 256, x * 255 / 256, x * 255 / 256); }},
        // texture * colour: M[255][r], M[255][g], M[255][b]
        {514, [](int x, int y) { return rgb(x * 255 / 256, y * 255 / 256, 77 * 255 / 256); }},
        {770, [](int x, int y) { return rgb(x * 255 / 256, y * 255 / 256, 77 * 255 / 256); }},
        {770 | MODE_NO_DEPTH, [](int x, int y) { return rgb(x * 255 / 256, y * 255 / 256, 77 * 255 / 256); }},
        // frame (0) + texture * intensity
        {544, [](int x, int) { return rgb(x * 255 / 256, x * 255 / 256, x * 255 / 256); }},
        {0x120, [](int x, int) { return rgb(x * 255 / 256, x * 255 / 256, x * 255 / 256); }},
    };
    for (const Case& c : cases) {
        // The background's top byte is never written by a combining fill,
        // and its channels are black for the additive ones.
        Target target(64, 64, bg);
        Material m = make_material(c.mode, white, 32, 32);
        Vertex v[3];
        position_corners(v, 2.0f);
        target.draw(&m, &v[0], &v[1], &v[2]);
        const int covered = for_covered(target, bg, [&](int x, int y, uint32_t p) {
            ASSERT_EQ(p, c.expected(x, y)) << "mode " << c.mode << " at " << x << "," << y;
        });
        EXPECT_GT(covered, 1000) << c.mode;
        const bool writes_depth = c.mode == 0x120 || c.mode == 514 || c.mode == 770;
        EXPECT_EQ(target.depth(20, 20) == 500000000, writes_depth) << c.mode;
        EXPECT_TRUE(target.guards_intact());
    }
}

// The plain affine walker of the additive opacity fill: at level 255 over
// black each channel of the texel t comes out as trunc(t * 255 / 256).
TEST(Walkers, AffineWithoutDepthPositions)
{
    std::vector<uint32_t> texture = position_texture(256, 256);
    Target target(64, 64, 0xFF000000u);
    Material m = make_material(96, texture, 256, 256, 1.0f);
    Vertex v[3];
    position_corners(v, 2.0f);
    target.draw(&m, &v[0], &v[1], &v[2]);
    const int covered = for_covered(target, 0xFF000000u, [&](int x, int y, uint32_t p) {
        ASSERT_EQ(p, rgb(0, y * 255 / 256, x * 255 / 256)) << x << "," << y;
        ASSERT_EQ(target.depth(x, y), 0);
    });
    EXPECT_GT(covered, 1000);
}

// Depth values follow w = 1/depth linearly across the screen.
TEST(Walkers, DepthValuesFollowInverseDepth)
{
    std::vector<uint32_t> texture(32 * 32, 1);
    const float depth[3] = {1.5f, 4.0f, 9.0f};
    for (int32_t mode : {512, 768, 514, 770, 0x120}) {
        Target target(64, 64, 0);
        Material m = make_material(mode, texture, 32, 32);
        Vertex v[3];
        position_corners(v, 1.0f);
        for (int k = 0; k < 3; ++k)
            v[k].depth = depth[k];
        const Vertex ref[3] = {v[0], v[1], v[2]};
        target.draw(&m, &v[0], &v[1], &v[2]);
        // Plane through the corners' w, in double precision.
        const double x0 = ref[0].screen_x, y0 = ref[0].screen_y;
        const double x1 = ref[1].screen_x - x0, y1 = ref[1].screen_y - y0;
        const double x2 = ref[2].screen_x - x0, y2 = ref[2].screen_y - y0;
        const double w0 = 1.0 / depth[0], w1 = 1.0 / depth[1] - w0, w2 = 1.0 / depth[2] - w0;
        const double det = x1 * y2 - x2 * y1;
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (target.depth(x, y) == 0)
                    continue;
                ++covered;
                const double a = ((x - x0) * y2 - (y - y0) * x2) / det;
                const double b = ((y - y0) * x1 - (x - x0) * y1) / det;
                const double w = w0 + a * w1 + b * w2;
                ASSERT_NEAR(target.depth(x, y), 1e9 * w, 2000.0) << mode << " at " << x << "," << y;
            }
        EXPECT_GT(covered, 1000) << mode;
    }
}

struct SpanRun {
    int row, x, count;
    int32_t u, v, du, dv;
};
std::vector<SpanRun> runs;
SpanOperation recorded_op = nullptr;

void record_run(SpanState& span)
{
    const ptrdiff_t offset = span.dst - span.pixels;
    runs.push_back({static_cast<int>(offset / span.pitch), static_cast<int>(offset % span.pitch),
                    span.count, span.u, span.v, span.du, span.dv});
    recorded_op(span);
}

// Perspective-correct u at a pixel, from the corners in double precision.
double true_u(const Vertex* c, double x, double y)
{
    const double x0 = c[0].screen_x, y0 = c[0].screen_y;
    const double x1 = c[1].screen_x - x0, y1 = c[1].screen_y - y0;
    const double x2 = c[2].screen_x - x0, y2 = c[2].screen_y - y0;
    const double det = x1 * y2 - x2 * y1;
    const double a = ((x - x0) * y2 - (y - y0) * x2) / det;
    const double b = ((y - y0) * x1 - (x - x0) * y1) / det;
    double w[3], uw[3];
    for (int k = 0; k < 3; ++k) {
        w[k] = 1.0 / c[k].depth;
        uw[k] = c[k].u * w[k];
    }
    const double W = w[0] + a * (w[1] - w[0]) + b * (w[2] - w[0]);
    const double U = uw[0] + a * (uw[1] - uw[0]) + b * (uw[2] - uw[0]);
    return U / W;
}

// Rows of 37, 16 and 1 pixels: runs of 16, 16 and 5; one full run; one
// short run. Texture positions are exact at the run starts (pixels 0, 16, 32)
// and at the row's end; the span's running u carries through the runs.
TEST(Walkers, PerspectiveRunsOfSixteen)
{
    std::vector<uint32_t> texture(256 * 256, 1);
    for (int32_t mode : {768, 770}) {
        Target target(64, 64, 0);
        Material m = make_material(mode, texture, 256, 256);
        // Flat top from (10, 10) to (47, 10), down to (10, 60): row 10 has
        // 37 pixels, row 39 has 16 and row 59 has one.
        Vertex v[3] = {corner(10, 10, 0, 0, 1), corner(47, 10, 200, 0, 4), corner(10, 60, 0, 100, 2)};
        const Vertex ref[3] = {v[0], v[1], v[2]};
        Vertex d[3] = {corner(0, 1), corner(1, 1), corner(0, 2)};
        target.draw(&m, &d[0], &d[1], &d[2]);  // selects the fillers
        recorded_op = target.raster.span_operation;
        target.raster.span_operation = record_run;
        runs.clear();
        target.draw(&m, &v[0], &v[1], &v[2]);

        std::vector<SpanRun> row10, row39, row59;
        for (const SpanRun& r : runs) {
            if (r.row == 10)
                row10.push_back(r);
            if (r.row == 39)
                row39.push_back(r);
            if (r.row == 59)
                row59.push_back(r);
        }
        const double tol = 64;
        ASSERT_EQ(row10.size(), 3u) << mode;
        EXPECT_EQ(row10[0].count, 16);
        EXPECT_EQ(row10[1].count, 16);
        EXPECT_EQ(row10[2].count, 5);
        EXPECT_EQ(row10[0].x, 10);
        EXPECT_EQ(row10[1].x, 26);
        EXPECT_EQ(row10[2].x, 42);
        EXPECT_NEAR(row10[0].u, 65536 * true_u(ref, 10, 10), tol);
        for (int k = 0; k < 2; ++k) {
            // Carried, not reset: the next run starts where the steps ended.
            EXPECT_EQ(row10[k + 1].u, row10[k].u + 16 * row10[k].du);
            EXPECT_EQ(row10[k + 1].v, row10[k].v + 16 * row10[k].dv);
            // The steps aim at the exact position 16 pixels on.
            const double exact_end = 65536 * true_u(ref, 26 + 16 * k, 10);
            EXPECT_NEAR(row10[k].u + 16.0 * row10[k].du, exact_end, tol + 16);
        }
        EXPECT_NEAR(row10[2].u + 5.0 * row10[2].du, 65536 * true_u(ref, 47, 10), tol + 32);

        ASSERT_EQ(row39.size(), 1u);
        EXPECT_EQ(row39[0].count, 16);
        ASSERT_EQ(row59.size(), 1u);
        EXPECT_EQ(row59[0].count, 1);
        EXPECT_NEAR(row59[0].u, 65536 * true_u(ref, row59[0].x, 59), tol);
        EXPECT_NEAR(row59[0].u + row59[0].du, 65536 * true_u(ref, row59[0].x + 1, 59), tol);

        // Between the exact points the steps are linear: every pixel lies
        // between the true positions at its run's two ends.
        for (const SpanRun& r : runs)
            for (int i = 0; i < r.count; ++i) {
                const double lo = std::min(true_u(ref, r.x, r.row), true_u(ref, r.x + r.count, r.row));
                const double hi = std::max(true_u(ref, r.x, r.row), true_u(ref, r.x + r.count, r.row));
                const double u = (r.u + i * static_cast<double>(r.du)) / 65536.0;
                EXPECT_TRUE(u > lo - 0.01 && u < hi + 0.01) << r.row << " " << r.x + i;
            }
    }
}

} // namespace

namespace {

// The short runs' division by 1 to 15 truncates toward zero like '/' over
// the whole int range.
TEST(Walkers, ShortRunDivision)
{
    std::vector<int32_t> n = {0, 1, -1, 15, -15, 16, -16, 65535, -65536, INT32_MAX, INT32_MIN,
                              INT32_MAX - 1, INT32_MIN + 1};
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i)
        n.push_back(static_cast<int32_t>(rng()));
    for (int32_t d = 1; d < 16; ++d) {
        for (int32_t k = -4; k <= 4; ++k)
            for (int32_t q : {1, 1000, 123456789 / d})
                n.push_back(q * d + k);
        for (int32_t x : n)
            ASSERT_EQ(divide_short(x, d), static_cast<int32_t>(static_cast<int64_t>(x) / d)) << x << " / " << d;
    }
}

} // namespace
