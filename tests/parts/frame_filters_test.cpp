// Frame filters: the smear's clamped strength, its darkened starts and its
// black runs, the softener's edges and neighbours, the radial blur's weights
// and step, and every form this processor runs against the plain one.
#include "parts/frame_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "fx2d/guarded_frame.h"
#include "support/instruction_sets.h"
#include "timeline/blenders.h"

namespace {

class FrameFilters : public ::testing::Test {};

std::vector<uint32_t> smeared(const GuardedFrame& source, int strength)
{
    GuardedFrame f;
    std::copy(source.data(), source.data() + GuardedFrame::pixels, f.data());
    smear_frame(KernelForms{}, f.data(), strength);
    EXPECT_TRUE(f.guards_intact());
    return f.frame();
}

TEST_F(FrameFilters, SmearStrengthIsClampedToOneTo127)
{
    std::mt19937 rng(1);
    GuardedFrame f;
    f.randomise(rng, 0x00FFFFFF);
    EXPECT_EQ(smeared(f, 0), smeared(f, 1));
    EXPECT_EQ(smeared(f, -40), smeared(f, 1));
    EXPECT_EQ(smeared(f, 200), smeared(f, 127));
    EXPECT_NE(smeared(f, 64), smeared(f, 1));
}

TEST_F(FrameFilters, SmearOfOneColourDarkensWhereEachPassStarts)
{
    const GuardedFrame f(rgb(200, 100, 50) | 0xFF000000u);
    const std::vector<uint32_t> out = smeared(f, 64);
    // The forward pass starts at pixel 0 from an accumulator of 0.
    EXPECT_EQ(out[0], rgb(99, 49, 24));
    EXPECT_LT((out[1] >> 16) & 0xFF, 200u);
    // Far from both starts the colour is back (within rounding), top byte 0.
    const uint32_t mid = out[40000];
    EXPECT_GE((mid >> 16) & 0xFF, 198u);
    EXPECT_GE((mid >> 8) & 0xFF, 98u);
    EXPECT_GE(mid & 0xFF, 48u);
    EXPECT_EQ(mid >> 24, 0u);
    // The backward pass started at the last pixel: darker there than mid-frame.
    EXPECT_LT((out[76799] >> 16) & 0xFF, (mid >> 16) & 0xFF);
}

TEST_F(FrameFilters, SmearKeepsABlackRunBlack)
{
    // Colour then black: the forward pass decays into the black run and
    // settles at exactly 0, never below (which would read as 255).
    for (int strength : {1, 30, 64, 100, 127}) {
        GuardedFrame f;
        for (int i = 0; i < 38400; ++i)
            f.data()[i] = rgb(255, 200, 3);
        const std::vector<uint32_t> out = smeared(f, strength);
        for (int i = 40000; i < 76800; ++i)
            ASSERT_EQ(out[i], 0u) << "strength " << strength << " pixel " << i;
    }
}

// The fast smears run stretches side by side from guessed states (eight
// stretches of 9600 pixels with SSE2, sixteen of 4800 with AVX2) and rerun a
// stretch that started wrong; whatever the picture and strength, each gives
// the plain form's pixels. The pictures include ones where the guesses fail:
// low strengths (chains take long to fall together), a field of one colour
// after noise (chains settle on different states and never meet), and sharp
// steps on and just off the stretches' edges.
TEST_F(FrameFilters, SmearFormsAgree)
{
    std::mt19937 rng(9);
    std::vector<GuardedFrame> pictures;
    auto picture = [&](auto colour) {
        pictures.emplace_back();
        for (int i = 0; i < GuardedFrame::pixels; ++i)
            pictures.back().data()[i] = colour(i);
    };
    pictures.emplace_back();
    pictures.back().randomise(rng);
    pictures.emplace_back();
    pictures.back().randomise(rng, 0x00FFFFFF);
    pictures.emplace_back(rgb(200, 100, 50));
    pictures.emplace_back(0u);
    picture([](int i) { return (i / 320) % 2 ? 0x00FFFFFFu : rgb(16, 32, 48); });  // rows of white and dark blue
    picture([&](int i) { return i < GuardedFrame::pixels / 2 ? (rng() & 0x00FFFFFF) : rgb(77, 160, 9); });
    picture([](int i) { return rgb((i / 9600) * 30, 255 - (i / 9600) * 30, 128); });  // steps every 9600 pixels
    picture([](int i) { return (i / 4800) % 2 ? 0xFFFFFFFFu : 0u; });                 // black and white every 4800
    picture([](int i) { return ((i + 7) / 4800) % 2 ? rgb(255, 0, 9) : rgb(0, 254, 1); });  // off the edges
    picture([&](int i) { return (i % 4800) > 4800 - 600 ? (rng() & 0x00FFFFFF) : rgb(3, 3, 3); });  // noise before edges
    picture([](int i) {  // slow waves
        return rgb(static_cast<uint32_t>(127 + 127 * std::sin(i * 0.001)),
                   static_cast<uint32_t>(127 + 127 * std::cos(i * 0.0003)), (i / 77) & 0xFF);
    });
    for (size_t n = 0; n < pictures.size(); ++n)
        for (int strength : {-5, 1, 2, 3, 7, 12, 44, 64, 76, 127, 300}) {
            GuardedFrame plain = pictures[n];
            smear_frame_plain(plain.data(), strength);
            for (InstructionSet set : runnable_instruction_sets()) {
                GuardedFrame fast = pictures[n];
                smear_frame(KernelForms{set}, fast.data(), strength);
                ASSERT_EQ(plain.frame(), fast.frame())
                    << instruction_set_name(set) << " picture " << n << " strength " << strength;
                ASSERT_TRUE(fast.guards_intact());
            }
        }
}

TEST_F(FrameFilters, SoftenCopiesTheEdgeRowsAndAveragesTheRest)
{
    std::mt19937 rng(2);
    GuardedFrame source;
    source.randomise(rng);
    for (bool fast : {false, true}) {
        GuardedFrame d(0xEEEEEEEE);
        (fast ? soften_frame_mmx : soften_frame_plain)(d.data(), source.data());
        for (int x = 0; x < 320; ++x) {
            EXPECT_EQ(d.at(x, 0), source.at(x, 0));
            EXPECT_EQ(d.at(x, 239), source.at(x, 239));
        }
        auto q = [](uint32_t p) { return (p >> 2) & 0x003F3F3Fu; };
        // Out of place every neighbour is the source's; column 0's left
        // neighbour is the last pixel of the row above.
        EXPECT_EQ(d.at(0, 5), q(source.at(0, 4)) + q(source.at(0, 6)) + q(source.at(319, 4)) + q(source.at(1, 5)));
        EXPECT_EQ(d.at(319, 5),
                  q(source.at(319, 4)) + q(source.at(319, 6)) + q(source.at(318, 5)) + q(source.at(0, 6)));
        EXPECT_TRUE(d.guards_intact());
    }
    // A frame of one colour with channels divisible by 4 is unchanged.
    GuardedFrame flat(rgb(40, 80, 200));
    soften_frame(KernelForms{}, flat.data(), flat.data());
    EXPECT_EQ(flat.frame(), GuardedFrame(rgb(40, 80, 200)).frame());
}

TEST_F(FrameFilters, SoftenInPlaceSeesItsSoftenedRightAndLowerNeighbours)
{
    std::mt19937 rng(3);
    GuardedFrame source;
    source.randomise(rng, 0x00FFFFFF);
    GuardedFrame in_place = source;
    soften_frame_plain(in_place.data(), in_place.data());
    auto q = [](uint32_t p) { return (p >> 2) & 0x003F3F3Fu; };
    EXPECT_EQ(in_place.at(100, 100), q(source.at(100, 99)) + q(in_place.at(100, 101)) + q(source.at(99, 100)) +
                                         q(in_place.at(101, 100)));
    EXPECT_EQ(in_place.at(319, 238), q(source.at(319, 237)) + q(source.at(319, 239)) + q(source.at(318, 238)) +
                                         q(source.at(0, 239)));
}

// In place the fast softeners run their chain four (SSE2) or eight (AVX2)
// pixels a step in 16-bit lanes: brightest and darkest pictures test their
// sums' range.
TEST_F(FrameFilters, SoftenFormsAgreeInPlaceAndApart)
{
    std::mt19937 rng(4);
    std::vector<GuardedFrame> pictures(4);
    for (GuardedFrame& p : pictures)
        p.randomise(rng);
    pictures.emplace_back(0xFFFFFFFFu);
    pictures.emplace_back(0x00FFFFFFu);
    pictures.emplace_back(0u);
    pictures.emplace_back();
    for (int i = 0; i < GuardedFrame::pixels; ++i)  // columns of white and black
        pictures.back().data()[i] = i % 2 ? 0x00FFFFFFu : 0u;
    for (size_t n = 0; n < pictures.size(); ++n) {
        const GuardedFrame& source = pictures[n];
        GuardedFrame in_place = source, apart;
        soften_frame_plain(in_place.data(), in_place.data());
        soften_frame_plain(apart.data(), source.data());
        if (n < 4) {
            EXPECT_NE(in_place.frame(), apart.frame());
        }
        for (InstructionSet set : runnable_instruction_sets()) {
            GuardedFrame b = source, d;
            soften_frame(KernelForms{set}, b.data(), b.data());
            EXPECT_EQ(in_place.frame(), b.frame()) << instruction_set_name(set) << " picture " << n;
            soften_frame(KernelForms{set}, d.data(), source.data());
            EXPECT_EQ(apart.frame(), d.frame()) << instruction_set_name(set) << " picture " << n;
            EXPECT_TRUE(b.guards_intact());
            EXPECT_TRUE(d.guards_intact());
        }
    }
}

TEST_F(FrameFilters, RadialBlurWithSelfWeightOneAndNoInnerWeight)
{
    std::mt19937 rng(5);
    GuardedFrame f;
    f.randomise(rng);
    const std::vector<uint32_t> before = f.frame();
    radial_blur(KernelForms{}, f.data(), 160, 120, 0.3f, 1.0f, 0.0f);
    for (int i = 0; i < 76800; ++i) {
        const uint32_t p = before[i];
        const uint32_t expected =
            (((p >> 16 & 255) * 255 / 256) << 16) | (((p >> 8 & 255) * 255 / 256) << 8) | ((p & 255) * 255 / 256);
        ASSERT_EQ(f.data()[i], expected) << i;
    }
}

TEST_F(FrameFilters, RadialBlurWithStepZeroAddsEachPixelToItself)
{
    std::mt19937 rng(6);
    for (float step : {0.0f, -2.0f, std::nanf("")}) {
        GuardedFrame f;
        f.randomise(rng, 0x00FFFFFF);
        const std::vector<uint32_t> before = f.frame();
        radial_blur(KernelForms{}, f.data(), 100, 50, step, 0.6f, 0.7f);
        const uint32_t w = 153, a = 178;  // trunc(255 * 0.6), trunc(255 * 0.7)
        for (int i = 0; i < 76800; i += 13) {
            uint32_t expected = 0;
            for (int k = 0; k < 24; k += 8) {
                const uint32_t v = (before[i] >> k) & 255;
                const uint32_t s = v * w / 256 + v * a / 256;
                expected |= (s > 255 ? 255 : s) << k;
            }
            ASSERT_EQ(f.data()[i], expected) << i;
        }
    }
}

TEST_F(FrameFilters, RadialBlurStreamsOutwardFromTheCentre)
{
    // Full inner weight, half step: pixel 170 of the centre row taps 165,
    // which taps 163, then 162, then 161, which taps itself. Visited from
    // the centre outward, each tap is already blurred, so every hop loses
    // another 1/256: 200 -> 199 -> 198 -> 197 -> 196 -> 195.
    for (bool fast : {false, true}) {
        GuardedFrame f(rgb(200, 200, 200));
        (fast ? radial_blur_mmx : radial_blur_plain)(f.data(), 160, 120, 0.5f, 0.0f, 1.0f);
        EXPECT_EQ(f.at(160, 120), rgb(199, 199, 199));
        EXPECT_EQ(f.at(161, 120), rgb(199, 199, 199));
        EXPECT_EQ(f.at(162, 120), rgb(198, 198, 198));
        EXPECT_EQ(f.at(163, 120), rgb(197, 197, 197));
        EXPECT_EQ(f.at(165, 120), rgb(196, 196, 196));
        EXPECT_EQ(f.at(170, 120), rgb(195, 195, 195));
        EXPECT_EQ(f.at(150, 120), rgb(195, 195, 195));  // the mirror to the left
        EXPECT_LT(f.at(0, 0) & 0xFF, f.at(100, 100) & 0xFF);
    }
}

TEST_F(FrameFilters, RadialBlurFormsAgreeOnRandomInput)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> centre(-50.0f, 370.0f);
    std::uniform_real_distribution<float> weight(-0.2f, 1.2f);
    const float steps[] = {0.0f, 0.002f, 0.031f, 0.16f, 0.5f, 1.0f, 1.7f, 3.0f, -0.5f};
    for (int trial = 0; trial < 40; ++trial) {
        GuardedFrame a;
        a.randomise(rng);
        GuardedFrame b = a;
        const float cx = trial % 4 == 0 ? 160.0f : centre(rng);
        const float cy = trial % 4 == 0 ? 120.0f : centre(rng) * 0.75f;
        const float step = steps[trial % 9];
        const float ws = weight(rng), wi = weight(rng);
        radial_blur_plain(a.data(), cx, cy, step, ws, wi);
        radial_blur_mmx(b.data(), cx, cy, step, ws, wi);
        ASSERT_EQ(a.frame(), b.frame()) << "trial " << trial << " centre " << cx << "," << cy << " step " << step;
        ASSERT_TRUE(a.guards_intact());
        ASSERT_TRUE(b.guards_intact());
    }
}

TEST_F(FrameFilters, RadialBlurStaysInsideTheFrameForAnyArguments)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    const float values[] = {-inf, -1e30f, -400.0f, 0.0f, 0.5f, 319.9f, 1e30f, inf, nan};
    GuardedFrame f(rgb(9, 9, 9));
    for (float c : values)
        for (float step : {0.1f, 5.0f, 1e20f, inf, nan}) {
            radial_blur_plain(f.data(), c, c, step, 0.5f, 0.5f);
            radial_blur_mmx(f.data(), c, 100.0f, step, nan, inf);
        }
    EXPECT_TRUE(f.guards_intact());
}

}
