// Additive and tinted sprites: coverage and texel stepping, clipping at
// every edge, the saturating add and tint levels, plain against fast forms,
// and arguments far outside the frame.
#include "fx2d/sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "fx2d/guarded_frame.h"
#include "support/instruction_sets.h"
#include "timeline/blenders.h"

namespace {

class SpriteTest : public ::testing::Test {};

// Texel (tx, ty) of a coordinate sprite: red 1, green the row, blue the column.
std::vector<uint32_t> coordinate_sprite(int w, int h)
{
    // Red 1 keeps texel (0, 0) apart from a black frame, so touched() sees it too. Rows and
    // columns must stay below 256 to fit their channels.
    std::vector<uint32_t> s(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s[y * w + x] = rgb(1, y, x);
    return s;
}

struct Box {
    int x0, y0, x1, y1;  // inclusive; x0 > x1 when empty
};

// The pixels of a frame that differ from `background`.
Box touched(const GuardedFrame& f, uint32_t background)
{
    // Starts inside out, so that the first differing pixel sets all four sides. If none differs,
    // x1 stays -1, which is how the tests recognise an untouched frame.
    Box b{320, 240, -1, -1};
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (f.at(x, y) != background) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

using DrawAdd = void (*)(float, float, float, float, uint32_t*, const uint32_t*, int, int);

struct Form {
    const char* name;
    DrawAdd add;
};

// Tests that loop over this table hold both forms to the same expected pixels; the name marks the
// failing form in the trace.
const Form forms[] = {{"plain", draw_sprite_add_plain}, {"fast", draw_sprite_add_mmx}};

TEST_F(SpriteTest, HalfSizeSpriteCoversItsSquareTakingEverySecondTexel)
{
    const std::vector<uint32_t> sprite = coordinate_sprite(128, 128);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        GuardedFrame f;
        // The position is the sprite's centre: 100 - 32 = 68 is the first column and row, and 64
        // pixels from there end at 131.
        form.add(100, 100, 64, 64, f.data(), sprite.data(), 128, 128);
        const Box b = touched(f, 0);
        EXPECT_EQ(b.x0, 68);
        EXPECT_EQ(b.x1, 131);
        EXPECT_EQ(b.y0, 68);
        EXPECT_EQ(b.y1, 131);
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(f.at(68 + i, 68 + j), rgb(1, 2 * j, 2 * i)) << i << "," << j;
    }
    SpriteSpan span;
    ASSERT_TRUE(sprite_span(100, 100, 64, 64, 128, 128, &span));
    // 128 texels over 64 pixels is a step of 2, or 2 * 65536 = 131072 in 16.16. Pixel 63 therefore
    // reads texel 126.
    EXPECT_EQ(span.du, 131072u);
    EXPECT_EQ(span.dv, 131072u);
}

TEST_F(SpriteTest, FractionalCentreStartsAtTheNextWholePixelWithTheTextureOffset)
{
    // left = 10.25: the first column is 11, three quarters of a pixel (1.5
    // texels) into the sprite.
    SpriteSpan span;
    // Across, the left edge is 30.25 - 20 = 10.25, and the width of 40 gives columns 11 to 50.
    // Down, the top edge is 40 - 20 = 20, already a whole row, so v starts at 0.
    ASSERT_TRUE(sprite_span(30.25f, 40.0f, 40, 40, 80, 80, &span));
    EXPECT_EQ(span.c0, 11);
    EXPECT_EQ(span.r0, 20);
    EXPECT_EQ(span.columns, 40);
    EXPECT_EQ(span.rows, 40);
    EXPECT_EQ(span.du, 2u * 65536u);
    EXPECT_EQ(span.u_start, static_cast<uint32_t>(0.75 * 2 * 65536));
    EXPECT_EQ(span.v_start, 0u);
}

TEST_F(SpriteTest, ClippingAtTheLeftShiftsTheTexture)
{
    const std::vector<uint32_t> sprite = coordinate_sprite(40, 40);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        GuardedFrame f;
        // The left edge is -10 - 20 = -30, so 30 columns are cut off and ten remain. At one texel
        // per pixel, column 0 must read texel 30 and column 9 texel 39; starting at texel 0 after
        // clipping would slide the picture.
        form.add(-10, 50, 40, 40, f.data(), sprite.data(), 40, 40);
        const Box b = touched(f, 0);
        EXPECT_EQ(b.x0, 0);
        EXPECT_EQ(b.x1, 9);
        EXPECT_EQ(b.y0, 30);
        EXPECT_EQ(b.y1, 69);
        EXPECT_EQ(f.at(0, 30), rgb(1, 0, 30));
        EXPECT_EQ(f.at(9, 69), rgb(1, 39, 39));
    }
}

TEST_F(SpriteTest, ClippingAtTheTopShiftsTheTexture)
{
    const std::vector<uint32_t> sprite = coordinate_sprite(40, 40);
    GuardedFrame f;
    // The top edge is 5 - 20 = -15: 15 rows are cut off, row 0 reads texel row 15, and the 25 rows
    // left end at row 24.
    draw_sprite_add(KernelForms{}, 100, 5, 40, 40, f.data(), sprite.data(), 40, 40);
    const Box b = touched(f, 0);
    EXPECT_EQ(b.y0, 0);
    EXPECT_EQ(b.y1, 24);
    EXPECT_EQ(f.at(80, 0), rgb(1, 15, 0));
}

TEST_F(SpriteTest, NeverWritesTheLastColumnOrRow)
{
    const std::vector<uint32_t> sprite(16 * 16, rgb(9, 9, 9));
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Reaching past the right edge stops at column 318.
        GuardedFrame right;
        // From 310 - 20 = 290 the sprite would run to column 329. Each edge gets a fresh frame, so
        // that the box measures a single draw.
        form.add(310, 100, 40, 40, right.data(), sprite.data(), 16, 16);
        Box b = touched(right, 0);
        EXPECT_EQ(b.x0, 290);
        EXPECT_EQ(b.x1, 318);
        // Reaching past the bottom stops at row 238.
        GuardedFrame bottom;
        form.add(100, 230, 40, 40, bottom.data(), sprite.data(), 16, 16);
        b = touched(bottom, 0);
        EXPECT_EQ(b.y0, 210);
        EXPECT_EQ(b.y1, 238);
        // A sprite larger than the frame covers 0..318 x 0..238.
        GuardedFrame all;
        form.add(160, 120, 1000, 900, all.data(), sprite.data(), 16, 16);
        b = touched(all, 0);
        EXPECT_EQ(b.x0, 0);
        EXPECT_EQ(b.y0, 0);
        EXPECT_EQ(b.x1, 318);
        EXPECT_EQ(b.y1, 238);
        EXPECT_TRUE(all.guards_intact());
    }
}

