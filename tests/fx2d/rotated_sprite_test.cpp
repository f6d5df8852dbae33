// The rotated sprite through the rasterizer: its diamond at angle 0, where
// the texture lands, the 255/256 add, full turns, and clipping at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx2d/guarded_frame.h"
#include "fx2d/rotated_sprite.h"
#include "raster/raster.h"

namespace {

class RotatedSprite : public ::testing::Test {
protected:
    void SetUp() override
    {
        sprite_.assign(64 * 64, 0x00FFFFFF);
    }
    Rasterizer raster_;
    std::vector<uint32_t> sprite_;
};

int covered(const GuardedFrame& f)
{
    int n = 0;
    for (int i = 0; i < GuardedFrame::pixels; ++i)
        n += f.data()[i] != 0;
    return n;
}

TEST_F(RotatedSprite, DiamondAtAngleZero)
{
    GuardedFrame frame;
    draw_sprite_rotated(raster_, 160, 120, 64, 64, 0, frame.data(), sprite_.data(), 64, 64);
    EXPECT_TRUE(frame.guards_intact());
    // Inside the diamond with corners (192,120), (160,152), (128,120), (160,88).
    for (auto [x, y] : {std::pair{160, 120}, {190, 120}, {160, 150}, {130, 120}, {160, 90}})
        EXPECT_NE(frame.at(x, y), 0u) << x << "," << y;
    for (auto [x, y] : {std::pair{194, 120}, {160, 154}, {126, 120}, {160, 86}, {140, 100 - 4}})
        EXPECT_EQ(frame.at(x, y), 0u) << x << "," << y;
    // A texel of 255 added onto 0 gives 254: the fill's 255/256 scale.
    EXPECT_EQ(frame.at(160, 120), 0x00FEFEFEu);
    // About half of the 64 x 64 bounding square.
    EXPECT_NEAR(covered(frame), 64 * 64 / 2, 64 * 2);
}

TEST_F(RotatedSprite, TexelZeroLandsAtTheRightHandCorner)
{
    std::fill(sprite_.begin(), sprite_.end(), 0u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            sprite_[y * 64 + x] = 0x00FF0000;   // the corner at texel (0, 0) red
    GuardedFrame frame;
    draw_sprite_rotated(raster_, 160, 120, 64, 64, 0, frame.data(), sprite_.data(), 64, 64);
    EXPECT_EQ(frame.at(190, 120) & 0x00FF0000, 0x00FE0000u);
    EXPECT_EQ(frame.at(130, 120), 0u);
}

TEST_F(RotatedSprite, FullTurnDrawsTheSamePixels)
{
    GuardedFrame a, b;
    // Off the pixel grid, so that no edge runs through pixel centres where
    // the rounding of cos and sin of a full turn could tip a pixel.
    draw_sprite_rotated(raster_, 100.37f, 80.61f, 50, 50, 0, a.data(), sprite_.data(), 64, 64);
    draw_sprite_rotated(raster_, 100.37f, 80.61f, 50, 50, 6.2831853f, b.data(), sprite_.data(), 64,
                        64);
    int different = 0;
    for (int i = 0; i < GuardedFrame::pixels; ++i)
        different += (a.data()[i] != 0) != (b.data()[i] != 0);
    EXPECT_EQ(different, 0);
}

TEST_F(RotatedSprite, OffScreenPartsAreClipped)
{
    struct Case {
        float x, y, w;
    };
    const Case cases[] = {{0, 0, 80}, {319, 239, 80}, {-30, 120, 100}, {350, 120, 100}, {160, -20, 90},
                          {160, 260, 90}, {160, 120, 2000}, {1e30f, 5, 10}};
    for (const Case& c : cases) {
        GuardedFrame frame;
        draw_sprite_rotated(raster_, c.x, c.y, c.w, c.w, 0.3f, frame.data(), sprite_.data(), 64,
                            64);
        EXPECT_TRUE(frame.guards_intact()) << c.x << "," << c.y;
    }
    GuardedFrame corner;
    draw_sprite_rotated(raster_, 0, 0, 80, 80, 0, corner.data(), sprite_.data(), 64, 64);
    EXPECT_NE(corner.at(0, 0), 0u);          // the visible quarter is drawn
    EXPECT_GT(covered(corner), 600);
}

TEST_F(RotatedSprite, UnaddressableSizeDrawsNothing)
{
    std::vector<uint32_t> odd(50 * 50, 0x00FFFFFF);
    GuardedFrame frame;
    draw_sprite_rotated(raster_, 160, 120, 64, 64, 0, frame.data(), odd.data(), 50, 50);
    EXPECT_EQ(covered(frame), 0);
}

} // namespace
