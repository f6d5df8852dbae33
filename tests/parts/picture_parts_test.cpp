// The picture routines on a show made in memory: keyed cards and captions
// (clipped to the frame), the levels of the end picture and of the face
// cross-fade at their start, the smear strengths of the last portrait, and
// the pictures each parameter picks.
#include "parts/picture_parts.h"

#include <gtest/gtest.h>

#include <vector>

#include "fx2d/guarded_frame.h"
#include "parts/frame_filters.h"
#include "parts/memory_show.h"
#include "timeline/blenders.h"

namespace {

class PictureParts : public ::testing::Test {
protected:
    std::unique_ptr<Show> show = memory_show();
};

constexpr uint32_t BEFORE = 0x00804020u;

TEST_F(PictureParts, TitleCardsAreKeyedOverTheFrameByParameter)
{
    // Each card: its key colour in the top-left pixel and most of the card,
    // its own colour in a block.
    for (int k = 0; k < 4; ++k) {
        Picture* card = make_picture(320, 240, 0x00FF00FFu);
        for (int y = 100; y < 110; ++y)
            for (int x = 50 + 10 * k; x < 60 + 10 * k; ++x)
                card->pixels[y * 320 + x] = slot_colour(k);
        replace_picture(*show, PIC_TITLE1 + k, card);
    }
    for (int param = -1; param <= 4; ++param) {
        GuardedFrame frame(BEFORE);
        title_overlay(*show, cue_at(frame.data(), 0.5f, param));
        const bool card = param >= 0 && param <= 3;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(frame.at(55 + 10 * k, 105), card && k == param ? slot_colour(k) : BEFORE) << param;
        EXPECT_EQ(frame.at(0, 0), BEFORE);
        EXPECT_EQ(frame.at(319, 239), BEFORE);
    }
}

TEST_F(PictureParts, CaptionsArePickedByParameterAndFallBackToTheFirst)
{
    struct Case {
        int param, slot;
    };
    const Case cases[] = {{0, PIC_ARTWORK}, {1, PIC_AUDIO},   {2, PIC_CONTROL}, {3, PIC_OBJECTS},
                          {4, PIC_LOVE},    {7, PIC_ARTWORK}, {-2, PIC_ARTWORK}};
    for (int slot = PIC_ARTWORK; slot <= PIC_LOVE; ++slot) {
        Picture* caption = make_picture(40, 20, slot_colour(slot));
        caption->pixels[0] = 0x00000000u;  // the key colour
        replace_picture(*show, slot, caption);
    }
    for (const Case& c : cases) {
        GuardedFrame frame(BEFORE);
        credits_caption(*show, cue_at(frame.data(), 0.5f, c.param));
        EXPECT_EQ(frame.at(10, 10), BEFORE) << "the key pixel is skipped";
        EXPECT_EQ(frame.at(11, 10), slot_colour(c.slot)) << c.param;
        EXPECT_EQ(frame.at(49, 29), slot_colour(c.slot)) << c.param;
        EXPECT_EQ(frame.at(50, 29), BEFORE);
        EXPECT_EQ(frame.at(49, 30), BEFORE);
        EXPECT_EQ(frame.at(9, 15), BEFORE);
    }
}

// A caption larger than the room right of and below (10, 10), and a logo
// larger than the frame, are cut at the frame's edges.
TEST_F(PictureParts, CaptionsAndTheLogoAreClippedToTheFrame)
{
    struct Case {
        int slot;
        int width, height;
        void (*routine)(Show&, const Cue&);
        int first_x, first_y, end_x, end_y;  // the frame area covered
    };
    const Case cases[] = {
        {PIC_ARTWORK, 40, 20, credits_caption, 10, 10, 50, 30},
        {PIC_ARTWORK, 400, 300, credits_caption, 10, 10, 320, 240},
        {PIC_TROSK, 60, 30, corner_logo, 259, 209, 319, 239},
        {PIC_TROSK, 319, 239, corner_logo, 0, 0, 319, 239},
        {PIC_TROSK, 330, 250, corner_logo, 0, 0, 319, 239},
        {PIC_TROSK, 2000, 5, corner_logo, 0, 234, 319, 239},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Picture* p = make_picture(c.width, c.height, 0x00FFFFFFu);
        p->pixels[0] = 0x00000001u;
        // The pixel after the key shows where the picture's second column lands.
        replace_picture(*show, c.slot, p);
        GuardedFrame frame(BEFORE);
        c.routine(*show, cue_at(frame.data(), 0.5f, 0));
        ASSERT_TRUE(frame.guards_intact());
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= c.first_x && x < c.end_x && y >= c.first_y && y < c.end_y;
                const uint32_t p = frame.at(x, y);
                if (!inside) {
                    ASSERT_EQ(p, BEFORE) << x << "," << y;
                } else if (p != BEFORE) {
                    ASSERT_EQ(p, 0x00FFFFFFu) << x << "," << y;
                }
            }
        EXPECT_EQ(frame.at(c.end_x - 1, c.end_y - 1), 0x00FFFFFFu);
    }
}

