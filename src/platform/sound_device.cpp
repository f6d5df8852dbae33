// The device operations shared by both back ends: argument checks and the
// buffer state, always touched between the back end's enter and leave.
#include "platform/sound_device.h"

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/sound_backend.h"
#include "platform/sound_mixer.h"

namespace {

// Null means closed. It is set only once a back end has opened and cleared last in the close, so
// the checks below need no separate flag.
const SoundBackend* backend = nullptr;
std::string wav_path;
// The headless device reads this through a reference each time it mixes, and setting it takes no
// hold. Frames not yet mixed at that moment therefore go to the new tap.
SoundTap tap;

// The pointer is only compared with the mixer's own list, never followed, so one already released
// or left over from before a close is refused without being read.
bool usable(const SoundDeviceBuffer* buffer)
{
    return backend != nullptr && buffer != nullptr && mixer_owns(buffer);
}

int buffer_bytes(const SoundDeviceBuffer* buffer)
{
    return static_cast<int>(buffer->data.size());
}

int bytes_per_sample(const SoundDeviceBuffer* buffer)
{
    return buffer->bits / 8;
}

} // namespace

const char* sound_wav_output_path()
{
    return wav_path.c_str();
}

void sound_device_set_wav_output(const char* path)
{
    wav_path = path ? path : "";
}

const SoundTap& sound_tap()
{
    return tap;
}

void sound_device_set_tap(const SoundTap& new_tap)
{
    tap = new_tap;
}

// The back ends' holds nest: SDL's audio lock is recursive, and the headless
// device has caught up with the clock on the outer one.
SoundDeviceHold::SoundDeviceHold() : held_(backend != nullptr)
{
    if (held_)
        backend->enter();
}

SoundDeviceHold::~SoundDeviceHold()
{
    // A hold built while closed must not leave what it never entered, even if the device has
    // opened since; one that outlives a close finds no back end to leave.
    if (held_ && backend != nullptr)
        backend->leave();
}

void sound_device_play_to_clock()
{
    SoundDeviceHold hold;   // entering the device is what makes the headless one catch up
}

int sound_device_stream_rate()
{
    if (backend == nullptr)
        return 0;
    SoundDeviceHold hold;
    return backend->stream_rate();
}

bool sound_device_open(int rate, int bits)
{
    if (backend != nullptr)
        return false;
    // The bit depth is checked but then ignored by every back end: they all mix 16-bit stereo.
    if (rate < SOUND_FREQUENCY_MIN || rate > SOUND_FREQUENCY_MAX || (bits != 8 && bits != 16))
        return false;
    const SoundBackend& chosen =
        platform_backend() == Backend::headless ? sound_backend_headless() : sound_backend_screen();
    if (!chosen.open(rate, bits))
        return false;
    backend = &chosen;
    return true;
}

void sound_device_close()
{
    if (backend == nullptr)
        return;
    // The back end stops first (the headless one plays up to the clock on
    // its way out), then the buffers go.
    backend->close();
    // With the back end closed, no audio callback can be walking the buffer list while it is
    // emptied. Every buffer pointer handed out earlier is dead from here on.
    mixer_release_all();
    backend = nullptr;
}

bool sound_device_is_open()
{
    return backend != nullptr;
}

SoundDeviceBuffer* sound_device_create_buffer(int bytes, int rate, int bits, unsigned flags)
{
    // The depth is tested before it divides, so the divisor is 1 or 2. A 16-bit buffer of 1001
    // bytes is refused because it would end in half a sample.
    if (backend == nullptr || bytes <= 0 || (bits != 8 && bits != 16) || bytes % (bits / 8) != 0)
        return nullptr;
    if (rate < SOUND_FREQUENCY_MIN || rate > SOUND_FREQUENCY_MAX)
        return nullptr;
    SoundDeviceHold hold;
    return mixer_create_buffer(bytes, rate, bits, flags);
}

void sound_device_release_buffer(SoundDeviceBuffer* buffer)
{
    if (backend == nullptr || buffer == nullptr)
        return;
    SoundDeviceHold hold;
    // The mixer ignores a pointer it does not own, so no ownership check is needed first.
    // Releasing a locked buffer also frees the parts its lock handed out.
    mixer_release_buffer(buffer);
}

bool sound_device_lock(SoundDeviceBuffer* buffer, int offset, int bytes,
                       void** part1, int* size1, void** part2, int* size2)
{
    if (!usable(buffer) || part1 == nullptr || size1 == nullptr)
        return false;
    SoundDeviceHold hold;
    int size = buffer_bytes(buffer);
    if (buffer->locked || offset < 0 || offset >= size || bytes <= 0 || bytes > size)
        return false;
    // The region is split at the buffer's end: with 1000 bytes, offset 900 and 300 wanted, the
    // first part is 100 bytes at 900 and the second 200 bytes at 0.
    int first = bytes < size - offset ? bytes : size - offset;
    int second = bytes - first;
    if (second > 0 && (part2 == nullptr || size2 == nullptr))
        return false;
    // The caller writes into a copy so the mixer never reads half-written
    // memory; unlock hands the region over in one go.
    if (buffer->staging.size() != buffer->data.size())
        buffer->staging.resize(buffer->data.size());
    // The copy starts from the current sound, so bytes the caller leaves alone come back unchanged
    // at unlock. Meanwhile the buffer goes on playing from data.
    std::memcpy(buffer->staging.data() + offset, buffer->data.data() + offset, static_cast<size_t>(first));
    if (second > 0)
        std::memcpy(buffer->staging.data(), buffer->data.data(), static_cast<size_t>(second));
    *part1 = buffer->staging.data() + offset;
    *size1 = first;
    if (part2 != nullptr)
        *part2 = second > 0 ? buffer->staging.data() : nullptr;
    if (size2 != nullptr)
        *size2 = second;
    // One lock at a time: another is refused until unlock, which works out the same split again
    // from the offset and length kept here.
    buffer->locked = true;
    buffer->lock_offset = offset;
    buffer->lock_bytes = bytes;
    return true;
}

