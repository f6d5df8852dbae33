// The display record's life cycle, the mode fall-back, and presentation in
// every depth with and without doubling (on the headless screen device).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/display.h"
#include "display/present.h"
#include "platform/display_device.h"
#include "support/headless_platform.h"

namespace {

// Holds at most one display for a test. The headless device's accepted modes, pitch padding and
// lock failure outlive a single test, so they are reset both before and after it.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a platform.
        ASSERT_TRUE(start_headless_platform());
        // Bit n of the mask accepts mode n, so 0x3F accepts modes 0 to 5.
        headless_display_accept_modes(0x3F);
        headless_display_set_pitch_padding(0);
        headless_display_fail_lock(false);
    }
    void TearDown() override
    {
        // Tests that opened nothing through open() leave a null pointer here, which close_display
        // answers with 0.
        close_display(display_);
        headless_display_accept_modes(0x3F);
        headless_display_set_pitch_padding(0);
        headless_display_fail_lock(false);
    }

    // Opens a display that the fixture closes (the previous one first).
    Display* open(int mode, int doubling, int mmx, const DisplaySettings& settings = {})
    {
        // The old display is closed before the new one is opened. If opening fails, display_
        // becomes null, so the teardown does not close the old one a second time.
        close_display(display_);
        display_ = open_display(mode, doubling, mmx, settings);
        return display_;
    }

    // Fills the work frame with a recognisable pattern and presents it.
    static void present_pattern(Display* d, uint32_t (*pattern)(int x, int y))
    {
        // The work frame is one 32-bit value per pixel with no gap between rows, whatever the
        // depth and pitch of the screen.
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                d->work_frame[y * FRAME_WIDTH + x] = pattern(x, y);
        ASSERT_EQ(d->present(d), 1);
    }

    // Rows are found by the surface's pitch in bytes, which can exceed the width of the visible
    // pixels. EXPECT is used because an ASSERT cannot return from a function that has a result.
    static const uint8_t* surface_row(int y)
    {
        SurfaceView s;
        EXPECT_TRUE(display_device_surface(&s));
        return s.pixels + y * s.pitch;
    }

    Display* display_ = nullptr;
};

// Red mixes both coordinates, green is the low byte of x and blue the low byte of y, with the top
// byte zero. At (200, 117) red is 2921 & 0xFF = 0x69, giving 0x0069C875.
uint32_t gradient(int x, int y)
{
    return static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) << 16 | static_cast<uint32_t>(x & 0xFF) << 8 |
           static_cast<uint32_t>(y & 0xFF);
}

TEST_F(DisplayTest, AutomaticModeTakesTheFirstAcceptedOne)
{
    struct Case {
        unsigned accepted;
        int depth, screen_height, width, doubling;
    };
    // Modes are tried from 0 upwards. Mask 0x06 leaves modes 1 and 2, and the 24-bit mode 1 wins;
    // 0x08 leaves mode 3, which is 640 wide and so turns doubling on although 0 was asked for.
    const Case cases[] = {
        {0x3F, 32, 240, 320, 0},
        {0x06, 24, 240, 320, 0},
        {0x20, 16, 480, 640, 1},    // only 640 x 480 x 16: mode 5, and doubling forced on
        {0x08, 32, 480, 640, 1},
    };
    for (const Case& c : cases) {
        headless_display_accept_modes(c.accepted);
        Display* d = open_display(-1, 0, 0);
        ASSERT_NE(d, nullptr) << c.accepted;
        EXPECT_EQ(d->screen_depth, c.depth);
        EXPECT_EQ(d->screen_height, c.screen_height);
        EXPECT_EQ(d->screen_width, c.width);
        EXPECT_EQ(d->doubling_mode, c.doubling);
        // The picture drawn by the program stays 320 x 240 even when the screen mode is larger.
        EXPECT_EQ(d->width, 320);
        EXPECT_EQ(d->height, 240);
        // This display was not opened through the fixture, so each round has to close it itself.
        EXPECT_EQ(close_display(d), 1);
    }
}

TEST_F(DisplayTest, LiteBuildDoesNotForceDoublingOnFallBack)
{
    // The same mask as the 16-bit case above, leaving mode 5, but here the requested doubling of 0
    // is kept.
    headless_display_accept_modes(0x20);
    DisplaySettings lite;
    lite.lite_build = true;
    Display* d = open(-1, 0, 0, lite);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->doubling_mode, 0);
}