TEST_F(PictureParts, EndPictureLevelsAtTheStart)
{
    replace_picture(*show, PIC_3DA, make_picture(320, 240, 0x00FF8040u));
    struct Case {
        int param;
        uint32_t expected;
    };
    const Case cases[] = {
        // Level 0: the frame as it was, each channel times 255 / 256.
        {1, 0x007F3F1Fu},
        // Level 255: the picture, each channel times 255 / 256.
        {2, 0x00FE7F3Fu},
        // Any other parameter: the picture itself.
        {0, 0x00FF8040u},
        {5, 0x00FF8040u},
    };
    for (const Case& c : cases) {
        GuardedFrame frame(BEFORE);
        end_picture(*show, cue_at(frame.data(), 0.0f, c.param));
        EXPECT_EQ(frame.at(100, 100), c.expected) << c.param;
    }
}

// At the start the dark face is flashed fully (every channel 254 or 255),
// so the frame is multiplied by white, or nearly: each channel loses one or
// two levels.
TEST_F(PictureParts, FaceCrossfadeStartsByMultiplyingTheFrameByWhite)
{
    Picture* dark = make_picture(320, 240, 0x00000000u);
    for (int i = 0; i < 320 * 120; ++i)
        dark->pixels[i] = 0x00FFFFFFu;  // the top half white already
    replace_picture(*show, PIC_KFACEB, dark);
    GuardedFrame frame(0x00FF8040u);
    face_crossfade(*show, cue_at(frame.data(), 0.0f, 0));
    EXPECT_EQ(frame.at(10, 10), 0x00FE7F3Fu);    // times 255 / 256
    EXPECT_EQ(frame.at(10, 200), 0x00FD7F3Fu);   // times 254 / 256
}

TEST_F(PictureParts, LastPortraitSmearStrength)
{
    struct Case {
        float p;
        int strength;
    };
    // 128 at half-way falling to 0 at the end (smear_frame raises 0 to 1).
    const Case cases[] = {{0.5f, 128}, {0.6f, 102}, {0.75f, 64}, {0.9f, 25}, {1.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(kshy_smear_strength(c.p), c.strength) << c.p;

    // At p = 0.75 the portrait is added and the frame smeared by 64.
    std::mt19937 rng(3);
    Picture* portrait = make_picture(320, 240, 0);
    for (int i = 0; i < 320 * 240; ++i)
        portrait->pixels[i] = rng() & 0x007F7F7Fu;
    replace_picture(*show, PIC_KSHY1, portrait);
    GuardedFrame frame;
    frame.randomise(rng, 0x007F7F7Fu);
    std::vector<uint32_t> expected = frame.frame();
    blend_add(KernelForms{}, expected.data(), expected.data(), portrait->pixels, 320 * 240);
    smear_frame(KernelForms{}, expected.data(), 64);
    kshy_picture(*show, cue_at(frame.data(), 0.75f, 0));
    EXPECT_EQ(frame.frame(), expected);
}

TEST_F(PictureParts, PortraitsByParameter)
{
    struct Case {
        int param;
        float p;
        uint32_t expected;  // on a black frame
    };
    replace_picture(*show, PIC_KSHY1, make_picture(320, 240, 0x00102030u));
    replace_picture(*show, PIC_KSHY2, make_picture(320, 240, 0x00FF8040u));
    const Case cases[] = {
        {1, 0.0f, 0x00000000u},   // the second portrait from nothing
        {1, 0.05f, 0x007E3F1Fu},  // at level 127
        {1, 0.5f, 0x00FF8040u},
        {0, 0.25f, 0x00102030u},  // the first portrait, not yet smeared
        {0, 1.0f, 0x00000000u},   // faded to black at the end
        {2, 0.5f, 0x00000000u},   // nothing
    };
    for (const Case& c : cases) {
        GuardedFrame frame(0);
        kshy_picture(*show, cue_at(frame.data(), c.p, c.param));
        EXPECT_EQ(frame.at(160, 120), c.expected) << c.param << " " << c.p;
    }
}

TEST_F(PictureParts, FullPicturesCoverTheFrame)
{
    struct Case {
        void (*routine)(Show&, const Cue&);
        float p;
        int param, slot;
    };
    const Case cases[] = {
        {blue_picture, 0.3f, 0, PIC_KBLUE},
        {end_picture, 0.3f, 0, PIC_3DA},
        {picture_zoom_in, 0.5f, 0, PIC_KDOUBLE},
        {picture_zoom_in, 0.99f, 0, PIC_KDOUBLE},
    };
    for (const Case& c : cases) {
        GuardedFrame frame(BEFORE);
        c.routine(*show, cue_at(frame.data(), c.p, c.param));
        EXPECT_EQ(frame.frame(), std::vector<uint32_t>(320 * 240, slot_colour(c.slot))) << c.slot;
    }
    // Before half-way the picture grows from the centre on black, under a
    // flash that has died away by the first quarter.
    struct Growing {
        float p;
        uint32_t corner;
    };
    for (const Growing& g : {Growing{0.1f, 0x00989898u}, Growing{0.25f, 0u}, Growing{0.4f, 0u}}) {
        GuardedFrame frame(BEFORE);
        picture_zoom_in(*show, cue_at(frame.data(), g.p, 0));
        EXPECT_EQ(frame.at(0, 0), g.corner) << g.p;
        EXPECT_NE(frame.at(160, 120), frame.at(0, 0)) << g.p;
    }
}

} // namespace
