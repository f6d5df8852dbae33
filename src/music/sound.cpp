// The sound layer over the platform's sound device: the record keeping of the
// channel buffers, the volume table and the pan scale.
#include "music/sound.h"

#include <cmath>
#include <cstdlib>

#include "maths/exact_math.h"
#include "platform/sound_device.h"

namespace {

int device_open = 0;
int device_rate = 0;
int device_bits = 0;
int volume_table[256];
bool volume_table_built = false;

void build_volume_table()
{
    // Set by hand because the logarithm of zero has no finite value. The other entries rise from
    // there to 0 at index 255, where the scaled argument is 1.
    volume_table[0] = -10000;
    for (int i = 1; i < 256; ++i)
        volume_table[i] = static_cast<int>(1000.0 * exact_log(i * 0.00392156862745098));
    volume_table_built = true;
}

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

int sound_open(void*, int rate, int bits)
{
    // A second open succeeds without touching the device, so the first caller's rate and bits stay
    // in force.
    if (device_open)
        return 1;
    if (!sound_device_open(rate, bits))
        return 0;
    // Built before any buffer can play, since sound_buffer_play reads the table without checking
    // that it exists.
    build_volume_table();
    device_rate = rate;
    device_bits = bits;
    device_open = 1;
    return 1;
}

void sound_close()
{
    if (!device_open)
        return;
    sound_device_close();
    device_open = 0;
}

int sound_is_open()
{
    return device_open;
}

SoundBuffer* sound_buffer_create(int size, int rate, int bits)
{
    auto* record = static_cast<SoundBuffer*>(std::malloc(sizeof(SoundBuffer)));
    if (record == nullptr)
        return nullptr;
    // With the device closed no buffer is requested, and the null takes the same exit as a refused
    // request: the record is freed and the caller gets null.
    SoundDeviceBuffer* buffer = device_open ? sound_device_create_buffer(size, rate, bits, SOUND_BUFFER_FLAGS) : nullptr;
    if (buffer == nullptr) {
        std::free(record);
        return nullptr;
    }
    *record = SoundBuffer{buffer, bits, rate, 0, 0, 0, 0, nullptr, 0, nullptr, 0};
    return record;
}

void sound_buffer_free(SoundBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // After sound_close only the record is freed; the device is no longer called.
    if (device_open)
        sound_device_release_buffer(buffer->buffer);
    std::free(buffer);
}

int sound_buffer_lock(SoundBuffer* b, int offset, int bytes)
{
    // The record has room for one lock, so a held one is given back before its pointers are
    // overwritten.
    if (b->locked)
        sound_buffer_unlock(b);
    // The device writes straight into the record, because the unlock must hand back the same
    // pointers and sizes.
    if (!sound_device_lock(b->buffer, offset, bytes, &b->part1, &b->size1, &b->part2, &b->size2))
        return 0;
    b->locked = 1;
    return 1;
}

int sound_buffer_unlock(SoundBuffer* b)
{
    // Unlocking a buffer that holds no lock counts as success.
    if (!b->locked)
        return 1;
    if (!sound_device_unlock(b->buffer, b->part1, b->size1, b->part2, b->size2))
        return 0;
    b->locked = 0;
    b->part1 = nullptr;
    b->size1 = 0;
    b->part2 = nullptr;
    b->size2 = 0;
    return 1;
}

int sound_buffer_play(SoundBuffer* b, int position, int rate, int volume, int pan)
{
    sound_device_set_position(b->buffer, position);
    if (sound_device_set_frequency(b->buffer, rate))
        b->rate = rate;
    // The clamped value is stored and then used as the table index, so it must stay within 0-255.
    b->volume = clamp(volume, 0, 255);
    sound_device_set_volume(b->buffer, volume_table[b->volume]);
    int p = clamp(pan, -127, 127);
    // Scales -127..127 to -10000..10000, truncating: 64 gives 640000 / 127 = 5039.
    if (sound_device_set_pan(b->buffer, p * 10000 / 127))
        b->pan = p;
    return sound_device_play(b->buffer, (b->looping & 1) != 0) ? 1 : 0;
}

void sound_buffer_stop(SoundBuffer* b)
{
    sound_device_stop(b->buffer);
}

int sound_buffer_position(SoundBuffer* b)
{
    int cursor = 0;
    if (!sound_device_get_position(b->buffer, &cursor))
        return -1;
    return cursor;
}

int sound_buffer_size(SoundBuffer* b)
{
    SoundBufferCaps caps;
    if (!sound_device_get_caps(b->buffer, &caps))
        return -1;
    return caps.buffer_bytes;
}

int sound_volume(int index)
{
    // Lets callers read the table before the device has been opened.
    if (!volume_table_built)
        build_volume_table();
    return volume_table[clamp(index, 0, 255)];
}