TEST_F(DisplayTest, ExplicitModesAndFailures)
{
    Display* d = open(4, 0, 0);
    ASSERT_NE(d, nullptr);                          // explicit 640 mode keeps /b 0
    EXPECT_EQ(d->doubling_mode, 0);
    EXPECT_EQ(d->screen_width, 640);
    close_display(d);
    // Cleared because the display was closed by hand; otherwise the teardown would close it again.
    display_ = nullptr;

    // A display that fails to open leaves nothing open: the next one opens.
    headless_display_accept_modes(0x01);
    // Mode 0 would be accepted here, yet a request for mode 2 does not fall back to it.
    EXPECT_EQ(open_display(2, 0, 0), nullptr);      // a fixed mode makes one attempt
    headless_display_accept_modes(0);
    EXPECT_EQ(open_display(-1, 0, 0), nullptr);     // nothing accepted
    headless_display_accept_modes(0x3F);
    // The device accepts all six modes again, so the refusal comes from the mode number itself.
    EXPECT_EQ(open_display(6, 0, 0), nullptr);      // outside -1..5: refused
    EXPECT_EQ(open_display(-2, 0, 0), nullptr);
    ASSERT_NE(open(0, 0, 0), nullptr);
}

TEST_F(DisplayTest, CloseWithoutDisplayReturnsZero)
{
    EXPECT_EQ(close_display(nullptr), 0);
}

TEST_F(DisplayTest, TheRefreshWaitIsTheFullProgramsOnly)
{
    struct Case {
        bool lite, vblank, waits;
    };
    // The wait needs the vblank setting and a build that is not lite; the last case shows that
    // lite overrides the setting.
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, true, false}};
    for (const Case& c : cases) {
        DisplaySettings settings;
        settings.lite_build = c.lite;
        settings.vblank = c.vblank;
        Display* d = open(0, 0, 0, settings);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->vblank_wait != 0, c.waits) << c.lite << c.vblank;
    }
}

TEST_F(DisplayTest, DrawingPhase)
{
    Display* d = open(0, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->end_frame(d), 0);                  // not drawing yet
    EXPECT_EQ(d->begin_frame(d), 1);
    EXPECT_EQ(d->pixels, d->work_frame);
    EXPECT_EQ(d->pitch_bytes, FRAME_ROW_BYTES);
    d->pitch_bytes = 99;                            // a second begin changes nothing
    EXPECT_EQ(d->begin_frame(d), 1);
    EXPECT_EQ(d->pitch_bytes, 99);
    // One end is enough after two begins: the phase is a flag, not a count.
    EXPECT_EQ(d->end_frame(d), 1);
    EXPECT_EQ(d->locked, 0);
}

TEST_F(DisplayTest, PixelConversions)
{
    struct Case {
        uint32_t in;
        uint16_t out565;
    };
    // Red and blue keep their top five bits and green its top six. So 0x07, 0x03, 0x07 vanish
    // entirely, while 0xF8, 0xFC, 0xF8 already give full white.
    const Case cases[] = {
        {0x00FFFFFF, 0xFFFF}, {0x00FF0000, 0xF800}, {0x0000FF00, 0x07E0},
        {0x000000FF, 0x001F}, {0x00070307, 0x0000}, {0x00F8FCF8, 0xFFFF},
    };
    for (const Case& c : cases) {
        // The length is in source bytes, so 4 means one pixel; the second element keeps its filler
        // unless the conversion writes too far.
        uint16_t out[2] = {0xAAAA, 0xAAAA};
        convert_row_565(out, &c.in, 4);              // an odd last pixel goes alone
        EXPECT_EQ(out[0], c.out565) << std::hex << c.in;
        EXPECT_EQ(out[1], 0xAAAA);
    }
    uint32_t pair[2] = {0x00FF0000, 0x000000FF};
    uint16_t out2[2];
    convert_row_565(out2, pair, 8);
    EXPECT_EQ(out2[0], 0xF800);
    EXPECT_EQ(out2[1], 0x001F);

    uint32_t px = 0x00123456;
    // Three bytes are written per pixel in the order blue, green, red; the fourth holds a marker
    // that must survive.
    uint8_t bytes[4] = {0, 0, 0, 0xEE};
    convert_row_888(bytes, &px, 4);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
    EXPECT_EQ(bytes[3], 0xEE);

    // Each channel is halved before the sum, so the lost halves add up: 0xFF and 0x01 give 0x7F +
    // 0 rather than 0x80, and 1 with 1 gives 0.
    EXPECT_EQ(average_pixels(0x00FFFFFF, 0x00000001), 0x007F7F7Fu);
    EXPECT_EQ(average_pixels(0x00010101, 0x00010101), 0u);
}

TEST_F(DisplayTest, CopiesAgreeForAnyLength)
{
    std::vector<uint32_t> src(100);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint32_t>(i * 2654435761u);
    // The lengths cover nothing, a single pixel, 32 bytes exactly and with a rest, one that is not
    // a whole number of pixels, and the full buffer. Comparing whole buffers also shows a tail
    // byte touched by just one of the copies.
    for (int bytes : {0, 4, 32, 36, 130, 400}) {
        std::vector<uint8_t> a(400, 0xCD), b(400, 0xCD);
        copy_row_plain(a.data(), src.data(), bytes);
        copy_row_mmx(b.data(), src.data(), bytes);
        EXPECT_EQ(a, b) << bytes;
        EXPECT_EQ(std::memcmp(a.data(), src.data(), bytes), 0);
    }
}

