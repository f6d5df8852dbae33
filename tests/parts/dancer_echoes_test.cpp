// The silhouette echoes: which recorded silhouettes each time stamps, the
// colour precedence of the poses, and the painted, softened frame.
#include "parts/dancer_echoes.h"

#include <gtest/gtest.h>

#include <vector>

#include "fx2d/guarded_frame.h"
#include "parts/frame_filters.h"
#include "parts/memory_show.h"
#include "parts/silhouettes.h"
#include "timeline/blenders.h"

namespace {

// A block that silhouettes 40, 80 and 120 all cover.
constexpr int BLOCK_FIRST = 100, BLOCK_END = 140;

// 200 silhouettes as the set-up leaves them: silhouette f covers pixel f of
// the top row, and 40, 80 and 120 also cover the block.
void record_marked_silhouettes(SilhouetteStore& store)
{
    std::vector<uint32_t> frame(SILHOUETTE_PIXELS);
    for (int f = 0; f < 200; ++f) {
        std::fill(frame.begin(), frame.end(), 0xFFFFFFFFu);
        frame[static_cast<size_t>(f)] = 0;
        if (f == 40 || f == 80 || f == 120)
            for (int y = BLOCK_FIRST; y < BLOCK_END; ++y)
                for (int x = BLOCK_FIRST; x < BLOCK_END; ++x)
                    frame[static_cast<size_t>(y * 320 + x)] = 0;
        record_silhouette(store, frame.data());
    }
}

class DancerEchoes : public ::testing::Test {
protected:
    void SetUp() override
    {
        record_marked_silhouettes(show->silhouettes);
    }
    std::unique_ptr<Show> show = memory_show();
};

TEST_F(DancerEchoes, EachTimeStampsThreePosesFortyFramesApart)
{
    struct Case {
        float t;
        int bit1, bit2, bit3;  // the silhouettes stamped into bits 1, 2 and 3
    };
    // 35 frames a second; past the 200 recorded ones they wrap.
    const Case cases[] = {{0.0f, 40, 80, 120}, {4.0f, 180, 20, 60}, {1.0f, 75, 115, 155}, {0.99f, 74, 114, 154}};
    std::vector<uint8_t> mask(SILHOUETTE_PIXELS, 0xFF);
    for (const Case& c : cases) {
        stamp_echoes(show->silhouettes, mask.data(), c.t);
        std::vector<uint8_t> expected(SILHOUETTE_PIXELS, 0);
        expected[static_cast<size_t>(c.bit1)] |= 2;
        expected[static_cast<size_t>(c.bit2)] |= 4;
        expected[static_cast<size_t>(c.bit3)] |= 8;
        if (c.t == 0.0f)
            for (int y = BLOCK_FIRST; y < BLOCK_END; ++y)
                for (int x = BLOCK_FIRST; x < BLOCK_END; ++x)
                    expected[static_cast<size_t>(y * 320 + x)] = 2 | 4 | 8;
        EXPECT_EQ(mask, expected) << c.t;
    }
}

TEST_F(DancerEchoes, TheMiddlePoseWinsOverTheFirstAndTheFirstOverTheLast)
{
    struct Case {
        uint8_t mask;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, 0x309BD8},          // no pose: the background
        {2, 0x4186EA},          // the first pose alone
        {4, 0xB6A264},          // the middle pose alone
        {8, 0xCF6062},          // the last pose alone
        {2 | 8, 0x4186EA},      {4 | 8, 0xB6A264}, {2 | 4, 0xB6A264},
        {2 | 4 | 8, 0xB6A264},  // all three
    };
    for (const Case& c : cases)
        EXPECT_EQ(echo_colour(c.mask), c.colour) << int(c.mask);
}

TEST_F(DancerEchoes, PaintsSoftensAndWithParameterOneMultiplies)
{
    // The poses painted from the mask at t = 0, then softened in place.
    std::vector<uint8_t> mask(SILHOUETTE_PIXELS);
    stamp_echoes(show->silhouettes, mask.data(), 0.0f);
    std::vector<uint32_t> painted(SILHOUETTE_PIXELS);
    for (int i = 0; i < SILHOUETTE_PIXELS; ++i)
        painted[static_cast<size_t>(i)] = echo_colour(mask[static_cast<size_t>(i)]);
    soften_frame(KernelForms{}, painted.data(), painted.data());
    // Softening a field of one colour keeps each channel's quarter times four.
    constexpr uint32_t BACKGROUND = 0x003098D8u;
    EXPECT_EQ(painted[200 * 320 + 300], BACKGROUND);
    // Inside the block of all three poses the middle pose's colour, a few
    // levels darker where the in-place pass carries its rounding along.
    const uint32_t inside = painted[120 * 320 + 120];
    for (int shift : {0, 8, 16}) {
        const int channel = static_cast<int>((inside >> shift) & 0xFF);
        const int pose = static_cast<int>((0x00B6A264u >> shift) & 0xFF);
        EXPECT_LE(channel, pose);
        EXPECT_GE(channel, pose - 6);
    }

    GuardedFrame frame(0x00FFFFFFu);
    silhouette_echoes(*show, cue_at(frame.data(), 0.5f, 0, -0.5f, 0.5f));
    EXPECT_EQ(frame.frame(), painted);

    // Parameter 1 paints scratch frame 0 and multiplies the frame by it.
    GuardedFrame white(0x00FFFFFFu);
    silhouette_echoes(*show, cue_at(white.data(), 0.5f, 1, -0.5f, 0.5f));
    EXPECT_EQ(std::vector<uint32_t>(show->scratch_frame[0], show->scratch_frame[0] + FRAME_PIXELS), painted);
    EXPECT_EQ(white.at(300, 200), 0x002F97D7u);  // times 255 / 256
    EXPECT_TRUE(white.guards_intact());
}

} // namespace
