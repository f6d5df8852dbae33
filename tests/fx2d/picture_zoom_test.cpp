// The picture zoom: full size adds pixel for pixel, half size sums four
// source pixels into one, the smallest size, and sizes far outside.
#include "fx2d/picture_zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "fx2d/guarded_frame.h"

namespace {

uint32_t add_bytes(uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int k = 0; k < 32; k += 8) {
        const uint32_t s = ((a >> k) & 0xFF) + ((b >> k) & 0xFF);
        out |= (s > 255 ? 255 : s) << k;
    }
    return out;
}

TEST(PictureZoom, Width320AddsThePicturePixelForPixel)
{
    std::mt19937 rng(5);
    GuardedFrame picture, f;
    picture.randomise(rng);
    f.randomise(rng);
    const std::vector<uint32_t> before = f.frame();
    picture_zoom_add(f.data(), picture.data(), 320.0f);
    for (int i = 0; i < 320 * 240; ++i)
        ASSERT_EQ(f.data()[i], add_bytes(before[i], picture.data()[i])) << i;
}

TEST(PictureZoom, HalfWidthSumsFourSourcePixels)
{
    GuardedFrame picture(rgb(10, 20, 30)), f;
    picture_zoom_add(f.data(), picture.data(), 160.0f);
    // Columns 80..239, rows 60..179 each gather 2 x 2 pixels.
    EXPECT_EQ(f.at(80, 60), rgb(40, 80, 120));
    EXPECT_EQ(f.at(239, 179), rgb(40, 80, 120));
    EXPECT_EQ(f.at(79, 100), 0u);
    EXPECT_EQ(f.at(240, 100), 0u);
    EXPECT_EQ(f.at(100, 59), 0u);
    EXPECT_EQ(f.at(100, 180), 0u);
}

TEST(PictureZoom, TheSmallestWidthIsThree)
{
    GuardedFrame picture(rgb(1, 2, 3)), a, b;
    picture_zoom_add(a.data(), picture.data(), 1.0f);
    picture_zoom_add(b.data(), picture.data(), 3.0f);
    EXPECT_EQ(a.frame(), b.frame());
    // A 4 x 4 speck at columns and rows 158.5..161.5, 118.9..121.1, each
    // pixel the saturated sum of many source pixels.
    int lit = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (a.at(x, y)) {
                ++lit;
                EXPECT_EQ(a.at(x, y), rgb(255, 255, 255));
                EXPECT_TRUE(x >= 158 && x <= 161 && y >= 118 && y <= 121) << x << "," << y;
            }
    EXPECT_EQ(lit, 16);
}

TEST(PictureZoom, AnyWidthStaysInsideTheFrame)
{
    GuardedFrame picture(rgb(1, 1, 1));
    const float inf = std::numeric_limits<float>::infinity();
    for (float w : {-inf, -5.0f, 0.0f, 319.9f, 640.0f, 5000.0f, 1e9f, 1e30f, inf, std::nanf("")}) {
        GuardedFrame f;
        picture_zoom_add(f.data(), picture.data(), w);
        EXPECT_TRUE(f.guards_intact()) << w;
    }
    // Twice the size: every other frame pixel in each direction is hit once.
    GuardedFrame f;
    picture_zoom_add(f.data(), picture.data(), 640.0f);
    EXPECT_EQ(f.at(0, 0), rgb(1, 1, 1));
    EXPECT_EQ(f.at(1, 0), 0u);
    EXPECT_EQ(f.at(2, 2), rgb(1, 1, 1));
}

}