TEST_F(SpriteTest, SpritesOffTheFrameDrawNothing)
{
    const std::vector<uint32_t> sprite(16 * 16, rgb(9, 9, 9));
    struct Case {
        float x, y, w, h;
    };
    // The 0.9 wide case spans 99.55 to 100.45 and so has column 100 between its edges, yet nothing
    // is expected: a width below one gives no columns.
    const Case cases[] = {
        {350, 100, 40, 40},   // first column 330
        {338.5f, 100, 40, 40},  // first column 319
        {100, 260, 40, 40},   // first row 240
        {-21, 100, 40, 40},   // last column -2
        {100, -20.5f, 40, 40},  // ends above row 0
        {100, 100, 0.9f, 40}, // no whole column
        {100, 100, 40, 0},
        {100, 100, -40, -40},
    };
    for (const Case& c : cases) {
        GuardedFrame f;
        draw_sprite_add(KernelForms{}, c.x, c.y, c.w, c.h, f.data(), sprite.data(), 16, 16);
        // Both draws go into the same frame, as an untouched box at the end clears the two
        // together. Full tint keeps the 9s of the sprite visible, so a stray pixel would show.
        draw_sprite_tinted(KernelForms{}, c.x, c.y, c.w, c.h, f.data(), sprite.data(), 16, 16, 1, 1, 1);
        EXPECT_EQ(touched(f, 0).x1, -1) << c.x << " " << c.y << " " << c.w << " " << c.h;
    }
}

TEST_F(SpriteTest, AddSaturatesEachChannelAndKeepsTheTopByte)
{
    const uint32_t texel = rgb(200, 200, 200);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Red 100 + 200 = 300 is held at 255, green gives 250 and blue 200. An add without
        // saturation would carry out of red and turn the top byte from 0x7F into 0x80.
        GuardedFrame f(0x7F000000u | rgb(100, 50, 0));
        form.add(100, 100, 8, 8, f.data(), &texel, 1, 1);
        EXPECT_EQ(f.at(100, 100), 0x7F000000u | rgb(255, 250, 200));
    }
}

