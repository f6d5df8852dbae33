// The generator's soundtrack steps: synthesise and encode "music\elt56.mp3",
// then decode it as the program will and check what the show relies on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/output.h"
#include "datagen/soundtrack/meters.h"
#include "datagen/soundtrack/mixer.h"
#include "datagen/soundtrack/mp3.h"
#include "datagen/soundtrack/score.h"
#include "engine/data_path.h"

namespace soundtrack {

namespace {

const char* const kMusicFile = "music\\elt56.mp3";

// LAME's quality 5 keeps the whole step to a few seconds on a slow machine;
// at 192 kbit/s the better psychoacoustics of lower settings are not audible.
const Mp3Settings kSettings = {192, 5};

// What the decoded file must meet: peaks, loudness, and how close each
// accent lands on its key.
constexpr double kFileCeilingDb = -1.0;
constexpr double kLoudnessRange[2] = {-14.0, -10.0};
constexpr double kAccentTolerance = 0.010;

bool generate(const GeneratorContext& context)
{
    Score score = compose_score(TempoMap::for_show());
    std::vector<float> pcm = render_song(score, kSongSamples);
    std::vector<uint8_t> mp3;
    std::string error;
    if (!encode_mp3(pcm, kSettings, mp3, error)) {
        std::printf("datagen: %s: %s\n", kMusicFile, error.c_str());
        return false;
    }
    return write_output(context, kMusicFile, mp3);
}

double to_db(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9));
}

// RMS of both channels over [from, to) seconds, relative to full scale.
double rms_db(const DecodedAudio& audio, double from, double to)
{
    size_t first = static_cast<size_t>(from * audio.rate) * 2;
    size_t last = std::min(audio.samples.size(), static_cast<size_t>(to * audio.rate) * 2);
    double sum = 0.0;
    for (size_t i = first; i < last; ++i)
        sum += static_cast<double>(audio.samples[i]) * audio.samples[i];
    return to_db(std::sqrt(sum / std::max<size_t>(1, last - first)) / 32768.0);
}

// Level of the low end (below about 150 Hz) over [from, to) seconds: where
// kick and bass start, it jumps.
double low_db(const DecodedAudio& audio, double from, double to)
{
    size_t first = static_cast<size_t>(from * audio.rate);
    size_t last = std::min(audio.samples.size() / 2, static_cast<size_t>(to * audio.rate));
    // Settle the filter from a little before the window.
    size_t warm = first > 4410 ? first - 4410 : 0;
    const double k = 1.0 - std::exp(-2.0 * 3.14159265358979 * 150.0 / audio.rate);
    double a = 0.0, b = 0.0, sum = 0.0;
    for (size_t i = warm; i < last; ++i) {
        double mono = (audio.samples[2 * i] + audio.samples[2 * i + 1]) * 0.5;
        a += k * (mono - a);
        b += k * (a - b);
        if (i >= first)
            sum += b * b;
    }
    return to_db(std::sqrt(sum / std::max<size_t>(1, last - first)) / 32768.0);
}

// Every white flash and every fade to black of the envelope has the
// strongest onset of the half beat around it within kAccentTolerance of its
// key. Returns the offsets (seconds) in anchor order.
std::vector<double> accent_offsets(const std::vector<float>& stereo, const TempoMap& tempo)
{
    std::vector<double> offsets;
    for (const Anchor& a : tempo.anchors()) {
        Onset onset = strongest_onset(stereo, kRate, a.seconds - kNominalBeat / 2, a.seconds + kNominalBeat / 2);
        offsets.push_back(onset.seconds - a.seconds);
    }
    return offsets;
}

