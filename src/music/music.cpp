// Music streaming: pre-fill, the half-buffer rule, the decode budget, the
// music clock. All of it runs on the main thread; the card (or its stand-in)
// plays the looping buffers by itself.
#include "music/music.h"

#include <cstring>

#include "music/decoder.h"
#include "music/pcm_channels.h"
#include "music/sound.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace {

const int forced_mode = -1;

// Everything the streaming remembers, at its values before open_music.
struct MusicState {
    int sound_disabled = 1;
    int stereo = 1;
    int eight_bit = 0;
    int output_format = 1;
    int down_sampling = 0;
    SoundBuffer* left = nullptr;
    SoundBuffer* right = nullptr;
    SoundBuffer* middle = nullptr;
    SoundBuffer* main_buffer = nullptr;
    int buffers_to_create = 1;
    int next_half = 0;
    int playing = 0;
    int paused = 0;      // stopped by pause_music, to go on where it stopped
    int first_update = 1;
    float last_update_time = 0.0f;
    int end_of_stream = 0;
    // Blocks still to write once the stream has ended: what is left of the
    // decoded music, then silence over each half, so the looping buffers
    // neither lose the end of the music nor replay old music after it.
    int tail_blocks = 0;
    int previous_position = 0;
    int wrap_total = 0;
    float start_time = 0.0f;
};

MusicState music;

void release_buffers()
{
    sound_buffer_free(music.left);
    sound_buffer_free(music.right);
    sound_buffer_free(music.middle);
    music.left = music.right = music.middle = music.main_buffer = nullptr;
}

// Undoes a partly opened music: no device, no file image.
int fail_open()
{
    release_buffers();
    music_unload();
    sound_close();
    return 0;
}

// One frame into the block; after the end of the stream, the next tail block.
int decode_one_frame()
{
    if (music.end_of_stream) {
        if (music.tail_blocks > 0) {
            --music.tail_blocks;
            decoder_flush_tail();
        }
        return 0;
    }
    if (!decoder_read_frame()) {
        music.end_of_stream = 1;
        music.tail_blocks = 3;
        return 0;
    }
    decoder_decode_frame(0);
    return 1;
}

// Restarts the stream at the start time and decodes until the first block
// has gone into half 0, or the stream has ended. The buffers need the output
// rate, which the first decoded frame tells.
void prefill_from_start_time()
{
    decoder_set_start(music.start_time);
    decoder_reset_stream();
    music.next_half = 0;
    while (music.next_half == 0) {
        if (!decode_one_frame())
            break;
        if (music.buffers_to_create) {
            create_channel_buffers();
            music.buffers_to_create = 0;
        }
    }
}

// The channel buffers that exist, main buffer first.
int channel_buffers(SoundBuffer* out[2])
{
    int n = 0;
    for (SoundBuffer* b : {music.left, music.right, music.middle})
        if (b != nullptr && n < 2)
            out[n++] = b;
    return n;
}

// Stops every channel buffer, all on the same sample.
void stop_channel_buffers()
{
    SoundBuffer* buffers[2];
    const int n = channel_buffers(buffers);
    SoundDeviceHold hold;
    for (int i = 0; i < n; ++i)
        sound_buffer_stop(buffers[i]);
}

// Fills a whole channel buffer with silence (8-bit samples are unsigned).
void silence_buffer(SoundBuffer* buffer)
{
    if (!sound_buffer_lock(buffer, 0, MUSIC_BUFFER_BYTES))
        return;
    const int silent = buffer->bits == 8 ? 0x80 : 0;
    std::memset(buffer->part1, silent, static_cast<size_t>(buffer->size1));
    if (buffer->part2 != nullptr)
        std::memset(buffer->part2, silent, static_cast<size_t>(buffer->size2));
    sound_buffer_unlock(buffer);
}

