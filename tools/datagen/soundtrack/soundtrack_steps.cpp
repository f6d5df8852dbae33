// The generator's soundtrack steps: synthesise and encode "music\elt56.mp3",
// then decode it as the program will and check what the show relies on.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datagen/output.h"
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

bool generate(const GeneratorContext& context)
{
    Score score = compose_score();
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

    int peak = 0;
    for (int16_t s : audio.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    if (peak >= 32767)
        fail("clips (peak at full scale)");

    const double overall = rms_db(audio, 0.0, kSongSeconds);
    if (overall < -22.0 || overall > -8.0)
        fail("overall level " + std::to_string(overall) + " dBFS RMS is outside -22 to -8");
    // No dropouts between the opening swell and the fade.
    for (double t = 2.0; t + 4.5 <= 257.0; t += 4.5) {
        double level = rms_db(audio, t, t + 4.5);
        if (level < -36.0)
            fail("nearly silent at " + std::to_string(t) + " s (" + std::to_string(level) + " dBFS)");
    }
    if (rms_db(audio, 265.6, kSongSeconds) > -60.0)
        fail("has not faded out by 266 s");

    // The drops land on the script's white flashes: silence in the low end
    // on the beat before, kick and bass from the flash on.
    for (double drop : {29.25, 180.45, 194.85}) {
        double before = low_db(audio, drop - 0.2, drop - 0.02);
        double after = low_db(audio, drop + 0.005, drop + 0.2);
        if (after - before < 12.0)
            fail("no drop at " + std::to_string(drop) + " s (low end " + std::to_string(before) + " -> " +
                 std::to_string(after) + " dB)");
    }
    // Where the picture blinks to black (80 s, 99 s, 224 s) the beat stops
    // for one beat.
    for (double stop : {79.65, 99.0, 223.65}) {
        double before = low_db(audio, stop - 0.45, stop - 0.02);
        double during = low_db(audio, stop + 0.12, stop + 0.43);
        if (before - during < 12.0)
            fail("the beat does not stop at " + std::to_string(stop) + " s (low end " + std::to_string(before) +
                 " -> " + std::to_string(during) + " dB)");
    }
    if (ok)
        std::printf("datagen: %s: %.2f s, peak %.2f dBFS, %.1f dBFS RMS\n", kMusicFile, frames / 44100.0,
                    to_db(peak / 32768.0), overall);
    return ok;
}

const Step generate_step("soundtrack", 80, false, generate);
const Step check_step("soundtrack-check", 80, true, check);

} // namespace

} // namespace soundtrack
