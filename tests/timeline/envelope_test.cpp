// The flash and fade envelope: the show's keys at known times, interpolation,
// the order of flash and fade, and the frame size it covers.
#include "timeline/envelope.h"

#include "support/instruction_sets.h"
#include "timeline/blenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const uint32_t sample_pixels[8] = {0x00FFFFFF, 0x00808080, 0x00000000, 0x00123456,
                                   0x00FF0000, 0x0000FF00, 0x000000FF, 0x007F3FC0};
const uint32_t guard_pixel = 0x00ABCDEF;

// The frame after a flash of level F and a fade of amount D (level 255 - D).
uint32_t enveloped(uint32_t p, int flash_level, int fade_amount)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int c = (p >> shift) & 0xFF;
        if (flash_level)
            c = c + (((255 - c) * flash_level) >> 8);
        if (fade_amount)
            c = (c * (255 - fade_amount)) >> 8;
        out |= static_cast<uint32_t>(c) << shift;
    }
    return out;
}

// A 4 x 2 frame followed by one pixel the envelope must not touch; run with
// every instruction set the processor runs.
class Envelope : public ::testing::TestWithParam<InstructionSet> {
protected:
    const KernelForms forms{GetParam()};

    std::vector<uint32_t> frame() const
    {
        std::vector<uint32_t> f(sample_pixels, sample_pixels + 8);
        f.push_back(guard_pixel);
        return f;
    }

    void expect_levels(const std::vector<uint32_t>& f, int flash_level, int fade_amount, const char* what) const
    {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(f[i], enveloped(sample_pixels[i], flash_level, fade_amount))
                << what << ": pixel " << i << " flash " << flash_level << " fade " << fade_amount;
        EXPECT_EQ(f[8], guard_pixel) << what << ": wrote past width x height";
    }
};

TEST(EnvelopeKeys, AscendingFromBlackToTheLastCut)
{
    EXPECT_EQ(envelope_keys[0].time, 0.0f);
    EXPECT_EQ(envelope_keys[0].fade, 1.0f);
    EXPECT_EQ(envelope_keys[109].time, 224.35f);
    for (int i = 1; i < 110; ++i)
        EXPECT_LT(envelope_keys[i - 1].time, envelope_keys[i].time) << "key " << i;
    for (const EnvelopeKey& k : envelope_keys) {
        EXPECT_TRUE(k.flash == 0.0f || k.flash == 1.0f) << k.time;
        EXPECT_TRUE(k.fade == 0.0f || k.fade == 1.0f) << k.time;
    }
}

struct EnvelopeCase {
    float t;
    int flash_level;  // F
    int fade_amount;  // D: the fade blender runs with level 255 - D
    int result;
    const char* what;
};

TEST_P(Envelope, ShowKeysAtKnownTimes)
{
    const EnvelopeCase cases[] = {
        {0.0f, 0, 255, 1, "key 0: the first frame is black"},
        {-0.02f, 0, 255, 1, "before the start: key 0"},
        {1.0f, 0, 127, 1, "halfway from black (level 128)"},
        {2.0f, 0, 0, 1, "exactly on key 1"},
        {3.9f, 0, 255, 1, "between two black keys"},
        {13.5f, 0, 127, 1, "halfway into black"},
        {14.5f, 0, 255, 1, "between two black keys"},
        {29.3f, 255, 0, 1, "between two white keys"},
        {195.5f, 127, 0, 1, "halfway out of a flash"},
        {224.35f, 0, 0, 1, "on the last key"},
        {224.36f, 0, 0, 0, "past the last key"},
        {266.0f, 0, 0, 0, "end of the show"},
    };
    for (const EnvelopeCase& c : cases) {
        std::vector<uint32_t> f = frame();
        EXPECT_EQ(apply_envelope(forms, f.data(), 8, envelope_keys, 110, c.t), c.result) << c.what;
        expect_levels(f, c.flash_level, c.fade_amount, c.what);
    }
}

// Flash first, then fade, each from its own interpolated level.
TEST_P(Envelope, FlashThenFadeFromInterpolatedLevels)
{
    const EnvelopeKey keys[] = {{10.0f, 0.0f, 0.0f}, {12.0f, 1.0f, 0.5f}, {13.0f, 0.0f, 0.0f}};
    struct {
        float t;
        int flash_level, fade_amount, result;
    } cases[] = {
        {5.0f, 0, 0, 1},      // before the first key: its levels
        {11.0f, 127, 63, 1},  // flash 0.5, fade 0.25
        {12.0f, 255, 127, 1},
        {12.25f, 191, 95, 1}, // flash 0.75, fade 0.375
        {13.0f, 0, 0, 1},
        {13.5f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> f = frame();
        EXPECT_EQ(apply_envelope(forms, f.data(), 8, keys, 3, c.t), c.result) << c.t;
        expect_levels(f, c.flash_level, c.fade_amount, "custom keys");
    }
    std::vector<uint32_t> f = frame();
    EXPECT_EQ(apply_envelope(forms, f.data(), 8, keys, 0, 11.0f), 0) << "no keys";
    expect_levels(f, 0, 0, "no keys");
}

INSTANTIATE_TEST_SUITE_P(EverySet, Envelope, ::testing::ValuesIn(runnable_instruction_sets()), InstructionSetName());

}