// Starts the channel buffers at their start, both on the same sample.
void play_from_start()
{
    SoundDeviceHold hold;
    int rate = decoder_output_rate();
    if (music.stereo) {
        if (music.left != nullptr)
            sound_buffer_play(music.left, 0, rate, 255, -127);
        if (music.right != nullptr)
            sound_buffer_play(music.right, 0, rate, 255, 127);
    } else if (music.middle != nullptr) {
        sound_buffer_play(music.middle, 0, rate, 255, 0);
    }
}

void write_channel(SoundBuffer* buffer, const char* name, int offset, ChannelRegion* region, bool* locked)
{
    *locked = false;
    if (buffer == nullptr)
        return;
    if (!sound_buffer_lock(buffer, offset, MUSIC_HALF_BYTES)) {
        show_message_box("fail", name);
        return;
    }
    *region = ChannelRegion{static_cast<uint8_t*>(buffer->part1), buffer->size1,
                            static_cast<uint8_t*>(buffer->part2), buffer->size2};
    *locked = true;
}

} // namespace

int open_music(void* window, const MusicOptions& options)
{
    music = MusicState{};
    music.start_time = options.start_seconds > 0.0f ? options.start_seconds : 0.0f;
    if (options.no_sound)
        return 1;
    if (!sound_open(window, 22050, 16))
        return 0;
    if (options.eight_bit) {
        music.eight_bit = 1;
        music.output_format = 4;
    }
    if (options.mono)
        music.stereo = 0;
    music.down_sampling = options.down_sampling;
    if (!decoder_init(forced_mode, music.down_sampling, music.eight_bit, music.output_format))
        return fail_open();
    if (music_load("music\\elt56.mp3") == nullptr)
        return fail_open();
    prefill_from_start_time();
    if (music.next_half == 0) {
        // The stream ended before a whole half: a missing, empty, short or
        // broken soundtrack means no music; but a late start in a good
        // soundtrack plays what is left of it.
        if (music.start_time > 0.0f && !music.buffers_to_create && music.main_buffer != nullptr &&
            decoder_fill() > 0) {
            decoder_flush_tail();
            music.tail_blocks = 2;
        } else {
            return fail_open();
        }
    }
    music.sound_disabled = 0;
    return 1;
}

void create_channel_buffers()
{
    int bits = music.output_format == 1 ? 16 : 8;
    int rate = decoder_output_rate();
    if (music.stereo) {
        music.left = sound_buffer_create(MUSIC_BUFFER_BYTES, rate, bits);
        if (music.left == nullptr)
            show_message_box("Corvane", "Unable to allocate left channel buffer!");
        music.right = sound_buffer_create(MUSIC_BUFFER_BYTES, rate, bits);
        if (music.right == nullptr)
            show_message_box("Corvane", "Unable to allocate right channel buffer!");
        if (music.left != nullptr)
            music.left->looping |= 1;
        if (music.right != nullptr)
            music.right->looping |= 1;
        // The right channel leads when the left one could not be had, so it
        // still streams instead of looping its first half for ever.
        music.main_buffer = music.left != nullptr ? music.left : music.right;
    } else {
        music.middle = sound_buffer_create(MUSIC_BUFFER_BYTES, rate, bits);
        if (music.middle != nullptr)
            music.middle->looping |= 1;
        music.main_buffer = music.middle;
    }
}

void write_pcm_block(const uint8_t* block, int count)
{
    int offset = music.next_half * MUSIC_HALF_BYTES;
    if (music.stereo) {
        ChannelRegion l{};
        ChannelRegion r{};
        bool left_locked = false;
        bool right_locked = false;
        write_channel(music.left, "left", offset, &l, &left_locked);
        write_channel(music.right, "right", offset, &r, &right_locked);
        if (music.output_format == 1)
            split_stereo_16(block, count, left_locked ? &l : nullptr, right_locked ? &r : nullptr);
        else
            split_stereo_8(block, count, left_locked ? &l : nullptr, right_locked ? &r : nullptr);
        if (left_locked)
            sound_buffer_unlock(music.left);
        if (right_locked)
            sound_buffer_unlock(music.right);
    } else {
        ChannelRegion m{};
        bool middle_locked = false;
        write_channel(music.middle, "middle", offset, &m, &middle_locked);
        if (middle_locked) {
            if (music.output_format == 1)
                mix_mono_16(block, count, &m);
            else
                mix_mono_8(block, count, &m);
            sound_buffer_unlock(music.middle);
        }
    }
    music.next_half = 1 - music.next_half;
}

