// Music streaming: pre-fill, the half-buffer rule, the decode budget, the
// music clock. All of it runs on the main thread; the card (or its stand-in)
// plays the looping buffers by itself.
#include "music/music.h"

#include "music/decoder.h"
#include "music/pcm_channels.h"
#include "music/sound.h"
#include "platform/window.h"
#include "shell/find_option.h"

namespace {

void* music_window = nullptr;
int sound_disabled = 1;
int stereo = 1;
int eight_bit = 0;
int output_format = 1;
int down_sampling = 0;
const int forced_mode = -1;
SoundBuffer* left = nullptr;
SoundBuffer* right = nullptr;
SoundBuffer* middle = nullptr;
SoundBuffer* main_buffer = nullptr;
int buffers_to_create = 1;
int next_half = 0;
int playing = 0;
int first_update = 1;
float last_update_time = 0.0f;
int end_of_stream = 0;
// Blocks still to write once the stream has ended: what is left of the
// decoded music, then silence over each half, so the looping buffers neither
// lose the end of the music nor replay old music after it.
int tail_blocks = 0;
int previous_position = 0;
int wrap_total = 0;
float start_time = 0.0f;

void reset_state()
{
    sound_disabled = 1;
    stereo = 1;
    eight_bit = 0;
    output_format = 1;
    down_sampling = 0;
    left = right = middle = main_buffer = nullptr;
    buffers_to_create = 1;
    next_half = 0;
    playing = 0;
    first_update = 1;
    last_update_time = 0.0f;
    end_of_stream = 0;
    tail_blocks = 0;
    previous_position = 0;
    wrap_total = 0;
}

void release_buffers()
{
    sound_buffer_free(left);
    sound_buffer_free(right);
    sound_buffer_free(middle);
    left = right = middle = main_buffer = nullptr;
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
    if (end_of_stream) {
        if (tail_blocks > 0) {
            --tail_blocks;
            decoder_flush_tail();
        }
        return 0;
    }
    if (!decoder_read_frame()) {
        end_of_stream = 1;
        tail_blocks = 3;
        return 0;
    }
    decoder_decode_frame(0);
    return 1;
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

void music_set_start_time(float seconds)
{
    start_time = seconds > 0.0f ? seconds : 0.0f;
}

int open_music(void* window, const char* command_line)
{
    reset_state();
    music_window = window;
    if (find_option(command_line, "/nosound"))
        return 1;
    if (!sound_open(window, 22050, 16))
        return 0;
    if (find_option(command_line, "/mp3_8bit")) {
        eight_bit = 1;
        output_format = 4;
    }
    if (find_option(command_line, "/mp3_mono"))
        stereo = 0;
    if (find_option(command_line, "/mp3_d1"))
        down_sampling = 0;
    else if (find_option(command_line, "/mp3_d2"))
        down_sampling = 1;
    else if (find_option(command_line, "/mp3_d4"))
        down_sampling = 2;
    if (!decoder_init(forced_mode, down_sampling, eight_bit, output_format))
        return fail_open();
    if (music_load("music\\elt56.mp3") == nullptr)
        return fail_open();
    decoder_set_start(start_time);
    decoder_reset_stream();
    next_half = 0;
    // Pre-fill half 0. The buffers need the output rate, which the first
    // decoded frame tells.
    while (next_half == 0) {
        if (!decode_one_frame())
            break;
        if (buffers_to_create) {
            create_channel_buffers();
            buffers_to_create = 0;
        }
    }
    if (next_half == 0) {
        // The stream ended before a whole half: a missing, empty, short or
        // broken soundtrack means no music; but a late start in a good
        // soundtrack plays what is left of it.
        if (start_time > 0.0f && !buffers_to_create && main_buffer != nullptr && decoder_fill() > 0) {
            decoder_flush_tail();
            tail_blocks = 2;
        } else {
            return fail_open();
        }
    }
    sound_disabled = 0;
    return 1;
}

void create_channel_buffers()
{
    int bits = output_format == 1 ? 16 : 8;
    int rate = decoder_output_rate();
    if (stereo) {
        left = sound_buffer_create(MUSIC_BUFFER_BYTES, rate, bits);
        if (left == nullptr)
            show_message_box("Corvane", "Unable to allocate left channel buffer!");
        right = sound_buffer_create(MUSIC_BUFFER_BYTES, rate, bits);
        if (right == nullptr)
            show_message_box("Corvane", "Unable to allocate right channel buffer!");
        if (left != nullptr)
            left->looping |= 1;
        if (right != nullptr)
            right->looping |= 1;
        // The right channel leads when the left one could not be had, so it
        // still streams instead of looping its first half for ever.
        main_buffer = left != nullptr ? left : right;
    } else {
        middle = sound_buffer_create(MUSIC_BUFFER_BYTES, rate, bits);
        if (middle != nullptr)
            middle->looping |= 1;
        main_buffer = middle;
    }
}

void write_pcm_block(const uint8_t* block, int count)
{
    int offset = next_half * MUSIC_HALF_BYTES;
    if (stereo) {
        ChannelRegion l{};
        ChannelRegion r{};
        bool left_locked = false;
        bool right_locked = false;
        write_channel(left, "left", offset, &l, &left_locked);
        write_channel(right, "right", offset, &r, &right_locked);
        if (output_format == 1)
            split_stereo_16(block, count, left_locked ? &l : nullptr, right_locked ? &r : nullptr);
        else
            split_stereo_8(block, count, left_locked ? &l : nullptr, right_locked ? &r : nullptr);
        if (left_locked)
            sound_buffer_unlock(left);
        if (right_locked)
            sound_buffer_unlock(right);
    } else {
        ChannelRegion m{};
        bool middle_locked = false;
        write_channel(middle, "middle", offset, &m, &middle_locked);
        if (middle_locked) {
            if (output_format == 1)
                mix_mono_16(block, count, &m);
            else
                mix_mono_8(block, count, &m);
            sound_buffer_unlock(middle);
        }
    }
    next_half = 1 - next_half;
}

void start_music()
{
    if (sound_disabled)
        return;
    int rate = decoder_output_rate();
    if (stereo) {
        if (left != nullptr)
            sound_buffer_play(left, 0, rate, 255, -127);
        if (right != nullptr)
            sound_buffer_play(right, 0, rate, 255, 127);
    } else if (middle != nullptr) {
        sound_buffer_play(middle, 0, rate, 255, 0);
    }
    playing = 1;
}

void update_music(float t)
{
    if (sound_disabled)
        return;
    int budget = 5;
    if (first_update) {
        first_update = 0;
    } else {
        budget = static_cast<int>((t - last_update_time) * 65.0);
        if (budget < 1)
            budget = 1;
    }
    last_update_time = t;
    if (!playing || main_buffer == nullptr)
        return;
    for (int pass = 0; pass < budget; ++pass) {
        int position = sound_buffer_position(main_buffer);
        if (position < 0)
            continue;
        // Never write the half the cursor is in.
        bool other_half = next_half == 0 ? position >= MUSIC_HALF_BYTES : position < MUSIC_HALF_BYTES;
        if (other_half)
            decode_one_frame();
    }
}

void stop_music()
{
    if (sound_disabled)
        return;
    if (left != nullptr)
        sound_buffer_stop(left);
    if (right != nullptr)
        sound_buffer_stop(right);
    if (middle != nullptr)
        sound_buffer_stop(middle);
    playing = 0;
    music_unload();
    release_buffers();
    sound_close();
}

int music_time(float* seconds)
{
    if (sound_disabled || main_buffer == nullptr || !playing)
        return 0;
    int size = sound_buffer_size(main_buffer);
    int cursor = sound_buffer_position(main_buffer);
    if (size < 0 || cursor < 0)
        return 0;
    if (cursor < previous_position)
        wrap_total += size;
    previous_position = cursor;
    int total = cursor + wrap_total;
    int bytes_per_second = main_buffer->rate * (main_buffer->bits / 8);
    *seconds = static_cast<float>(static_cast<double>(total) / bytes_per_second) + start_time;
    return 1;
}
