// The software mixer's resampling: tones mixed to a stream at another rate
// keep their level and leave no alias behind; buffers at the stream's rate are
// copied sample for sample.
#include "platform/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sound_resampler.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;

// A looping 16-bit buffer of one second holding a whole number of periods.
SoundDeviceBuffer* tone_buffer(int rate, double hz, double amplitude)
{
    SoundDeviceBuffer* b = mixer_create_buffer(2 * rate, rate, 16, 0);
    for (int i = 0; i < rate; ++i) {
        auto v = static_cast<int16_t>(std::lrint(amplitude * std::sin(TWO_PI * hz * i / rate)));
        std::memcpy(b->data.data() + 2 * i, &v, 2);
    }
    b->looping = true;
    b->playing = true;
    return b;
}

struct ToneFit {
    double level_db;      // the tone's amplitude against the input's
    double residue_db;    // what is left once the tone is taken out, against the tone
};

// Fits the tone at its known frequency to `frames` left samples of the
// stream by least squares; the rest is every alias, image and noise together.
ToneFit fit_tone(const std::vector<int16_t>& stream, int frames, int rate, double hz, double amplitude)
{
    double c = 0.0, s = 0.0;
    for (int i = 0; i < frames; ++i) {
        c += stream[2 * i] * std::cos(TWO_PI * hz * i / rate);
        s += stream[2 * i] * std::sin(TWO_PI * hz * i / rate);
    }
    c *= 2.0 / frames;
    s *= 2.0 / frames;
    double rest = 0.0;
    for (int i = 0; i < frames; ++i) {
        double fitted = c * std::cos(TWO_PI * hz * i / rate) + s * std::sin(TWO_PI * hz * i / rate);
        rest += (stream[2 * i] - fitted) * (stream[2 * i] - fitted);
    }
    double level = std::hypot(c, s);
    double rest_rms = std::sqrt(rest / frames);
    return {20.0 * std::log10(level / amplitude), 20.0 * std::log10(rest_rms / (level / std::sqrt(2.0)))};
}

TEST(SoundMixer, TonesAtOtherRatesKeepTheirLevelWithoutAliases)
{
    struct Case {
        int buffer_rate, stream_rate;
        double hz;
    };
    // The music at 44.1 kHz on a 48 kHz card, the half- and quarter-rate
    // decoding options on the same card, a faster buffer on a slower card.
    const Case cases[] = {{44100, 48000, 12000.0}, {22050, 48000, 6000.0}, {11025, 48000, 3000.0},
                          {44100, 48000, 1000.0},  {48000, 44100, 12000.0}, {44100, 22050, 6000.0}};
    for (const Case& c : cases) {
        mixer_release_all();
        const double amplitude = 16000.0;
        tone_buffer(c.buffer_rate, c.hz, amplitude);
        std::vector<int16_t> stream(2 * static_cast<size_t>(c.stream_rate));
        mixer_mix(stream.data(), c.stream_rate, c.stream_rate);
        ToneFit fit = fit_tone(stream, c.stream_rate, c.stream_rate, c.hz, amplitude);
        EXPECT_LT(std::abs(fit.level_db), 0.5) << c.buffer_rate << " -> " << c.stream_rate << " at " << c.hz;
        EXPECT_LT(fit.residue_db, -60.0) << c.buffer_rate << " -> " << c.stream_rate << " at " << c.hz;
    }
    mixer_release_all();
}

TEST(SoundMixer, BuffersAtTheStreamsRateAreCopiedExactly)
{
    mixer_release_all();
    SoundDeviceBuffer* b = mixer_create_buffer(2 * 1000, 44100, 16, 0);
    for (int i = 0; i < 1000; ++i) {
        auto v = static_cast<int16_t>((i * 7919) % 65536 - 32768);
        std::memcpy(b->data.data() + 2 * i, &v, 2);
    }
    b->looping = true;
    b->playing = true;
    std::vector<int16_t> stream(2 * 2500);
    mixer_mix(stream.data(), 2500, 44100);
    for (int i = 0; i < 2500; ++i) {
        int16_t v;
        std::memcpy(&v, b->data.data() + 2 * (i % 1000), 2);
        ASSERT_EQ(stream[2 * i], v) << i;
        ASSERT_EQ(stream[2 * i + 1], v) << i;
    }
    EXPECT_EQ(b->position, uint64_t{500} << 32);
    mixer_release_all();
}

TEST(SoundMixer, ResampledBufferAdvancesByItsOwnRate)
{
    // 3 s of stream at 48 kHz plays 3 s of a 22.05 kHz buffer: its cursor
    // goes round a one-second loop three times, to within a sample.
    mixer_release_all();
    SoundDeviceBuffer* b = tone_buffer(22050, 441.0, 1000.0);
    std::vector<int16_t> stream(2 * 48000);
    for (int second = 0; second < 3; ++second)
        mixer_mix(stream.data(), 48000, 48000);
    double cursor = static_cast<double>(b->position) / 4294967296.0;
    EXPECT_LT(std::min(cursor, 22050.0 - cursor), 1.0) << cursor;
    mixer_release_all();
}

TEST(SoundMixer, ResampleKernelPassesASteadyLevelAtEveryPhase)
{
    for (auto [from, to] : {std::pair{44100, 48000}, std::pair{48000, 22050}, std::pair{48000, 44100}}) {
        ResampleKernel k = make_resample_kernel(from, to);
        ASSERT_EQ(k.taps % 4, 0);
        EXPECT_GE(k.taps, RESAMPLE_TAPS);
        std::vector<float> ones(static_cast<size_t>(k.taps), 1000.0f);
        for (uint32_t fraction : {0u, 0x00800000u, 0x40000000u, 0x80000000u, 0xFFFFFFFFu})
            EXPECT_NEAR(k.apply(ones.data(), fraction), 1000.0f, 0.01f) << from << " -> " << to << " at " << fraction;
    }
}

TEST(SoundMixer, ResampleKernelFastFormMatchesThePlainOne)
{
    for (auto [from, to] : {std::pair{44100, 48000}, std::pair{48000, 22050}}) {
        ResampleKernel k = make_resample_kernel(from, to);
        std::vector<float> window(static_cast<size_t>(k.taps));
        uint32_t state = 12345u;
        auto next = [&state] { return state = state * 1664525u + 1013904223u; };
        for (int round = 0; round < 2000; ++round) {
            for (float& w : window)
                w = static_cast<float>(static_cast<int32_t>(next()) >> 16);
            uint32_t fraction = next();
            float plain = k.apply_plain(window.data(), fraction);
            float fast = k.apply_sse2(window.data(), fraction);
            ASSERT_EQ(std::memcmp(&plain, &fast, sizeof plain), 0) << from << " -> " << to << " round " << round;
        }
    }
}

} // namespace