void start_music()
{
    if (music.sound_disabled)
        return;
    play_from_start();
    music.playing = 1;
}

void pause_music()
{
    if (music.sound_disabled || !music.playing)
        return;
    stop_channel_buffers();
    music.playing = 0;
    music.paused = 1;
}

void resume_music()
{
    if (music.sound_disabled || !music.paused)
        return;
    SoundBuffer* buffers[2];
    const int n = channel_buffers(buffers);
    SoundDeviceHold hold;
    // Every buffer goes on from the main buffer's cursor, so the channels
    // stay on the same sample.
    const int position = n > 0 ? sound_buffer_position(buffers[0]) : -1;
    for (int i = 0; i < n; ++i)
        sound_buffer_play(buffers[i], position >= 0 ? position : 0, buffers[i]->rate, buffers[i]->volume,
                          buffers[i]->pan);
    music.paused = 0;
    music.playing = 1;
}

void seek_music(float seconds)
{
    const float start = seconds > 0.0f ? seconds : 0.0f;
    music.start_time = start;
    if (music.sound_disabled)
        return;
    const bool was_playing = music.playing != 0;
    stop_channel_buffers();
    music.playing = 0;
    // The streaming starts over as open_music leaves it, over silent buffers.
    music.first_update = 1;
    music.last_update_time = 0.0f;
    music.end_of_stream = 0;
    music.tail_blocks = 0;
    music.previous_position = 0;
    music.wrap_total = 0;
    SoundBuffer* buffers[2];
    const int n = channel_buffers(buffers);
    for (int i = 0; i < n; ++i)
        silence_buffer(buffers[i]);
    prefill_from_start_time();
    if (music.next_half == 0) {
        // Near the end: what is left of the music, then silence.
        decoder_flush_tail();
        music.tail_blocks = 2;
    }
    if (was_playing) {
        play_from_start();
        music.playing = 1;
    } else {
        for (int i = 0; i < n; ++i)
            sound_device_set_position(buffers[i]->buffer, 0);
    }
}

void update_music(float t)
{
    if (music.sound_disabled)
        return;
    int budget = 5;
    if (music.first_update) {
        music.first_update = 0;
    } else {
        budget = static_cast<int>((t - music.last_update_time) * 65.0);
        if (budget < 1)
            budget = 1;
    }
    music.last_update_time = t;
    if (!music.playing || music.main_buffer == nullptr)
        return;
    for (int pass = 0; pass < budget; ++pass) {
        int position = sound_buffer_position(music.main_buffer);
        if (position < 0)
            continue;
        // Never write the half the cursor is in.
        bool other_half = music.next_half == 0 ? position >= MUSIC_HALF_BYTES : position < MUSIC_HALF_BYTES;
        if (other_half)
            decode_one_frame();
    }
}

void stop_music()
{
    if (music.sound_disabled)
        return;
    stop_channel_buffers();
    music.playing = 0;
    music.paused = 0;
    music_unload();
    release_buffers();
    sound_close();
    // Closed: every later music call does nothing, as before open_music.
    music.sound_disabled = 1;
}

int music_time(float* seconds)
{
    if (music.sound_disabled || music.main_buffer == nullptr || !music.playing)
        return 0;
    int size = sound_buffer_size(music.main_buffer);
    int cursor = sound_buffer_position(music.main_buffer);
    if (size < 0 || cursor < 0)
        return 0;
    if (cursor < music.previous_position)
        music.wrap_total += size;
    music.previous_position = cursor;
    int total = cursor + music.wrap_total;
    int bytes_per_second = music.main_buffer->rate * (music.main_buffer->bits / 8);
    *seconds = static_cast<float>(static_cast<double>(total) / bytes_per_second) + music.start_time;
    return 1;
}
