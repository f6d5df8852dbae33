// Test soundtracks made at test time: a generated signal encoded by the
// system's MP3 encoder, decoded for reference by the command-line decoder,
// and reading back the WAV files the headless sound device writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// True when both the encoder (lame) and the reference decoder (mpg123) can be run.
bool mp3_tools_available();

// A private scratch directory for this test process, removed at exit.
const std::string& sound_scratch_dir();

// Encodes `seconds` of a generated stereo (or mono) signal at 44100 Hz with
// the given extra encoder options; cached per argument set. Returns the path
// of the MP3 file, or "" if the encoder failed.
std::string make_test_mp3(double seconds, int channels, const std::string& encoder_options);

// Interleaved 16-bit PCM from the reference decoder, the mpg123 player built
// with the program's libmpg123, run as "mpg123 -q -s OPTIONS FILE"; empty if
// it failed.
std::vector<int16_t> reference_decode(const std::string& mp3, const std::string& options);

std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

struct WavData {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;   // interleaved
};
// Reads a 16-bit PCM WAV file as far as its header says; channels 0 when
// it is not one or the header claims more than the file holds.
WavData read_wav(const std::string& path);
