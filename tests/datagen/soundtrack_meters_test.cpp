// The soundtrack's meters on signals whose answers are known: the K-weighting
// and gating of loudness, true peaks between samples, onset times, and the
// limiter holding a true-peak ceiling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datagen/output.h"
#include "datagen/soundtrack/meters.h"
#include "datagen/soundtrack/mixer.h"

using namespace soundtrack;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A tone faded in and out over 10 ms (a sudden start would overshoot
// between samples like any step).
std::vector<float> sine(double seconds, double hz, double left, double right, double phase = 0.0)
{
    size_t frames = static_cast<size_t>(seconds * 44100.0);
    const double fade = 441.0;
    std::vector<float> out(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        double edge = std::min(1.0, std::min(i, frames - 1 - i) / fade);
        double v = std::sin(kTwoPi * hz * i / 44100.0 + phase) * edge;
        out[2 * i] = static_cast<float>(left * v);
        out[2 * i + 1] = static_cast<float>(right * v);
    }
    return out;
}

std::vector<float> joined(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

double db(double x)
{
    return 20.0 * std::log10(x);
}

TEST(SoundtrackMeters, KWeightingAt48kHzIsTheStandardsFilter)
{
    Biquad shelf, high_pass;
    k_weighting(48000.0, shelf, high_pass);
    EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-8);
    EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-8);
    EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-8);
    EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-8);
    EXPECT_NEAR(shelf.a2, 0.73248077421585, 1e-8);
    EXPECT_NEAR(high_pass.a1, -1.99004745483398, 1e-8);
    EXPECT_NEAR(high_pass.a2, 0.99007225036621, 1e-8);
}

TEST(SoundtrackMeters, LoudnessOfTonesAndGating)
{
    struct Case {
        const char* what;
        std::vector<float> signal;
        double lufs;
    };
    const Case cases[] = {
        // A full-scale 997 Hz tone in one channel reads -3.01 LUFS.
        {"left only", sine(5.0, 997.0, 1.0, 0.0), -3.01},
        {"both at half", sine(5.0, 997.0, 0.5, 0.5), -6.02},
        // Silence is below the absolute gate, a part 20 dB down below the
        // relative one: only the three blocks straddling the change count,
        // in part (47 whole blocks and 0.75 + 0.5 + 0.25 of one).
        {"then silence", joined(sine(5.0, 997.0, 0.5, 0.5), sine(5.0, 997.0, 0.0, 0.0)),
         -6.02 + 10.0 * std::log10(48.5 / 50.0)},
        {"then 20 dB down", joined(sine(5.0, 997.0, 0.5, 0.5), sine(5.0, 997.0, 0.05, 0.05)),
         -6.02 + 10.0 * std::log10(48.5 / 50.0)},
        // 6 dB down is inside both gates: the mean power of the two halves.
        {"then 6 dB down", joined(sine(5.0, 997.0, 0.5, 0.5), sine(5.0, 997.0, 0.25, 0.25)), -6.02 + 10.0 * std::log10(0.625)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(integrated_loudness(c.signal, 44100.0), c.lufs, 0.05) << c.what;
    EXPECT_LE(integrated_loudness(sine(2.0, 997.0, 0.0, 0.0), 44100.0), -70.0);
}

TEST(SoundtrackMeters, TruePeakFindsPeaksBetweenSamples)
{
    // A quarter of the sample rate at 45 degrees: every sample is at 0.707
    // of the amplitude, the peaks fall halfway between them.
    std::vector<float> quarter = sine(1.0, 11025.0, 0.5, 0.5, kTwoPi / 8.0);
    float sample_peak = 0.0f;
    for (float v : quarter)
        sample_peak = std::max(sample_peak, std::abs(v));
    EXPECT_NEAR(db(sample_peak / 0.5), -3.01, 0.01);
    EXPECT_NEAR(db(true_peak(quarter) / 0.5), 0.0, 0.1);
    // Tones across the band at odd phases read their amplitude within 0.2 dB.
    for (double hz : {100.0, 997.0, 5000.0, 9000.0, 13000.0, 16000.0}) {
        std::vector<float> tone = sine(0.5, hz, 0.3, 0.8, 1.234);
        EXPECT_NEAR(db(true_peak(tone) / 0.8), 0.0, 0.2) << hz;
    }
}

// Decaying noise bursts (a hit) over quiet noise, at times between the
// analysis hops.
std::vector<float> hits(const std::vector<std::pair<double, double>>& at, double seconds)
{
    Random random(7);
    size_t frames = static_cast<size_t>(seconds * 44100.0);
    std::vector<float> out(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
        double v = 0.01 * (random.uniform() * 2.0 - 1.0);
        for (auto [time, level] : at) {
            double t = i / 44100.0 - time;
            if (t >= 0.0)
                v += level * (random.uniform() * 2.0 - 1.0) * std::exp(-t / 0.05);
        }
        out[2 * i] = out[2 * i + 1] = static_cast<float>(v);
    }
    return out;
}

TEST(SoundtrackMeters, OnsetsAreTimedWithinTwoMilliseconds)
{
    for (double offset : {0.0, 0.0029, 0.0058, 0.0087, 0.0101}) {
        double time = 1.0 + offset;
        std::vector<float> signal = hits({{time, 0.5}}, 2.0);
        Onset onset = strongest_onset(signal, 44100.0, time - 0.225, time + 0.225);
        EXPECT_NEAR(onset.seconds, time, 0.002) << offset;
    }
    // Of two hits in the window, the louder one.
    std::vector<float> two = hits({{0.9, 0.2}, {1.1, 0.6}}, 2.0);
    EXPECT_NEAR(strongest_onset(two, 44100.0, 0.8, 1.2).seconds, 1.1, 0.002);
    two = hits({{0.9, 0.6}, {1.1, 0.2}}, 2.0);
    EXPECT_NEAR(strongest_onset(two, 44100.0, 0.8, 1.2).seconds, 0.9, 0.002);
}

TEST(SoundtrackMeters, LimiterHoldsTheTruePeakCeiling)
{
    // Quarter-rate bursts whose peaks lie between samples, over a tone.
    std::vector<float> signal = sine(2.0, 220.0, 0.4, 0.4);
    std::vector<float> burst = sine(0.05, 11025.0, 1.5, -1.5, kTwoPi / 8.0);
    for (double at : {0.3, 0.9, 1.5})
        for (size_t i = 0; i < burst.size(); ++i)
            signal[static_cast<size_t>(at * 44100.0) * 2 + i] += burst[i];
    const double ceiling = 0.8;
    limit_true_peak(signal, ceiling);
    EXPECT_LE(true_peak(signal), ceiling);
    EXPECT_GT(true_peak(signal), ceiling * 0.97);
    // Before the first burst's look-ahead the tone passes untouched.
    for (size_t i = 4410; i < 8820; i += 37)
        ASSERT_NEAR(signal[2 * i], 0.4 * std::sin(kTwoPi * 220.0 * i / 44100.0), 0.4 * 0.001) << i;
}

} // namespace
