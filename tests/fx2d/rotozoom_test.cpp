// The rotating zoom: its corner points, the texels at the frame's corners,
// the whole frame against the fixed-point definition, and any radius.
#include "fx2d/rotozoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "fx2d/guarded_frame.h"

namespace {

TEST(Rotozoom, CornersAtAngleZero)
{
    // The centre is 1151.5 on both axes and each corner lies one radius from it: 1151.5 + 128 =
    // 1279.5 in x for the first, the same in y for the second, and 1151.5 - 128 = 1023.5 in y for
    // the third.
    const RotozoomCorners c = rotozoom_corners(0.0f, 128.0f);
    EXPECT_NEAR(c.x0, 1279.5, 1e-3);
    EXPECT_NEAR(c.y0, 1151.5, 1e-3);
    EXPECT_NEAR(c.x1, 1151.5, 1e-3);
    EXPECT_NEAR(c.y1, 1279.5, 1e-3);
    EXPECT_NEAR(c.x2, 1151.5, 1e-3);
    EXPECT_NEAR(c.y2, 1023.5, 1e-3);
}

// Texture (column, row) = (c, r) holds c + 256 * r.
std::vector<uint32_t> index_texture()
{
    std::vector<uint32_t> t(65536);
    // The values all differ, so a frame pixel tells which texel it was read from.
    for (uint32_t i = 0; i < 65536; ++i)
        t[i] = i;
    return t;
}

TEST(Rotozoom, FollowsTheFixedPointWalkAndRepeatsTheTexture)
{
    const std::vector<uint32_t> texture = index_texture();
    for (float angle : {0.0f, 30.0f, -75.5f, 400.0f})
        for (float radius : {128.0f, 20.0f, 500.0f}) {
            GuardedFrame f;
            rotozoom(f.data(), texture.data(), angle, radius);
            const RotozoomCorners c = rotozoom_corners(angle, radius);
            const int64_t u0 = static_cast<int64_t>(c.x0 * 65536), v0 = static_cast<int64_t>(c.y0 * 65536);
            // Corner 1 ends the top row, 320 pixels on, and corner 2 the left column, 240 rows
            // down. The fraction is cut after the division: at angle 0 and radius 128, -128 *
            // 65536 / 320 = -26214.4 becomes -26214.
            const int64_t du = static_cast<int64_t>((c.x1 - c.x0) * 65536 / 320);
            const int64_t dv = static_cast<int64_t>((c.y1 - c.y0) * 65536 / 320);
            const int64_t ru = static_cast<int64_t>((c.x2 - c.x0) * 65536 / 240);
            const int64_t rv = static_cast<int64_t>((c.y2 - c.y0) * 65536 / 240);
            for (int y = 0; y < 240; y += 7)
                for (int x = 0; x < 320; x += 3) {
                    // The steps are whole 16.16 numbers, so multiplying gives the same sum as
                    // adding them pixel by pixel.
                    const int64_t u = u0 + y * ru + x * du, v = v0 + y * rv + x * dv;
                    const uint32_t expected = static_cast<uint32_t>(((v >> 16) & 255) * 256 + ((u >> 16) & 255));
                    ASSERT_EQ(f.at(x, y), expected) << angle << " " << radius << " " << x << "," << y;
                }
            EXPECT_TRUE(f.guards_intact());
        }
    // At angle 0, radius 128 the top-left pixel is texel (1279 mod 256, 1151 mod 256).
    GuardedFrame f;
    rotozoom(f.data(), texture.data(), 0.0f, 128.0f);
    EXPECT_EQ(f.at(0, 0), 255u + 256u * 127u);
}

TEST(Rotozoom, AnyRadiusStaysInsideTheTexture)
{
    const std::vector<uint32_t> texture = index_texture();
    const float inf = std::numeric_limits<float>::infinity();
    // 3e9 is past a signed 32-bit integer and 1e30 past a 64-bit one. For these radii only the
    // guards are checked.
    for (float radius : {0.0f, -50.0f, 1e6f, 3e9f, 1e30f, inf, std::nanf("")}) {
        GuardedFrame f;
        rotozoom(f.data(), texture.data(), 10.0f, radius);
        EXPECT_TRUE(f.guards_intact());
    }
    // Radius 0: every pixel is the texel at the centre (1151.5 -> 127, 127).
    GuardedFrame f;
    // With no radius the three corners coincide and the steps are zero, so the angle has no
    // effect.
    rotozoom(f.data(), texture.data(), 10.0f, 0.0f);
    EXPECT_EQ(f.frame(), std::vector<uint32_t>(320 * 240, 127u + 256u * 127u));
}

}
