// The end scroller: which picture rows show on which frame rows as the
// pictures rise, a black start, and a picture shorter than the frame never
// read past its last row.
#include "parts/end_scroller.h"

#include <gtest/gtest.h>

#include <vector>

#include "fx2d/guarded_frame.h"
#include "parts/memory_show.h"
#include "timeline/blenders.h"

namespace {

TEST(EndScroller, RowsRiseFromTheBottomEdgeToTheTop)
{
    struct Case {
        int height;
        float p;
        ScrollerRows rows;
    };
    const Case cases[] = {
        // o = trunc(p (h + 240)) rows have risen; frame row y shows row y + o - 240.
        {480, 0.0f, {240, 0, 0}},
        {480, 0.1f, {168, 0, 72}},       // o = 72: the first 72 rows at the bottom
        {480, 0.5f, {0, 120, 240}},      // o = 360: rows 120..359 fill the frame
        {480, 0.9f, {0, 408, 72}},       // o = 648: the last 72 rows at the top
        {480, 1.0f, {0, 480, 0}},
        {240, 0.5f, {0, 0, 240}},
        // A picture shorter than the frame shows only the rows it has.
        {100, 0.5f, {70, 0, 100}},       // o = 170
        {100, 0.2f, {172, 0, 68}},       // o = 68
        {100, 0.9f, {0, 66, 34}},        // o = 306
    };
    for (const Case& c : cases) {
        const ScrollerRows r = scroller_rows(c.height, c.p);
        EXPECT_EQ(r.first_frame_row, c.rows.first_frame_row) << c.height << " " << c.p;
        EXPECT_EQ(r.first_picture_row, c.rows.first_picture_row) << c.height << " " << c.p;
        EXPECT_EQ(r.count, c.rows.count) << c.height << " " << c.p;
    }
}

TEST(EndScroller, StartsBlackAndAddsBothLayers)
{
    auto show = memory_show();
    GuardedFrame frame(0x00FFFFFFu);
    end_scroller(*show, cue_at(frame.data(), 0.0f, 0, 252.2f, 266.0f));
    EXPECT_EQ(frame.frame(), std::vector<uint32_t>(320 * 240, 0u));

    // Half-way both 480-row layers cover the frame: the background (0x20)
    // smeared, which settles a level or two below it, and the text (0x40)
    // added sharp over it.
    end_scroller(*show, cue_at(frame.data(), 0.5f, 0, 252.2f, 266.0f));
    for (int shift : {0, 8, 16}) {
        const uint32_t channel = (frame.at(160, 120) >> shift) & 0xFF;
        EXPECT_GE(channel, 0x5Eu);
        EXPECT_LE(channel, 0x60u);
    }
    EXPECT_TRUE(frame.guards_intact());
}

TEST(EndScroller, APictureShorterThanTheFrameIsNotReadPastItsEnd)
{
    constexpr uint32_t PAST = 0x00ABCDEFu;
    // The picture's rows sit inside a larger block whose other rows hold a
    // colour the picture does not.
    std::vector<uint32_t> block(320 * 500, PAST);
    const int height = 100;
    uint32_t* rows = block.data() + 320 * 200;
    for (int i = 0; i < 320 * height; ++i)
        rows[i] = 0x00010203u;
    const Picture picture{320, height, 0, rows};
    for (float p = 0.0f; p <= 1.0f; p += 0.01f) {
        GuardedFrame frame(0);
        add_scroller_rows(KernelForms{}, frame.data(), &picture, p);
        int shown = 0;
        for (int i = 0; i < GuardedFrame::pixels; ++i) {
            ASSERT_NE(frame.data()[i], PAST) << p;
            shown += frame.data()[i] != 0;
        }
        EXPECT_LE(shown, 320 * height);
    }
}

} // namespace