TEST_F(DisplayTest, PresentInEachDepthWithPaddedPitch)
{
    for (int mode : {0, 1, 2}) {
        for (int padding : {0, 64}) {
            for (int mmx : {0, 1}) {
                headless_display_set_pitch_padding(padding);
                Display* d = open(mode, 0, mmx);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->use_mmx_copy, mmx);
                present_pattern(d, gradient);
                for (int y : {0, 117, 239}) {
                    const uint8_t* row = surface_row(y);
                    for (int x : {0, 1, 200, 319}) {
                        uint32_t p = gradient(x, y);
                        // Modes 0, 1 and 2 store 4, 3 and 2 bytes per pixel, which is 4 - mode.
                        if (mode == 0) {
                            uint32_t got;
                            std::memcpy(&got, row + 4 * x, 4);
                            EXPECT_EQ(got, p);
                        } else if (mode == 1) {
                            EXPECT_EQ(row[3 * x], p & 0xFF);
                            EXPECT_EQ(row[3 * x + 2], (p >> 16) & 0xFF);
                        } else {
                            // The expected value comes from the row conversion, whose own results
                            // are checked against fixed numbers in PixelConversions.
                            uint16_t got, want;
                            std::memcpy(&got, row + 2 * x, 2);
                            convert_row_565(&want, &p, 4);
                            EXPECT_EQ(got, want);
                        }
                    }
                    // The padding after a row is never written.
                    if (padding) {
                        // The first byte past the visible row lies at 1280, 960 or 640 for the
                        // three modes and must still be zero.
                        EXPECT_EQ(row[320 * (4 - mode)], 0);
                    }
                }
            }
        }
    }
}

TEST_F(DisplayTest, WideModeWithoutDoublingFillsTheTopLeftQuarter)
{
    Display* d = open(3, 0, 0);
    ASSERT_NE(d, nullptr);
    present_pattern(d, [](int, int) { return 0x00FFFFFFu; });
    uint32_t inside, beside, below;
    // Pixel (319, 239) is the last one of the picture; (320, 0) and (0, 240) are the first ones
    // outside it to the right and below.
    std::memcpy(&inside, surface_row(239) + 4 * 319, 4);
    std::memcpy(&beside, surface_row(0) + 4 * 320, 4);
    std::memcpy(&below, surface_row(240), 4);
    EXPECT_EQ(inside, 0x00FFFFFFu);
    EXPECT_EQ(beside, 0u);
    EXPECT_EQ(below, 0u);
}

TEST_F(DisplayTest, PixelDoubling)
{
    Display* d = open(3, 1, 0);
    ASSERT_NE(d, nullptr);
    // The gradient is 0 at the origin, the same as an untouched surface, so that pixel is made red
    // to prove that its 2 x 2 block was written.
    present_pattern(d, [](int x, int y) { return (x == 0 && y == 0) ? 0x00FF0000u : gradient(x, y); });
    for (int y : {0, 1})
        for (int x : {0, 1}) {
            uint32_t got;
            std::memcpy(&got, surface_row(y) + 4 * x, 4);
            EXPECT_EQ(got, 0x00FF0000u);
        }
    uint32_t got;
    // The far corner (639, 479) must come from the last source pixel, (319, 239).
    std::memcpy(&got, surface_row(479) + 4 * 639, 4);
    EXPECT_EQ(got, gradient(319, 239));
}

TEST_F(DisplayTest, InterpolatingDoubling)
{
    Display* d = open(3, 2, 0);
    ASSERT_NE(d, nullptr);
    present_pattern(d, [](int, int) { return 0x00FFFFFFu; });
    auto at = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, surface_row(y) + 4 * x, 4);
        return v;
    };
    EXPECT_EQ(at(0, 0), 0x00FFFFFFu);
    // In-between pixels are the average of two neighbours, each halved first: 0x7F + 0x7F = 0xFE,
    // even between two whites.
    EXPECT_EQ(at(1, 0), 0x00FEFEFEu);     // floor halves: one below the mean
    EXPECT_EQ(at(0, 1), 0x00FEFEFEu);
    for (int y : {477, 478, 479})
        EXPECT_EQ(at(100, y), 0u);          // the bottom three rows stay black
    for (int x : {638, 639})
        EXPECT_EQ(at(x, 100), 0u);          // and the right two columns
}

TEST_F(DisplayTest, FailedLockSkipsTheFrameAndLaterFramesRetry)
{
    Display* d = open(0, 0, 0);
    ASSERT_NE(d, nullptr);
    headless_display_fail_lock(true);
    d->work_frame[0] = 0x00ABCDEF;
    EXPECT_EQ(d->present(d), 0);
    uint32_t got;
    std::memcpy(&got, surface_row(0), 4);
    EXPECT_EQ(got, 0u);
    headless_display_fail_lock(false);
    // The work frame was not redrawn after the failure, so the pixel set before it must still be
    // there to appear now.
    EXPECT_EQ(d->present(d), 1);
    std::memcpy(&got, surface_row(0), 4);
    EXPECT_EQ(got, 0x00ABCDEFu);
}

} // namespace
