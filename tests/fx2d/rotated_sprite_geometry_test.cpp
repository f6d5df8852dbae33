// Rotated sprite geometry: the corners at angle 0 and after quarter turns,
// and the clip of its triangles to the frame.
#include "fx2d/rotated_sprite_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

TEST(RotatedSpriteCorners, AtAngleZeroADiamondWithTexelZeroOnTheRight)
{
    ScreenCorner c[4];
    rotated_sprite_corners(160, 120, 64, 64, 0.0f, c);
    // Each corner lies 32 pixels, half the size of 64, from the centre: right, below, left, above,
    // since y grows downwards. The last two columns are the texture coordinates.
    const float expected[4][4] = {{192, 120, 0, 0}, {160, 152, 255, 0}, {128, 120, 255, 255}, {160, 88, 0, 255}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(c[k].x, expected[k][0], 1e-4);
        EXPECT_NEAR(c[k].y, expected[k][1], 1e-4);
        // Texture coordinates are compared exactly because they belong to the corner's index and
        // take no part in the rotation.
        EXPECT_EQ(c[k].u, expected[k][2]);
        EXPECT_EQ(c[k].v, expected[k][3]);
    }
}

TEST(RotatedSpriteCorners, AQuarterTurnMovesEachTextureCornerToTheNextScreenCorner)
{
    ScreenCorner a[4], b[4], full[4];
    rotated_sprite_corners(100, 80, 40, 40, 0.3f, a);
    rotated_sprite_corners(100, 80, 40, 40, 0.3f + 1.57079632675f, b);
    rotated_sprite_corners(100, 80, 40, 40, 0.3f + 6.283185307f, full);
    for (int k = 0; k < 4; ++k) {
        // Turning by 90 degrees puts corner k where corner k + 1 was, with % 4 leading from the
        // last back to the first; a full turn changes nothing beyond rounding.
        EXPECT_NEAR(b[k].x, a[(k + 1) % 4].x, 1e-3);
        EXPECT_NEAR(b[k].y, a[(k + 1) % 4].y, 1e-3);
        EXPECT_NEAR(full[k].x, a[k].x, 1e-3);
        EXPECT_NEAR(full[k].y, a[k].y, 1e-3);
    }
}

TEST(ClipTriangle, ATriangleInsideIsKeptAsItIs)
{
    // The corners touch x = 0, x = 320 and y = 240, so the frame's edges count as inside and must
    // not add or move corners.
    const ScreenCorner t[3] = {{0, 0, 1, 2}, {320, 100, 3, 4}, {10, 240, 5, 6}};
    ScreenCorner out[max_clipped_corners];
    ASSERT_EQ(clip_triangle_to_frame(t, 320, 240, out), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out[k].x, t[k].x);
        EXPECT_EQ(out[k].y, t[k].y);
        EXPECT_EQ(out[k].u, t[k].u);
        EXPECT_EQ(out[k].v, t[k].v);
    }
}

TEST(ClipTriangle, ACutTriangleStaysInTheFrameAndKeepsItsTextureMapping)
{
    // u = x and v = y + 1000 on the triangle's plane, so every clipped corner
    // must keep that relation.
    std::mt19937 rng(9);
    // The range reaches well past the frame on every side, so the trials include triangles that
    // are cut and ones that miss it.
    std::uniform_real_distribution<float> coord(-300.0f, 600.0f);
    int cut = 0, empty = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        ScreenCorner t[3];
        for (ScreenCorner& c : t) {
            c.x = coord(rng);
            c.y = coord(rng);
            c.u = c.x;
            c.v = c.y + 1000.0f;
        }
        ScreenCorner out[max_clipped_corners];
        const int n = clip_triangle_to_frame(t, 320, 240, out);
        // Clipping against each of the four edges can add one corner to the triangle's three, and
        // out must have room for them.
        ASSERT_LE(n, max_clipped_corners);
        if (n == 0)
            ++empty;
        // A cut triangle may also come out with three corners, so this counts only those that were
        // certainly cut.
        if (n > 3)
            ++cut;
        for (int k = 0; k < n; ++k) {
            ASSERT_GE(out[k].x, 0.0f);
            ASSERT_LE(out[k].x, 320.0f);
            ASSERT_GE(out[k].y, 0.0f);
            ASSERT_LE(out[k].y, 240.0f);
            // New corners get u and v by float interpolation along an edge, hence the tolerance.
            ASSERT_NEAR(out[k].u, out[k].x, 0.05f);
            ASSERT_NEAR(out[k].v, out[k].y + 1000.0f, 0.05f);
        }
    }
    // Makes sure the random trials really reached both cases; otherwise the checks in the loop
    // could pass without testing the clip.
    EXPECT_GT(cut, 100);
    EXPECT_GT(empty, 100);
}

TEST(ClipTriangle, ATriangleOutsideOrNotFiniteGivesNothing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const ScreenCorner right[3] = {{330, 0, 0, 0}, {400, 10, 0, 0}, {350, 100, 0, 0}};
    // Two corners are ordinary points inside the frame; a single one that is not finite is enough
    // to drop the whole triangle.
    const ScreenCorner nan[3] = {{std::nanf(""), 0, 0, 0}, {10, 10, 0, 0}, {50, 100, 0, 0}};
    const ScreenCorner far[3] = {{inf, 0, 0, 0}, {10, 10, 0, 0}, {50, 100, 0, 0}};
    ScreenCorner out[max_clipped_corners];
    EXPECT_EQ(clip_triangle_to_frame(right, 320, 240, out), 0);
    EXPECT_EQ(clip_triangle_to_frame(nan, 320, 240, out), 0);
    EXPECT_EQ(clip_triangle_to_frame(far, 320, 240, out), 0);
}

}