bool check(const GeneratorContext&)
{
    const std::string path = data_path(kMusicFile);
    DecodedAudio audio;
    std::string error;
    if (!decode_mp3(path, audio, error)) {
        std::printf("datagen: %s\n", error.c_str());
        return false;
    }
    bool ok = true;
    auto fail = [&](const std::string& what) {
        std::printf("datagen: %s: %s\n", kMusicFile, what.c_str());
        ok = false;
    };
    if (audio.rate != 44100 || audio.channels != 2) {
        fail("decodes as " + std::to_string(audio.rate) + " Hz, " + std::to_string(audio.channels) +
             " channels; the show expects 44100 Hz stereo");
        return false;
    }
    // The last frame is padded: allow one frame and the codec delay.
    const long frames = static_cast<long>(audio.samples.size() / 2);
    const long expected = static_cast<long>(kSongSamples);
    if (std::labs(frames - expected) > 1152 + kCodecDelay)
        fail("decodes to " + std::to_string(frames / 44100.0) + " s instead of 266 s");

    std::vector<float> stereo(audio.samples.size());
    for (size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = static_cast<float>(audio.samples[i] / 32768.0);

    const double peak = to_db(true_peak(stereo));
    if (peak > kFileCeilingDb)
        fail("true peak " + std::to_string(peak) + " dBTP is over the ceiling of " + std::to_string(kFileCeilingDb));
    const double loudness = integrated_loudness(stereo, kRate);
    if (loudness < kLoudnessRange[0] || loudness > kLoudnessRange[1])
        fail("integrated loudness " + std::to_string(loudness) + " LUFS is outside " +
             std::to_string(kLoudnessRange[0]) + " to " + std::to_string(kLoudnessRange[1]));

    // No dropouts between the opening swell and the fade.
    for (double t = 2.0; t + 4.5 <= 257.0; t += 4.5) {
        double level = rms_db(audio, t, t + 4.5);
        if (level < -36.0)
            fail("nearly silent at " + std::to_string(t) + " s (" + std::to_string(level) + " dBFS)");
    }
    if (rms_db(audio, 265.6, kSongSeconds) > -60.0)
        fail("has not faded out by 266 s");

    const Score score = compose_score(TempoMap::for_show());
    // The drops: silence in the low end just before, kick and bass from the
    // drop on.
    for (double beat : score.drops) {
        double drop = score.tempo.seconds(beat);
        double before = low_db(audio, drop - 0.2, drop - 0.02);
        double after = low_db(audio, drop + 0.005, drop + 0.2);
        if (after - before < 12.0)
            fail("no drop at " + std::to_string(drop) + " s (low end " + std::to_string(before) + " -> " +
                 std::to_string(after) + " dB)");
    }
    // The stops: the beat falls silent for a beat.
    for (double beat : score.stops) {
        double stop = score.tempo.seconds(beat);
        double before = low_db(audio, stop - 0.45, stop - 0.02);
        double during = low_db(audio, stop + 0.12, stop + 0.43);
        if (before - during < 12.0)
            fail("the beat does not stop at " + std::to_string(stop) + " s (low end " + std::to_string(before) +
                 " -> " + std::to_string(during) + " dB)");
    }

    const std::vector<double> offsets = accent_offsets(stereo, score.tempo);
    double worst = 0.0;
    std::string listing;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const Anchor& a = score.tempo.anchors()[i];
        char item[64];
        std::snprintf(item, sizeof item, " %s%.2f:%+.1f", a.kind == AnchorKind::Flash ? "F" : "B", a.seconds,
                      offsets[i] * 1000.0);
        listing += item;
        worst = std::max(worst, std::abs(offsets[i]));
        if (std::abs(offsets[i]) > kAccentTolerance)
            fail(std::string(a.kind == AnchorKind::Flash ? "the flash" : "the fade to black") + " at " +
                 std::to_string(a.seconds) + " s has its strongest onset " + std::to_string(offsets[i] * 1000.0) +
                 " ms off");
    }
    if (ok) {
        std::printf("datagen: %s: %.2f s, true peak %.2f dBTP, %.1f LUFS, tempo bent %.1f %% at worst\n", kMusicFile,
                    frames / 44100.0, peak, loudness, score.tempo.worst_bend() * 100.0);
        std::printf("datagen: %s: %zu accents within %.1f ms (ms off, F flash, B black):%s\n", kMusicFile,
                    offsets.size(), worst * 1000.0, listing.c_str());
    }
    return ok;
}

const Step generate_step("soundtrack", 80, false, generate);
const Step check_step("soundtrack-check", 80, true, check);

} // namespace

} // namespace soundtrack
