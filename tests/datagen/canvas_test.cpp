// The generator's canvas: tiling noise, shape coverage, blur and resampling,
// and the seam measure that the data checks rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "datagen/canvas.h"

namespace {

// Checks the canvas functions against values that can be worked out by hand: noise shifted by
// whole periods, areas from geometry, mean levels and blend arithmetic. Shapes are measured by
// summing the cover of a mask, where a fully covered pixel counts 1, so the sum is the area in
// pixels. Pictures are made from noise with fixed seeds, which keeps the numbers the same from run
// to run.
float total(const Mask& m)
{
    float sum = 0;
    for (float c : m.cover)
        sum += c;
    return sum;
}

TEST(Noise, RepeatsExactlyOverItsPeriod)
{
    Noise n(7);
    for (float x : {0.25f, 1.5f, 3.75f})
        for (float y : {0.1f, 2.9f}) {
            // (Equal up to the rounding of the shifted coordinates.)
            EXPECT_NEAR(n.perlin(x, y, 4), n.perlin(x + 4, y, 4), 1e-5f);
            // A shift of -8 is two whole periods of 4, taken in the negative direction.
            EXPECT_NEAR(n.perlin(x, y, 4), n.perlin(x, y - 8, 4), 1e-5f);
            // The fourth argument gives y a period of its own, so a shift of 2 must already
            // repeat.
            EXPECT_NEAR(n.perlin(x, y, 4, 2), n.perlin(x, y + 2, 4, 2), 1e-5f);
            EXPECT_NEAR(n.value(x, y, 3), n.value(x + 3, y + 3, 3), 1e-5f);
            float a, b;
            n.cells(x, y, 4, &a, nullptr);
            n.cells(x + 4, y - 4, 4, &b, nullptr);
            EXPECT_NEAR(a, b, 1e-5f);
        }
}

TEST(SeamRatio, TellsTilingPatternsFromOthers)
{
    Noise n(3);
    Image tiling(128, 128), ramp(128, 128), noise(128, 128);
    fill(tiling, [&](float x, float y) { float v = 0.5f + 0.5f * n.fbm(x, y, 128, 4, 4); return Colour{v, v, v}; });
    // Neighbours in the ramp differ by about 2 of 255 levels, but the wrap from the right edge to
    // the left drops by about 253, hence the high bound below.
    fill(ramp, [](float x, float) { return Colour{x / 128, 0, 0}; });
    // Noise over 1.5 periods does not tile.
    fill(noise, [&](float x, float y) { float v = 0.5f + 0.5f * n.fbm(x * 1.5f, y * 1.5f, 128, 4, 4); return Colour{v, v, v}; });
    EXPECT_LT(seam_ratio(tiling), 1.5f);
    EXPECT_GT(seam_ratio(ramp), 20.0f);
    EXPECT_GT(seam_ratio(noise), 2.0f);
}

TEST(Shapes, CoverTheirArea)
{
    Mask rect(64, 64);
    mask_rect(rect, 10.25f, 5.5f, 30.75f, 20.5f);
    // The edges lie on fractions of a pixel: 30.75 - 10.25 = 20.5 wide and 20.5 - 5.5 = 15 high,
    // so 307.5 in all. The path version of the same rectangle gets a wider tolerance.
    EXPECT_NEAR(total(rect), 20.5f * 15.0f, 1e-3f);
    Mask path(64, 64);
    mask_path(path, Path().polygon({{10.25f, 5.5f}, {30.75f, 5.5f}, {30.75f, 20.5f}, {10.25f, 20.5f}}));
    EXPECT_NEAR(total(path), 20.5f * 15.0f, 0.5f);
    Mask circle(64, 64);
    mask_circle(circle, 32, 32, 20);
    EXPECT_NEAR(total(circle), 3.14159265f * 400, 4.0f);
    Mask ring(64, 64);
    mask_ring(ring, 32, 32, 20, 4);
    // The band is centred on the radius: from 18 to 22 its area is (484 - 324) * pi, the same as
    // circumference times width, about 502.7.
    EXPECT_NEAR(total(ring), 2 * 3.14159265f * 20 * 4, 6.0f);
    // A triangle as a path, wound either way.
    Mask cw(64, 64), ccw(64, 64);
    mask_path(cw, Path().polygon({{0, 0}, {40, 0}, {0, 40}}));
    mask_path(ccw, Path().polygon({{0, 0}, {0, 40}, {40, 0}}));
    // Half of 40 * 40. The second path visits the same corners in reverse, and its cover must not
    // turn negative or vanish.
    EXPECT_NEAR(total(cw), 800.0f, 1.0f);
    EXPECT_NEAR(total(ccw), total(cw), 1e-3f);
}

TEST(Filters, BlurAndResizeKeepTheMeanLevel)
{
    Noise n(5);
    Image img(64, 48);
    fill(img, [&](float x, float y) { float v = 0.5f + 0.4f * n.fbm(x, y, 64, 4, 3); return Colour{v, v * 0.5f, 1 - v}; });
    // Averages the red channel alone.
    auto mean = [](const Image& i) {
        double sum = 0;
        for (uint32_t p : i.pixels)
            sum += (p >> 16) & 255;
        return sum / static_cast<double>(i.pixels.size());
    };
    double before = mean(img);
    Image blurred = img;
    blur(blurred, 3, true);
    EXPECT_NEAR(mean(blurred), before, 0.6);
    EXPECT_NEAR(mean(resize(img, 16, 12)), before, 0.6);
    EXPECT_NEAR(mean(resize(img, 128, 96)), before, 1.0);
    // Resizing to the picture's own size must return each pixel unchanged, not just a close match.
    Image same = resize(img, 64, 48);
    EXPECT_EQ(same.pixels, img.pixels);
}

// Within one level per channel (each paint stores 8-bit pixels).
void expect_colour(uint32_t pixel, Colour c)
{
    uint32_t want = to_pixel(c);
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR(static_cast<int>((pixel >> shift) & 255), static_cast<int>((want >> shift) & 255), 1)
            << std::hex << pixel << " against " << want;
}

TEST(Paint, BlendModesMixTheColour)
{
    Image img(2, 1, Colour{0.5f, 0.5f, 0.5f});
    Mask m(2, 1, 1);
    // The second pixel has no cover and serves as the control: no paint may change it.
    m.at(1, 0) = 0;
    paint(img, m, Colour{1, 0, 0}, Blend::Normal, 0.5f);
    // Half opacity: red 0.5 + (1 - 0.5) * 0.5 = 0.75, the others 0.5 * 0.5 = 0.25. Each later
    // paint starts from the result of the one before.
    expect_colour(img.at(0, 0), {0.75f, 0.25f, 0.25f});
    expect_colour(img.at(1, 0), {0.5f, 0.5f, 0.5f});
    paint(img, m, Colour{0.5f, 0.5f, 0.5f}, Blend::Add);
    // Red would be 1.25 and is held at 1.
    expect_colour(img.at(0, 0), {1, 0.75f, 0.75f});
    paint(img, m, Colour{0, 1, 0.5f}, Blend::Multiply);
    expect_colour(img.at(0, 0), {0, 0.75f, 0.375f});
    paint(img, m, Colour{0.5f, 0.5f, 0.5f}, Blend::Screen);
    // Screen is 1 - (1 - a) * (1 - b): for blue, 1 - 0.625 * 0.5 = 0.6875.
    expect_colour(img.at(0, 0), {0.5f, 0.875f, 0.6875f});
    expect_colour(img.at(1, 0), {0.5f, 0.5f, 0.5f});
}

} // namespace
