// Writing 16-bit PCM WAV files whose header always matches what has been
// written so far: sizes are patched in as the file grows and at the close.
#pragma once
#include <cstdint>
#include <cstdio>

class WavFile {
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Creates the file with an empty data chunk. False if it cannot be written.
    bool create(const char* path, int channels, int rate);
    bool is_open() const { return file_ != nullptr; }
    // The rate can still change until the first sample is written.
    void set_rate(int rate);
    // Appends interleaved 16-bit frames. False once a write has failed.
    bool write_frames(const int16_t* frames, int count);
    // Patches the header and closes; false if anything failed on the way.
    bool close();

private:
    bool write_header();

    std::FILE* file_ = nullptr;
    int channels_ = 2;
    int rate_ = 44100;
    uint64_t data_bytes_ = 0;
    uint64_t bytes_since_header_ = 0;
    bool failed_ = false;
};
