// The sound layer the music plays through: the device opened at a primary
// format and mono secondary buffers with lock, play, stop and the play cursor.
#pragma once

struct SoundDeviceBuffer;

struct SoundBuffer {
    SoundDeviceBuffer* buffer;
    int bits;           // 16 or 8
    int rate;           // Hz; follows a successful frequency change
    int volume;         // index 0-255 into the volume table
    int pan;            // -127 left .. 127 right; follows a successful pan change
    int looping;        // bit 0: play looping
    int locked;         // 1 while a lock is held
    void* part1;        // what the last lock handed out
    int size1;
    void* part2;
    int size2;
};

// Flags every channel buffer is created with: accurate play cursor, volume,
// pan and frequency control, mixed in software.
constexpr unsigned SOUND_BUFFER_FLAGS = 0x100E8;

// `window` owns the device; the platform layer needs no handle for it.
int sound_open(void* window, int rate, int bits);
void sound_close();
int sound_is_open();

SoundBuffer* sound_buffer_create(int size, int rate, int bits);
// Frees the record; the device buffer goes with it if the device is still open.
void sound_buffer_free(SoundBuffer* buffer);

int sound_buffer_lock(SoundBuffer* buffer, int offset, int bytes);
int sound_buffer_unlock(SoundBuffer* buffer);
int sound_buffer_play(SoundBuffer* buffer, int position, int rate, int volume, int pan);
void sound_buffer_stop(SoundBuffer* buffer);
// Play cursor in bytes, or -1 if it cannot be read.
int sound_buffer_position(SoundBuffer* buffer);
// Size in bytes from the buffer's capabilities, or -1 if they cannot be read.
int sound_buffer_size(SoundBuffer* buffer);

// Entry `index` (0-255) of the volume table, in hundredths of a decibel.
int sound_volume(int index);