bool sound_device_unlock(SoundDeviceBuffer* buffer, void* part1, int size1, void* part2, int size2)
{
    if (!usable(buffer))
        return false;
    SoundDeviceHold hold;
    if (!buffer->locked)
        return false;
    int size = buffer_bytes(buffer);
    int offset = buffer->lock_offset;
    int first = buffer->lock_bytes < size - offset ? buffer->lock_bytes : size - offset;
    int second = buffer->lock_bytes - first;
    // Only what the lock handed out goes back, and no more of it than locked.
    if (part1 == buffer->staging.data() + offset && size1 > 0)
        std::memcpy(buffer->data.data() + offset, part1, static_cast<size_t>(size1 < first ? size1 : first));
    if (second > 0 && part2 == buffer->staging.data() && size2 > 0)
        std::memcpy(buffer->data.data(), part2, static_cast<size_t>(size2 < second ? size2 : second));
    // The lock ends and the call succeeds even if neither pointer matched and nothing was copied.
    buffer->locked = false;
    return true;
}

bool sound_device_set_position(SoundDeviceBuffer* buffer, int byte_offset)
{
    if (!usable(buffer))
        return false;
    SoundDeviceHold hold;
    if (byte_offset < 0 || byte_offset >= buffer_bytes(buffer))
        return false;
    // Whole samples go in the upper 32 bits, so byte 4411 of a 16-bit buffer becomes sample 2205.
    // The zero fraction also lets the mixer copy samples directly when the rates are equal.
    buffer->position = static_cast<uint64_t>(byte_offset / bytes_per_sample(buffer)) << 32;
    return true;
}

bool sound_device_set_frequency(SoundDeviceBuffer* buffer, int hz)
{
    if (!usable(buffer) || !(buffer->flags & SOUND_CAPS_CTRLFREQUENCY))
        return false;
    if (hz < SOUND_FREQUENCY_MIN || hz > SOUND_FREQUENCY_MAX)
        return false;
    SoundDeviceHold hold;
    buffer->frequency = hz;
    // A stopped buffer needs no filter yet; play prepares one for whatever frequency is set by
    // then.
    if (buffer->playing)
        mixer_prepare_rates(hz, backend->stream_rate());
    return true;
}

bool sound_device_set_volume(SoundDeviceBuffer* buffer, int hundredths_db)
{
    if (!usable(buffer) || !(buffer->flags & SOUND_CAPS_CTRLVOLUME))
        return false;
    if (hundredths_db < SOUND_VOLUME_MIN || hundredths_db > SOUND_VOLUME_MAX)
        return false;
    SoundDeviceHold hold;
    buffer->volume = hundredths_db;
    // The mixer reads only the two stored gains, so a new volume is not heard until they are
    // recomputed. Volume -600 with pan 1000 gives -1600 on the left, a gain of about 0.16, and
    // -600 on the right, about 0.50.
    mixer_update_gains(buffer);
    return true;
}

bool sound_device_set_pan(SoundDeviceBuffer* buffer, int pan)
{
    if (!usable(buffer) || !(buffer->flags & SOUND_CAPS_CTRLPAN))
        return false;
    if (pan < SOUND_PAN_LEFT || pan > SOUND_PAN_RIGHT)
        return false;
    SoundDeviceHold hold;
    buffer->pan = pan;
    mixer_update_gains(buffer);
    return true;
}

bool sound_device_play(SoundDeviceBuffer* buffer, bool looping)
{
    if (!usable(buffer))
        return false;
    SoundDeviceHold hold;
    buffer->looping = looping;
    // Playing a buffer that already plays changes only its looping. The cursor is not moved in
    // either case, so a stopped buffer resumes where it was.
    if (!buffer->playing) {
        buffer->playing = true;
        // This comes before the stream rate is asked for: the headless device takes its rate from
        // the first buffer started and reports 0 until then, which would prepare no filter.
        backend->started(buffer->frequency);
        // The filter for a new pair of rates is built here, not in the mix.
        mixer_prepare_rates(buffer->frequency, backend->stream_rate());
    }
    return true;
}

bool sound_device_stop(SoundDeviceBuffer* buffer)
{
    if (!usable(buffer))
        return false;
    SoundDeviceHold hold;
    buffer->playing = false;
    return true;
}

bool sound_device_get_position(SoundDeviceBuffer* buffer, int* play_cursor)
{
    if (!usable(buffer) || play_cursor == nullptr)
        return false;
    // Entering makes the headless device play up to the clock first, so the cursor read below is
    // current. The fraction of a sample is dropped.
    SoundDeviceHold hold;
    *play_cursor = static_cast<int>((buffer->position >> 32) * static_cast<uint64_t>(bytes_per_sample(buffer)));
    return true;
}

bool sound_device_get_caps(SoundDeviceBuffer* buffer, SoundBufferCaps* caps)
{
    if (!usable(buffer) || caps == nullptr)
        return false;
    SoundDeviceHold hold;
    caps->flags = buffer->flags;
    caps->buffer_bytes = buffer_bytes(buffer);
    return true;
}
