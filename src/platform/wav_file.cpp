// 16-bit PCM WAV writer with a header kept current.
#include "platform/wav_file.h"

namespace {

// Shifting out the low byte first makes the result independent of the host's byte order: 44100
// (0xAC44) is stored as 44 AC 00 00.
void put_u32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void put_u16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// A RIFF file holds at most 4 GiB; the data chunk is capped below that.
constexpr uint64_t MAX_DATA_BYTES = 0xFFFFFFFFull - 36 - 1;

} // namespace

WavFile::~WavFile()
{
    close();
}

bool WavFile::create(const char* path, int channels, int rate)
{
    // A file still open from an earlier create is finished first, and its result is dropped.
    close();
    file_ = std::fopen(path, "wb");
    if (file_ == nullptr)
        return false;
    channels_ = channels;
    rate_ = rate;
    data_bytes_ = 0;
    bytes_since_header_ = 0;
    failed_ = false;
    if (!write_header()) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

void WavFile::set_rate(int rate)
{
    // Once samples are counted the rate is fixed; a rate set before then reaches the file with the
    // next write_header.
    if (data_bytes_ == 0)
        rate_ = rate;
}

// Rewrites all 44 bytes from the current fields, then returns to the end of the file so that the
// next samples are appended.
bool WavFile::write_header()
{
    uint8_t h[44];
    uint32_t data = static_cast<uint32_t>(data_bytes_);
    uint32_t block_align = static_cast<uint32_t>(channels_) * 2;
    h[0] = 'R'; h[1] = 'I'; h[2] = 'F'; h[3] = 'F';
    // The RIFF size leaves out the first 8 bytes: 36 more of header, plus the samples.
    put_u32(h + 4, 36 + data);
    h[8] = 'W'; h[9] = 'A'; h[10] = 'V'; h[11] = 'E';
    h[12] = 'f'; h[13] = 'm'; h[14] = 't'; h[15] = ' ';
    put_u32(h + 16, 16);
    put_u16(h + 20, 1);
    put_u16(h + 22, static_cast<uint16_t>(channels_));
    put_u32(h + 24, static_cast<uint32_t>(rate_));
    put_u32(h + 28, static_cast<uint32_t>(rate_) * block_align);
    put_u16(h + 32, static_cast<uint16_t>(block_align));
    put_u16(h + 34, 16);
    h[36] = 'd'; h[37] = 'a'; h[38] = 't'; h[39] = 'a';
    put_u32(h + 40, data);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h)
        return false;
    if (std::fseek(file_, 0, SEEK_END) != 0)
        return false;
    bytes_since_header_ = 0;
    // Flushing pushes the samples and header out of the stdio buffer, so they survive a run that
    // is killed.
    return std::fflush(file_) == 0;
}

bool WavFile::write_frames(const int16_t* frames, int count)
{
    if (file_ == nullptr || failed_ || count <= 0)
        return !failed_;
    size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(channels_) * 2;
    // Checked before writing, so a call that would pass the cap adds nothing and the 32-bit sizes
    // cannot wrap.
    if (data_bytes_ + bytes > MAX_DATA_BYTES) {
        failed_ = true;
        return false;
    }
    // Samples are little-endian in the file.
    uint8_t out[4096];
    size_t values = bytes / 2;
    size_t done = 0;
    while (done < values) {
        // The buffer holds 2048 samples, so 5000 go out as 2048, 2048 and 904.
        size_t n = values - done < sizeof out / 2 ? values - done : sizeof out / 2;
        for (size_t i = 0; i < n; ++i)
            put_u16(out + 2 * i, static_cast<uint16_t>(frames[done + i]));
        if (std::fwrite(out, 1, 2 * n, file_) != 2 * n) {
            failed_ = true;
            return false;
        }
        done += n;
    }
    // Counted only after the whole call succeeds.
    data_bytes_ += bytes;
    bytes_since_header_ += bytes;
    // Keep the header current about once a second of CD-rate audio, so a run
    // that ends without closing still leaves a readable file.
    if (bytes_since_header_ >= 176400 && !write_header())
        failed_ = true;
    return !failed_;
}

bool WavFile::close()
{
    if (file_ == nullptr)
        return true;
    // After a failure the header is not patched again, but the file is still closed.
    bool ok = !failed_ && write_header();
    if (std::fclose(file_) != 0)
        ok = false;
    // Makes a second close, such as the destructor's, do nothing.
    file_ = nullptr;
    return ok;
}
