// The triangle warp and the picture morph: known maps reproduce known
// pixels, an identity grid reproduces the picture, flattened triangles draw
// nothing, and no triangle writes outside the frame or reads outside the
// picture.
#include "parts/picture_morph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "fx2d/guarded_frame.h"
#include "timeline/blenders.h"

namespace {

WarpRowTable row_table()
{
    WarpRowTable t{};
    for (int r = 0; r < 240; ++r)
        t.rows[r] = r * 320;
    t.height = 240;
    return t;
}

// A picture whose every pixel names its own column and row.
std::vector<uint32_t> coordinate_picture()
{
    std::vector<uint32_t> p(GuardedFrame::pixels);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            p[static_cast<size_t>(y * 320 + x)] = static_cast<uint32_t>(x << 8 | y);
    return p;
}

constexpr uint32_t UNTOUCHED = 0xFF000000u;

// Grids whose points stand 40 pixels apart over the whole frame, grid B
// shifted by the file's 320.
MorphGrids identity_grids()
{
    MorphGrids g{};
    for (int r = 0; r < MORPH_ROWS; ++r)
        for (int c = 0; c < MORPH_COLUMNS; ++c) {
            g.a.point[r][c] = {c * 40, r * 40};
            g.b.point[r][c] = {c * 40 + 320, r * 40};
        }
    return g;
}

TEST(WarpTriangle, KnownMapsTakeTheSourcePixelsTheyName)
{
    const WarpRowTable rows = row_table();
    const std::vector<uint32_t> picture = coordinate_picture();
    struct Case {
        const char* name;
        MorphCorner c[3];
        // The source column and row the pixel at (x, y) takes.
        int (*u)(int x, int y);
        int (*v)(int x, int y);
    };
    const Case cases[] = {
        {"moved by (10, 5)",
         {{60, 25, 50, 20}, {160, 25, 150, 20}, {60, 125, 50, 120}},
         [](int x, int) { return x - 10; },
         [](int, int y) { return y - 5; }},
        {"doubled",
         {{0, 0, 0, 0}, {200, 0, 100, 0}, {0, 200, 0, 100}},
         [](int x, int) { return x / 2; },
         [](int, int y) { return y / 2; }},
        {"mirrored left to right",
         {{100, 10, 199, 10}, {199, 10, 100, 10}, {100, 150, 199, 150}},
         [](int x, int) { return 299 - x; },
         [](int, int y) { return y; }},
        {"transposed",
         {{100, 50, 50, 100}, {100, 150, 150, 100}, {0, 50, 50, 0}},
         [](int, int y) { return y; },
         [](int x, int) { return x; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedFrame frame(UNTOUCHED);
        warp_triangle(rows, &c.c[0], &c.c[1], &c.c[2], frame.data(), picture.data());
        int drawn = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint32_t p = frame.at(x, y);
                if (p == UNTOUCHED)
                    continue;
                ++drawn;
                ASSERT_EQ(static_cast<int>(p >> 8), c.u(x, y)) << x << "," << y;
                ASSERT_EQ(static_cast<int>(p & 0xFF), c.v(x, y)) << x << "," << y;
            }
        EXPECT_GT(drawn, 4000);
        EXPECT_TRUE(frame.guards_intact());
    }
}

TEST(WarpTriangle, AnIdentityGridReproducesThePicture)
{
    const WarpRowTable rows = row_table();
    std::mt19937 rng(7);
    const std::vector<uint32_t> picture = random_pixels(rng, GuardedFrame::pixels, 0x00FFFFFF);
    const MorphGrids grids = identity_grids();
    const MorphTriangleDrawer warp = [&rows](const MorphCorner* a, const MorphCorner* b, const MorphCorner* c,
                                             uint32_t* destination, const uint32_t* source) {
        warp_triangle(rows, a, b, c, destination, source);
    };
    for (float t : {0.0f, 0.6f, 1.0f}) {
        GuardedFrame forward(UNTOUCHED), backward(UNTOUCHED);
        morph_draw_forward(grids, t, picture.data(), forward.data(), warp);
        morph_draw_backward(grids, t, picture.data(), backward.data(), warp);
        EXPECT_EQ(forward.frame(), picture) << t;
        EXPECT_EQ(backward.frame(), picture) << t;
    }
}

TEST(WarpTriangle, FlattenedOrEmptyTrianglesDrawNothing)
{
    const WarpRowTable rows = row_table();
    const std::vector<uint32_t> picture = coordinate_picture();
    const MorphCorner cases[][3] = {
        // Every corner above y = 1 is flattened onto row 0.
        {{10, 0.5f, 0, 0}, {200, 0.9f, 50, 50}, {100, 0.2f, 9, 9}},
        // ... and every corner above the frame too.
        {{10, -50, 0, 0}, {200, -3, 50, 50}, {100, -400, 9, 9}},
        // Every corner from row 239 on is flattened onto row 240.
        {{10, 239.5f, 0, 0}, {200, 300, 50, 50}, {100, 239, 9, 9}},
        // Three corners starting on the same row.
        {{10, 10.2f, 0, 0}, {200, 10.5f, 50, 50}, {100, 10.9f, 9, 9}},
        // Three corners on one line.
        {{10, 10, 0, 0}, {110, 60, 50, 50}, {210, 110, 9, 9}},
        // One corner three times.
        {{50, 50, 0, 0}, {50, 50, 50, 50}, {50, 50, 9, 9}},
    };
    for (const auto& c : cases) {
        GuardedFrame frame(UNTOUCHED);
        warp_triangle(rows, &c[0], &c[1], &c[2], frame.data(), picture.data());
        EXPECT_EQ(frame.frame(), GuardedFrame(UNTOUCHED).frame()) << c[0].dest_y;
    }
}

// The corners are clamped to the frame: x past 319 reaches the last column
// (at 319 itself it stops before it), y from 239 on the last row.
TEST(WarpTriangle, CornersAreClampedToTheFrame)
{
    const WarpRowTable rows = row_table();
    const std::vector<uint32_t> picture = coordinate_picture();
    struct Case {
        float right, bottom;
        bool last_column, last_row;
    };
    const Case cases[] = {
        {319.0f, 238.0f, false, false},
        {319.5f, 239.0f, true, true},
        {5000.0f, 1e9f, true, true},
    };
    for (const Case& c : cases) {
        const MorphCorner a{-20, -20, 0, 0}, b{c.right, -5, 319, 0}, d{c.right, c.bottom, 319, 239},
            e{-7, c.bottom, 0, 239};
        GuardedFrame frame(UNTOUCHED);
        warp_triangle(rows, &a, &b, &d, frame.data(), picture.data());
        warp_triangle(rows, &a, &d, &e, frame.data(), picture.data());
        EXPECT_TRUE(frame.guards_intact());
        EXPECT_NE(frame.at(0, 0), UNTOUCHED);
        EXPECT_NE(frame.at(318, 100), UNTOUCHED);
        EXPECT_EQ(frame.at(319, 100) != UNTOUCHED, c.last_column) << c.right;
        EXPECT_EQ(frame.at(100, 239) != UNTOUCHED, c.last_row) << c.bottom;
    }
}

// Random triangles reaching far outside the frame, with source positions
// outside the picture: every write lands in the frame and every read in
// the picture (whose surroundings hold a colour the picture does not).
TEST(WarpTriangle, NeverWritesOutsideTheFrameNorReadsOutsideThePicture)
{
    const WarpRowTable rows = row_table();
    constexpr uint32_t OUTSIDE = 0x00ABCDEFu;
    GuardedFrame source(0x00102030u);
    for (int i = 0; i < GuardedFrame::guard; ++i) {
        source.data()[-1 - i] = OUTSIDE;
        source.data()[GuardedFrame::pixels + i] = OUTSIDE;
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dest_x(-400.0f, 720.0f), dest_y(-300.0f, 540.0f), src(-200.0f, 520.0f);
    GuardedFrame frame(UNTOUCHED);
    for (int i = 0; i < 3000; ++i) {
        MorphCorner c[3];
        for (MorphCorner& k : c)
            k = {dest_x(rng), dest_y(rng), src(rng), src(rng)};
        if (i % 3 == 0)  // slivers: near-zero areas, steep gradients
            c[2] = {c[0].dest_x + 1e-3f, c[0].dest_y + 200.0f, src(rng) * 50.0f, src(rng) * 50.0f};
        warp_triangle(rows, &c[0], &c[1], &c[2], frame.data(), source.data());
        ASSERT_TRUE(frame.guards_intact()) << i;
    }
    for (int i = 0; i < GuardedFrame::pixels; ++i)
        ASSERT_NE(frame.data()[i], OUTSIDE) << i;
    EXPECT_GT(std::count(frame.data(), frame.data() + GuardedFrame::pixels, 0x00102030u), GuardedFrame::pixels / 2);
}

TEST(PictureMorph, CrossFadesTheTwoWarpedPicturesAtTheMorphsLevel)
{
    const WarpRowTable rows = row_table();
    const MorphGrids grids = identity_grids();
    const std::vector<uint32_t> a(GuardedFrame::pixels, 0x00FF0000u), b(GuardedFrame::pixels, 0x000000FFu);
    struct Case {
        float x;
        uint32_t expected;
    };
    // Level trunc(255 x): red (255 - L) / 256 plus blue L / 256; x is
    // clamped to 0..1.
    const Case cases[] = {{-1.0f, 0x00FE0000u}, {0.0f, 0x00FE0000u}, {0.5f, 0x007F007Eu}, {1.0f, 0x000000FEu},
                          {3.0f, 0x000000FEu}};
    for (const Case& c : cases) {
        GuardedFrame out, work;
        picture_morph(KernelForms{}, grids, rows, out.data(), work.data(), a.data(), b.data(), c.x);
        EXPECT_EQ(out.at(0, 0), c.expected) << c.x;
        EXPECT_EQ(out.at(319, 239), c.expected) << c.x;
        EXPECT_EQ(work.at(160, 120), 0x000000FFu);
    }
}

} // namespace
