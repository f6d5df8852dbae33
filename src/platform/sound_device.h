// The sound card as the music code sees it: a device opened at a primary
// format, mono secondary buffers that play (looping) at their own rate, volume
// and pan, lock/unlock handing out the two parts of a region, and a play cursor.
#pragma once
#include <cstdint>

// Buffer capability bits, given at creation and reported by the caps query.
constexpr unsigned SOUND_CAPS_LOCSOFTWARE = 0x8;
constexpr unsigned SOUND_CAPS_CTRLFREQUENCY = 0x20;
constexpr unsigned SOUND_CAPS_CTRLPAN = 0x40;
constexpr unsigned SOUND_CAPS_CTRLVOLUME = 0x80;
constexpr unsigned SOUND_CAPS_GETCURRENTPOSITION2 = 0x10000;

// Volume in hundredths of a decibel (0 full, -10000 silent); pan likewise,
// negative attenuating the right side, positive the left.
constexpr int SOUND_VOLUME_MIN = -10000;
constexpr int SOUND_VOLUME_MAX = 0;
constexpr int SOUND_PAN_LEFT = -10000;
constexpr int SOUND_PAN_RIGHT = 10000;
constexpr int SOUND_FREQUENCY_MIN = 100;
constexpr int SOUND_FREQUENCY_MAX = 200000;

struct SoundDeviceBuffer;

struct SoundBufferCaps {
    unsigned flags = 0;
    int buffer_bytes = 0;
};

// Opens the default output at the given primary format (stereo). False when
// there is no device; then nothing else is open. A second open while open
// fails.
bool sound_device_open(int rate, int bits);
// Stops everything and releases every buffer; the WAV capture is finished.
void sound_device_close();
bool sound_device_is_open();

// Headless only: everything the device plays is also written to this file as
// 16-bit stereo PCM WAV. Takes effect at the next open; null or "" turns it off.
void sound_device_set_wav_output(const char* path);

// Headless only: everything the device plays is also handed to `take`, in
// order, as interleaved 16-bit stereo frames at the stream's rate. A null
// `take` removes the tap.
struct SoundTap {
    void (*take)(void* context, const int16_t* frames, int count, int rate) = nullptr;
    void* context = nullptr;
};
void sound_device_set_tap(const SoundTap& tap);

// Holds the device for as long as it lives, so that the calls made meanwhile
// reach the mixer as one change: the channel buffers stop, or start, on the
// same sample. Nothing while the device is closed.
class SoundDeviceHold {
public:
    SoundDeviceHold();
    ~SoundDeviceHold();
    SoundDeviceHold(const SoundDeviceHold&) = delete;
    SoundDeviceHold& operator=(const SoundDeviceHold&) = delete;

private:
    bool held_;
};

// Plays everything up to the clock now (the headless device otherwise plays
// lazily, when next touched). Nothing when closed.
void sound_device_play_to_clock();
// Sample rate of the stream the device plays, or 0 while closed or before
// any buffer has started.
int sound_device_stream_rate();

// A mono PCM buffer of `bytes` bytes (16-bit signed or 8-bit unsigned samples),
// silent, stopped, cursor at 0. Null on bad arguments or when the device is closed.
SoundDeviceBuffer* sound_device_create_buffer(int bytes, int rate, int bits, unsigned flags);
void sound_device_release_buffer(SoundDeviceBuffer* buffer);

// Hands out the region [offset, offset + bytes) of the buffer, wrapping past
// the end into a second part (second pointer null and size 0 when it does not
// wrap). The parts stay valid until the matching unlock, which is when the
// device takes over what was written.
bool sound_device_lock(SoundDeviceBuffer* buffer, int offset, int bytes,
                       void** part1, int* size1, void** part2, int* size2);
bool sound_device_unlock(SoundDeviceBuffer* buffer, void* part1, int size1, void* part2, int size2);

bool sound_device_set_position(SoundDeviceBuffer* buffer, int byte_offset);
bool sound_device_set_frequency(SoundDeviceBuffer* buffer, int hz);
bool sound_device_set_volume(SoundDeviceBuffer* buffer, int hundredths_db);
bool sound_device_set_pan(SoundDeviceBuffer* buffer, int pan);
bool sound_device_play(SoundDeviceBuffer* buffer, bool looping);
bool sound_device_stop(SoundDeviceBuffer* buffer);
// Play cursor in bytes.
bool sound_device_get_position(SoundDeviceBuffer* buffer, int* play_cursor);
bool sound_device_get_caps(SoundDeviceBuffer* buffer, SoundBufferCaps* caps);