TEST_F(SpriteTest, TintLevels)
{
    // The texel's own top byte is set to 0xFF so that the test shows it never reaches the frame,
    // whose 0x11 must remain.
    const uint32_t texel = rgb(255, 255, 255) | 0xFF000000u;
    struct Case {
        float r, g, b;
        uint32_t added;
    };
    // The expected values fit a level of tint * 255 and a product of texel * level / 256, both cut
    // to whole numbers: 0.5 gives level 127 and 255 * 127 / 256 = 126, while full tint gives 254,
    // not 255. NaN counts as 0.
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, rgb(254, 126, 0)},
        {0.25f, 0.75f, 1.0f, rgb(62, 190, 254)},
        {2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), rgb(254, 0, 0)},  // held to 0..1
    };
    for (const Case& c : cases)
        for (bool fast : {false, true}) {
            GuardedFrame f(0x11000000u);
            (fast ? draw_sprite_tinted_mmx : draw_sprite_tinted_plain)(50, 50, 4, 4, f.data(), &texel, 1, 1, c.r, c.g,
                                                                      c.b);
            EXPECT_EQ(f.at(50, 50), 0x11000000u | c.added) << c.r << " " << c.g << " " << c.b << " fast " << fast;
        }
}

TEST_F(SpriteTest, DispatchFollowsTheForms)
{
    const uint32_t texel = rgb(10, 20, 30);
    // Only sets this machine can run are tried, and each must give the same pixel. The second draw
    // adds onto the first: red is 10 from the plain add plus 10 * 255 / 256 = 9 from the full
    // tint, 19 in all.
    for (InstructionSet set : runnable_instruction_sets()) {
        GuardedFrame f;
        draw_sprite_add(KernelForms{set}, 10, 10, 2, 2, f.data(), &texel, 1, 1);
        draw_sprite_tinted(KernelForms{set}, 10, 10, 2, 2, f.data(), &texel, 1, 1, 1, 1, 1);
        EXPECT_EQ(f.at(10, 10), rgb(19, 39, 59));
    }
}

TEST_F(SpriteTest, PlainAndFastFormsAgreeOnRandomInput)
{
    // The fixed seed repeats the same trials on each run, so a trial number in a failure can be
    // found again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-200.0f, 520.0f);
    std::uniform_real_distribution<float> size(0.0f, 500.0f);
    std::uniform_real_distribution<float> tint(-0.2f, 1.2f);
    std::uniform_int_distribution<int> side(1, 70);
    for (int trial = 0; trial < 200; ++trial) {
        const int sw = side(rng), sh = side(rng);
        const std::vector<uint32_t> sprite = random_pixels(rng, sw * sh);
        GuardedFrame a, b;
        a.randomise(rng);
        // Both forms blend with what is already in the frame, so b must start with the same random
        // pixels as a.
        std::copy(a.data(), a.data() + GuardedFrame::pixels, b.data());
        const float x = pos(rng), y = pos(rng);
        // Random sizes are hardly ever whole or equal, so every fifth trial gets a whole width and
        // every seventh a square.
        const float w = trial % 5 == 0 ? std::floor(size(rng)) : size(rng);
        const float h = trial % 7 == 0 ? w : size(rng);
        if (trial % 2) {
            draw_sprite_add_plain(x, y, w, h, a.data(), sprite.data(), sw, sh);
            draw_sprite_add_mmx(x, y, w, h, b.data(), sprite.data(), sw, sh);
        } else {
            // The tints reach a little past 0 and 1, so both forms must also agree on how they
            // limit them.
            const float r = tint(rng), g = tint(rng), bl = tint(rng);
            draw_sprite_tinted_plain(x, y, w, h, a.data(), sprite.data(), sw, sh, r, g, bl);
            draw_sprite_tinted_mmx(x, y, w, h, b.data(), sprite.data(), sw, sh, r, g, bl);
        }
        ASSERT_EQ(a.frame(), b.frame()) << "trial " << trial;
        ASSERT_TRUE(a.guards_intact());
        ASSERT_TRUE(b.guards_intact());
    }
}

