// The decoding service: libmpg123 reads the in-memory image through our own
// reader, delivers both channels as signed 16-bit PCM (gapless, as its command
// line decoder does), and we turn that into the block the streaming expects.
#include "music/decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/data_path.h"
#include "music/music.h"

namespace {

// A start this many frames or more in is reached by opening the stream a few
// frames before it instead of decoding from the start (see open_near_start).
// The frames decoded before the start must refill the bit reservoir (at most
// 511 bytes: five frames at the lowest rate) and the filters' memory (one
// frame); those before them cannot change a sample after the start.
constexpr int64_t WARM_UP_FRAMES = 8;
// The synthesis filter steps a ring of 16 positions once per 32 samples: 36
// steps, 4 positions, per MPEG-1 frame of 1152 samples. Its rounding depends
// on the position, so a stream opened at a frame number that is a multiple of
// 4 gives the samples of a decode from the start, bit for bit.
constexpr int64_t SYNTH_PHASE_FRAMES = 4;
constexpr long MPEG1_LAYER3_SAMPLES = 1152;
// Grow the frame index by this many entries at a time, so that it holds
// every frame's place.
constexpr long FRAME_INDEX_STEP = -1000;

mpg123_handle* handle = nullptr;
bool stream_open = false;
int down_sampling_used = 0;
bool format_pending = false;
int eight_bit_output = 0;

uint8_t* image = nullptr;
size_t image_size = 0;
size_t image_position = 0;
size_t stream_base = 0;         // where the MPEG data starts in the image

uint8_t* pcm_block = nullptr;
int fill = 0;
int output_rate = 0;
long frames_read = 0;

float start_seconds = 0.0f;
bool start_pending = false;
int64_t skip_bytes = 0;
int64_t stream_first_sample = 0;   // samples of the soundtrack before the opened stream

// Where each frame of the loaded image starts, for opening the stream near a
// start point; read once per image. Only for MPEG-1 layer III streams with no
// gapless trimming (no encoder delay given): elsewhere the samples after such
// an opening are not a continuous decode's, and a start decodes from the
// beginning.
struct FrameIndex {
    bool read = false;
    bool usable = false;
    long rate = 0;
    std::vector<int64_t> offsets;   // from the start of the MPEG data
};
FrameIndex frame_index;

std::vector<uint8_t> eight_bit_frame;
PcmSink sink = nullptr;

// The library's view of the image starts at stream_base.
mpg123_ssize_t read_image(void*, void* destination, size_t bytes)
{
    return static_cast<mpg123_ssize_t>(music_read(destination, 1, bytes));
}

off_t seek_image(void*, off_t offset, int whence)
{
    off_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<off_t>(image_position - stream_base);
    else if (whence == SEEK_END)
        base = static_cast<off_t>(image_size - stream_base);
    else if (whence != SEEK_SET)
        return -1;
    off_t target = base + offset;
    if (target < 0 || static_cast<size_t>(target) > image_size - stream_base)
        return -1;
    image_position = stream_base + static_cast<size_t>(target);
    return target;
}

uint32_t read_u32_le(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Offset of the data chunk's contents when the image is a RIFF wave file,
// else 0.
size_t riff_data_offset()
{
    if (image_size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return 0;
    size_t at = 12;
    while (at + 8 <= image_size) {
        uint32_t size = read_u32_le(image + at + 4);
        if (std::memcmp(image + at, "data", 4) == 0)
            return at + 8;
        uint64_t next = static_cast<uint64_t>(at) + 8 + size + (size & 1);
        if (next > image_size)
            break;
        at = static_cast<size_t>(next);
    }
    return 0;
}

void pass_on(const uint8_t* block, int count)
{
    if (sink != nullptr)
        sink(block, count);
    else
        write_pcm_block(block, count);
}

// Adds decoded PCM to the block, dropping what lies before the start point
// and passing on every full flush the moment it is complete.
void append_pcm(const uint8_t* pcm, size_t bytes)
{
    if (skip_bytes > 0) {
        size_t skipped = static_cast<uint64_t>(skip_bytes) < bytes ? static_cast<size_t>(skip_bytes) : bytes;
        skip_bytes -= static_cast<int64_t>(skipped);
        pcm += skipped;
        bytes -= skipped;
    }
    while (bytes > 0) {
        size_t room = static_cast<size_t>(PCM_FLUSH_BYTES - fill);
        size_t n = bytes < room ? bytes : room;
        std::memcpy(pcm_block + fill, pcm, n);
        fill += static_cast<int>(n);
        pcm += n;
        bytes -= n;
        if (fill >= PCM_FLUSH_BYTES) {
            pass_on(pcm_block, PCM_FLUSH_BYTES);
            fill -= PCM_FLUSH_BYTES;
        }
    }
}

} // namespace

int decoder_init(int forced_mode, int down_sampling, int eight_bit, int output_format)
{
    if (forced_mode < -1 || forced_mode > 1 || down_sampling < 0 || down_sampling > 2)
        return 0;
    if (eight_bit == 0 && output_format != 1)
        return 0;
    if (eight_bit == 1 && output_format != 2 && output_format != 4 && output_format != 8 && output_format != 16)
        return 0;
    if (eight_bit != 0 && eight_bit != 1)
        return 0;

    static bool library_ready = false;
    if (!library_ready) {
        if (mpg123_init() != MPG123_OK)
            return 0;
        library_ready = true;
    }
    if (handle != nullptr) {
        if (stream_open)
            mpg123_close(handle);
        mpg123_delete(handle);
        handle = nullptr;
        stream_open = false;
    }
    int error = MPG123_OK;
    // The portable decoder on every machine: the processor-specific ones
    // (AVX, SSE) round differently from it and from each other, and the
    // browser's build has only this one. So the sound is the same bytes everywhere.
    handle = mpg123_new(MP3_DECODER_NAME, &error);
    if (handle == nullptr)
        return 0;
    long flags = MPG123_FORCE_STEREO | MPG123_QUIET | MPG123_NO_RESYNC | MPG123_GAPLESS;
    if (forced_mode == 0)
        flags |= MPG123_MONO_LEFT;
    else if (forced_mode == 1)
        flags |= MPG123_MONO_RIGHT;
    bool ok = mpg123_param(handle, MPG123_ADD_FLAGS, flags, 0.0) == MPG123_OK &&
              mpg123_param(handle, MPG123_DOWN_SAMPLE, down_sampling, 0.0) == MPG123_OK &&
              mpg123_param(handle, MPG123_INDEX_SIZE, FRAME_INDEX_STEP, 0.0) == MPG123_OK &&
              mpg123_format_none(handle) == MPG123_OK &&
              mpg123_replace_reader_handle(handle, read_image, seek_image, nullptr) == MPG123_OK;
    // The library always synthesises 16-bit samples here; 8-bit output is
    // taken from them.
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; ok && i < rate_count; ++i) {
        for (int shift = 0; shift <= 2; ++shift)
            mpg123_format(handle, rates[i] >> shift, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (!ok) {
        mpg123_delete(handle);
        handle = nullptr;
        return 0;
    }
    if (pcm_block == nullptr) {
        pcm_block = static_cast<uint8_t*>(std::malloc(PCM_BLOCK_BYTES));
        if (pcm_block == nullptr) {
            mpg123_delete(handle);
            handle = nullptr;
            return 0;
        }
    }
    eight_bit_output = eight_bit;
    down_sampling_used = down_sampling;
    fill = 0;
    output_rate = 0;
    frames_read = 0;
    return 1;
}

uint8_t* music_load(const char* file_name)
{
    music_unload();
    std::FILE* file = open_data_file(file_name, "rb");
    if (file == nullptr)
        return nullptr;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    auto* data = static_cast<uint8_t*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
    if (data == nullptr || std::fread(data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
        std::free(data);
        std::fclose(file);
        return nullptr;
    }
    std::fclose(file);
    image = data;
    image_size = static_cast<size_t>(size);
    image_position = 0;
    stream_base = 0;
    return image;
}

void music_unload()
{
    // The library may still hold the stream; it must let go before the image does.
    if (handle != nullptr && stream_open) {
        mpg123_close(handle);
        stream_open = false;
    }
    std::free(image);
    image = nullptr;
    image_size = 0;
    image_position = 0;
    stream_base = 0;
    frame_index = FrameIndex{};
}

size_t music_read(void* destination, size_t item_size, size_t item_count)
{
    if (image == nullptr || item_size == 0)
        return 0;
    size_t left = image_size - image_position;
    size_t items = left / item_size < item_count ? left / item_size : item_count;
    std::memcpy(destination, image + image_position, items * item_size);
    image_position += items * item_size;
    return items;
}

namespace {

// The first sample of the output, at `rate`: what lies before it is dropped.
int64_t start_sample_at(long rate)
{
    return static_cast<int64_t>(static_cast<double>(start_seconds) * rate);
}

// Opens the stream at `offset` bytes into the MPEG data.
bool open_stream_at(size_t offset)
{
    if (stream_open) {
        mpg123_close(handle);
        stream_open = false;
    }
    stream_base = (image != nullptr ? riff_data_offset() : 0) + offset;
    image_position = stream_base;
    stream_open = image != nullptr && mpg123_open_handle(handle, nullptr) == MPG123_OK;
    return stream_open;
}

// Reads the frame index of the loaded image once: every frame's place, from
// the headers alone.
void read_frame_index()
{
    frame_index = FrameIndex{};
    frame_index.read = true;
    if (!open_stream_at(0) || mpg123_scan(handle) != MPG123_OK)
        return;
    mpg123_frameinfo info{};
    long delay = 0;
    double unused = 0.0;
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t count = 0;
    if (mpg123_info(handle, &info) != MPG123_OK || mpg123_getstate(handle, MPG123_ENC_DELAY, &delay, &unused) != MPG123_OK ||
        mpg123_index(handle, &offsets, &step, &count) != MPG123_OK)
        return;
    if (info.version != MPG123_1_0 || info.layer != 3 || delay >= 0 || step != 1 || offsets == nullptr)
        return;
    frame_index.rate = info.rate;
    frame_index.offsets.assign(offsets, offsets + count);
    frame_index.usable = true;
}

// Opens the stream at a frame shortly before the start point, when that
// gives the samples of a decode from the beginning (at the full rate, with a
// usable index, far enough in). False when the stream must be decoded from
// its beginning.
bool open_near_start()
{
    if (down_sampling_used != 0 || image == nullptr || start_seconds <= 0.0f)
        return false;
    if (!frame_index.read)
        read_frame_index();
    if (!frame_index.usable)
        return false;
    const int64_t start_frame = start_sample_at(frame_index.rate) / MPEG1_LAYER3_SAMPLES;
    const int64_t first = (start_frame - WARM_UP_FRAMES) / SYNTH_PHASE_FRAMES * SYNTH_PHASE_FRAMES;
    if (first <= 0 || static_cast<size_t>(first) >= frame_index.offsets.size())
        return false;
    if (!open_stream_at(static_cast<size_t>(frame_index.offsets[static_cast<size_t>(first)])))
        return false;
    stream_first_sample = first * MPEG1_LAYER3_SAMPLES;
    return true;
}

} // namespace

void decoder_reset_stream()
{
    if (handle == nullptr)
        return;
    format_pending = false;
    frames_read = 0;
    fill = 0;   // a part block of the stream before belongs to it
    start_pending = true;
    skip_bytes = 0;
    stream_first_sample = 0;
    if (!open_near_start())
        open_stream_at(0);
}

int decoder_read_frame()
{
    if (!stream_open)
        return 0;
    int result = mpg123_framebyframe_next(handle);
    if (result == MPG123_NEW_FORMAT) {
        format_pending = true;
        result = MPG123_OK;
    }
    if (result != MPG123_OK)
        return 0;
    ++frames_read;
    return 1;
}

void decoder_decode_frame(int first)
{
    if (!stream_open)
        return;
    if (first || format_pending) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK)
            output_rate = static_cast<int>(rate);
        format_pending = false;
    }
    if (start_pending && output_rate > 0) {
        int frame_bytes = eight_bit_output ? 2 : 4;
        skip_bytes = (start_sample_at(output_rate) - stream_first_sample) * frame_bytes;
        start_pending = false;
    }
    off_t sample_number = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    if (mpg123_framebyframe_decode(handle, &sample_number, &audio, &bytes) != MPG123_OK || audio == nullptr)
        return;
    if (!eight_bit_output) {
        append_pcm(audio, bytes);
        return;
    }
    // Signed 8-bit: the top byte of each 16-bit sample.
    size_t samples = bytes / 2;
    eight_bit_frame.resize(samples);
    for (size_t i = 0; i < samples; ++i) {
        auto s = static_cast<int16_t>(audio[2 * i] | (audio[2 * i + 1] << 8));
        eight_bit_frame[i] = static_cast<uint8_t>(static_cast<int8_t>(s >> 8));
    }
    append_pcm(eight_bit_frame.data(), samples);
}

int decoder_output_rate()
{
    return output_rate;
}

int decoder_fill()
{
    return fill;
}

long decoder_frames_read()
{
    return frames_read;
}

void decoder_set_start(float seconds)
{
    start_seconds = seconds > 0.0f ? seconds : 0.0f;
}

void decoder_flush_tail()
{
    if (pcm_block == nullptr)
        return;
    std::memset(pcm_block + fill, 0, static_cast<size_t>(PCM_FLUSH_BYTES - fill));
    fill = 0;
    pass_on(pcm_block, PCM_FLUSH_BYTES);
}

void decoder_set_sink(PcmSink new_sink)
{
    sink = new_sink;
}
