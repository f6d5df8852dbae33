// The layered effects on a show made in memory: the spark blur's weights,
// the tunnel's parameters, the texture plane over what scratch frame 0
// holds, the flowers' orbits and the spark overlay's pulse keys.
#include "parts/layered_effects.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fx2d/distortion.h"
#include "fx2d/guarded_frame.h"
#include "fx2d/particle_burst.h"
#include "parts/memory_show.h"
#include "parts/sprite_overlays.h"
#include "timeline/blenders.h"

namespace {

// GoogleTest builds a new fixture for each test, so the textures, scratch frames and pulse keys
// that one test changes never reach the next.
class LayeredEffects : public ::testing::Test {
protected:
    std::unique_ptr<Show> show = memory_show();
};

TEST_F(LayeredEffects, SparkBlurWeightsSwellInOverTheFirstHalf)
{
    struct Case {
        float t, p;
        float self, inner;
    };
    // The expected pairs are self = 0.95 - G and inner = 0.35 + G, so each adds up to 1.3. At t =
    // 0 and p = 0.25, G is 0.6 * 0.5 = 0.3 and both weights come to 0.65; from p = 0.5 on the
    // factor stays at 1.
    const Case cases[] = {
        // At the start G = 0 whatever the time.
        {0.0f, 0.0f, 0.95f, 0.35f},
        {175.3f, 0.0f, 0.95f, 0.35f},
        // G = 0.3 + 0.3 cos 5t, times 2p before half-way.
        {0.0f, 0.25f, 0.65f, 0.65f},
        {0.0f, 0.5f, 0.35f, 0.95f},
        {0.0f, 0.9f, 0.35f, 0.95f},
        {0.6283185f, 0.9f, 0.95f, 0.35f},  // cos 5t = -1
    };
    for (const Case& c : cases) {
        const SparkBlurWeights w = spark_blur_weights(c.t, c.p);
        EXPECT_NEAR(w.self, c.self, 1e-6f) << c.t << " " << c.p;
        EXPECT_NEAR(w.inner, c.inner, 1e-6f) << c.t << " " << c.p;
    }
}

TEST_F(LayeredEffects, TunnelParametersPickTheTableSets)
{
    build_distortion_tables(show->effects.distortion);
    std::mt19937 rng(5);
    // The memory show gives this texture a single colour, with which different lookups would fetch
    // equal pixels. Random texels make a change of table set visible in the frame.
    uint32_t* cmap = show->texture_table[TEX_CMAP1]->pixels;
    for (int i = 0; i < 256 * 256; ++i)
        cmap[i] = rng() & 0x00FFFFFFu;
    std::vector<std::vector<uint32_t>> frames;
    for (int param : {0, 1, 2, 3, -1}) {
        GuardedFrame frame(0x00123456u);
        // The time is the same for every parameter, 180.6 + 0.5 * 0.9 = 181.05, so frames can
        // differ only through the parameter.
        cmap_tunnel(*show, cue_at(frame.data(), 0.5f, param, 180.6f, 181.5f));
        frames.push_back(frame.frame());
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_NE(frames[0], frames[2]);
    const std::vector<uint32_t> untouched(320 * 240, 0x00123456u);
    EXPECT_NE(frames[0], untouched);
    EXPECT_EQ(frames[3], untouched);
    EXPECT_EQ(frames[4], untouched);
}

TEST_F(LayeredEffects, TexturePlaneOfAnotherParameterMultipliesByWhatScratchZeroHolds)
{
    std::fill(show->scratch_frame[0], show->scratch_frame[0] + FRAME_PIXELS, 0x00808080u);
    GuardedFrame frame(0x00FFFFFFu);
    texture_plane(*show, cue_at(frame.data(), 0.5f, 3));
    // Each channel is 255 * 128 / 256, rounded down to 127. This check has to come before the call
    // with parameter 0, which overwrites the grey in scratch frame 0.
    EXPECT_EQ(frame.frame(), std::vector<uint32_t>(320 * 240, 0x007F7F7Fu));
    // Parameter 0 first turns blobtxt1 into scratch frame 0.
    texture_plane(*show, cue_at(frame.data(), 0.5f, 0));
    // The texture is of one colour, so any pixel serves to show that the grey was replaced.
    EXPECT_EQ(show->scratch_frame[0][1234], slot_colour(TEX_BLOBTXT1));
}

TEST_F(LayeredEffects, FlowersStartOnTheirOrbitsAndStayInsideTheFrame)
{
    // At t = 0 every sine is 0 and every cosine 1.
    const float start[FLOWER_COUNT][2] = {{160, 200}, {280, 120}, {160, 120}, {160, 200}, {160, 120},
                                          {160, 40},  {40, 120},  {160, 120}, {160, 40},  {160, 120}};
    for (int k = 0; k < FLOWER_COUNT; ++k) {
        const FlowerPlace f = flower_place(k, 0.0f);
        EXPECT_FLOAT_EQ(f.x, start[k][0]) << k;
        EXPECT_FLOAT_EQ(f.y, start[k][1]) << k;
        EXPECT_EQ(f.angle, 0.0f);
    }
    // The angles fit steady turns of 1.7 and -1.8 per unit of time, so these two flowers spin
    // opposite ways.
    EXPECT_FLOAT_EQ(flower_place(4, 2.0f).angle, 3.4f);
    EXPECT_FLOAT_EQ(flower_place(9, 2.0f).angle, -3.6f);
    // A 64-pixel sprite is drawn as a diamond of half-diagonal 32.
    for (float t = 187.3f; t < 190.9f; t += 0.01f)
        for (int k = 0; k < FLOWER_COUNT; ++k) {
            // The angle can be left out of the bounds, as a diamond turned about its centre
            // reaches no further than 32. Centres must therefore keep to 32..288 across and
            // 32..208 down; the starts at 40, 280 and 200 are 8 pixels from those limits.
            const FlowerPlace f = flower_place(k, t);
            ASSERT_GE(f.x - 32.0f, 0.0f);
            ASSERT_LE(f.x + 32.0f, 320.0f);
            ASSERT_GE(f.y - 32.0f, 0.0f);
            ASSERT_LE(f.y + 32.0f, 240.0f);
        }
}

TEST_F(LayeredEffects, SparkOverlayMakesItsPulseKeysOnceAndAddsItsSparks)
{
    // The callback returns 0 and leaves its buffer unwritten, so the setup needs no picture file.
    particle_burst_setup(show->effects.burst, [](const char*, uint32_t*, int, int) { return 0; });
    EXPECT_FALSE(show->memory.sparks.keys_built);
    GuardedFrame frame(0x00102030u);
    spark_overlay(*show, cue_at(frame.data(), 0.5f, 0, 180.6f, 195.0f));
    ASSERT_TRUE(show->memory.sparks.keys_built);
    EXPECT_FLOAT_EQ(show->memory.sparks.keys[1].time, 0.05f);
    EXPECT_FLOAT_EQ(show->memory.sparks.keys[1].value, 0.06f);
    EXPECT_FLOAT_EQ(show->memory.sparks.keys[59].time, 15.7f);
    int brighter = 0;
    for (int i = 0; i < GuardedFrame::pixels; ++i) {
        const uint32_t p = frame.data()[i];
        // Adding light may only raise a channel. A sum that wrapped would drop below the
        // background: 0x30 + 0xF0 would leave 0x20 in blue.
        ASSERT_GE(p & 0xFF, 0x30u);
        ASSERT_GE((p >> 8) & 0xFF, 0x20u);
        brighter += p != 0x00102030u;
    }
    EXPECT_GT(brighter, 1000);
    EXPECT_TRUE(frame.guards_intact());
}

} // namespace