TEST_F(SpriteTest, TexelStepsStayInsideTheSprite)
{
    // Whatever rounding does to the start and step, the last column and row
    // stepped to lie inside the sprite.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-300.0f, 400.0f);
    std::uniform_real_distribution<float> size(1.0f, 3000.0f);
    std::uniform_int_distribution<int> side(1, 300);
    for (int trial = 0; trial < 20000; ++trial) {
        const int sw = side(rng), sh = side(rng);
        SpriteSpan s;
        // The order in which the four random arguments are drawn is up to the compiler. The checks
        // below hold for any span, so they don't depend on it.
        if (!sprite_span(pos(rng), pos(rng), size(rng), size(rng), sw, sh, &s))
            continue;
        ASSERT_LE(s.inside_columns, s.columns);
        ASSERT_GE(s.c0, 0);
        // The sum is one past the last column, so a limit of 319 keeps column 318 as the last one
        // drawn.
        ASSERT_LE(s.c0 + s.columns, 319);
        ASSERT_GE(s.r0, 0);
        ASSERT_LE(s.r0 + s.rows, 239);
        if (s.inside_columns > 0) {
            // 64 bits keep the product from wrapping, and the test for more than zero keeps the
            // minus one from doing so.
            ASSERT_LT((s.u_start + static_cast<uint64_t>(s.inside_columns - 1) * s.du) >> 16,
                      static_cast<uint64_t>(sw));
        }
        if (s.inside_columns < s.columns) {
            // The first column not counted as inside must really step past the sprite, so
            // inside_columns can't be too small either.
            ASSERT_GE((s.u_start + static_cast<uint64_t>(s.inside_columns) * s.du) >> 16, static_cast<uint64_t>(sw));
        }
    }
}

TEST_F(SpriteTest, RoundingNeverStepsPastTheLastTexel)
{
    // Here the 16.16 steps carry the last column (and, turned round, the
    // last row) onto texel 200 of a 200-texel sprite: it reads texel 199.
    const float x = 0.500000119f;
    SpriteSpan s;
    // The left edge is just above -2, so column 0 starts about 80 texels in at 40 texels per
    // pixel. Three steps later column 3 lands on 80 + 120 = 200, one past the last texel, which
    // leaves three of the four columns inside.
    ASSERT_TRUE(sprite_span(x, 100, 5, 5, 200, 200, &s));
    ASSERT_EQ(s.columns, 4);
    ASSERT_EQ(s.inside_columns, 3);
    // All other texels are black, so a read that runs on into the next row would miss the 77 or 88
    // expected below.
    std::vector<uint32_t> sprite(200 * 200, 0);
    for (int i = 0; i < 200; ++i) {
        sprite[i * 200 + 199] = rgb(0, 0, 77);  // last column
        sprite[199 * 200 + i] = rgb(0, 88, 0);  // last row
    }
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        GuardedFrame across, down;
        form.add(x, 100, 5, 5, across.data(), sprite.data(), 200, 200);
        for (int y = 98; y <= 102; ++y)
            EXPECT_EQ(across.at(3, y) & 0xFF, 77u) << y;
        // Swapping x and y puts the same rounding on the rows.
        form.add(100, x, 5, 5, down.data(), sprite.data(), 200, 200);
        for (int c = 98; c <= 102; ++c)
            EXPECT_EQ((down.at(c, 3) >> 8) & 0xFF, 88u) << c;
    }
}

TEST_F(SpriteTest, ExtremeArgumentsStayInsideTheFrame)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {-inf, -3e38f, -1e12f, -5000, -0.5f, 0, 0.5f, 160, 318.9f, 5000, 1e12f, 3e38f, inf, nan};
    const std::vector<uint32_t> sprite(64 * 64, rgb(1, 2, 3));
    // One frame takes every call. Adding never lowers a channel, so a stray write by an early call
    // is still there at the end.
    GuardedFrame f;
    int drawn = 0;
    for (float x : values)
        for (float w : values) {
            // The three calls put the extreme values on both axes, on the horizontal alone and on
            // the vertical alone; an ordinary second axis lets the sprite reach the frame when the
            // first one does.
            draw_sprite_add(KernelForms{}, x, x, w, w, f.data(), sprite.data(), 64, 64);
            draw_sprite_add(KernelForms{}, x, 120, w, 50, f.data(), sprite.data(), 64, 64);
            draw_sprite_tinted(KernelForms{}, 160, x, 50, w, f.data(), sprite.data(), 64, 64, 1, 1, 1);
            // Counts calls, not pixels: 14 * 14 pairs of three make 588.
            drawn += 3;
        }
    EXPECT_TRUE(f.guards_intact());
    // Huge sprites over the whole frame are among the calls, and still the last column and row
    // must be black.
    for (int y = 0; y < 240; ++y)
        EXPECT_EQ(f.at(319, y), 0u);
    for (int x = 0; x < 320; ++x)
        EXPECT_EQ(f.at(x, 239), 0u);
    EXPECT_GT(drawn, 0);
}

}
