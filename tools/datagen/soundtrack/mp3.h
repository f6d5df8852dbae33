// MPEG layer III in and out for the soundtrack: encoding with LAME, and
// decoding with mpg123 (as the program plays it) for the checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundtrack {

struct Mp3Settings {
    int bitrate = 192;   // kbit/s, constant
    int quality = 5;     // LAME's algorithm quality, 0 (best, slowest) to 9
};

// Samples that a decoder outputs before the first encoded sample: LAME's
// encoder delay (576) and the layer III decoder's synthesis delay (529).
constexpr int kCodecDelay = 576 + 529;

// Encodes interleaved stereo floats (+-1) at 44.1 kHz as joint stereo CBR,
// without tags. The input is shifted by kCodecDelay so that decoded sample n
// is input sample n. Returns false with a message in `error` on failure.
bool encode_mp3(const std::vector<float>& pcm, const Mp3Settings& settings, std::vector<uint8_t>& mp3,
                std::string& error);

struct DecodedAudio {
    long rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;   // interleaved
};

// Decodes a whole file with mpg123 as signed 16-bit PCM, every frame kept
// (no gapless trimming). Returns false with a message on failure.
bool decode_mp3(const std::string& path, DecodedAudio& audio, std::string& error);

} // namespace soundtrack
