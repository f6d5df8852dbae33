// The software stand-in for the sound card's mixing: the secondary buffers and
// the mix of every playing one into a 16-bit stereo stream. Callers serialise
// access (the SDL back end holds the audio lock, the headless one is single-threaded).
#pragma once
#include <cstdint>
#include <vector>

struct SoundDeviceBuffer {
    std::vector<uint8_t> data;      // what plays
    std::vector<uint8_t> staging;   // what a lock hands out; copied into data at unlock
    int bits = 16;
    unsigned flags = 0;
    int frequency = 0;
    int volume = 0;                 // hundredths of a decibel
    int pan = 0;
    float gain_left = 1.0f;
    float gain_right = 1.0f;
    bool playing = false;
    bool looping = false;
    uint64_t position = 0;          // in samples, 32.32 fixed point
    bool locked = false;
    int lock_offset = 0;
    int lock_bytes = 0;
};

// A new silent buffer owned by the mixer.
SoundDeviceBuffer* mixer_create_buffer(int bytes, int frequency, int bits, unsigned flags);
// False if the mixer does not own the buffer.
bool mixer_release_buffer(SoundDeviceBuffer* buffer);
void mixer_release_all();
bool mixer_owns(const SoundDeviceBuffer* buffer);

// Recomputes the two channel gains from volume and pan.
void mixer_update_gains(SoundDeviceBuffer* buffer);

// Builds the filter that reads a buffer at `from_rate` into a stream at
// `to_rate`, unless the rates are equal or it is built already, so that the
// mix (on the audio thread) need not allocate it.
void mixer_prepare_rates(int from_rate, int to_rate);

// Mixes `frames` stereo frames at `out_rate` into `out` (interleaved, left
// first) and advances every playing buffer's position by what it played.
void mixer_mix(int16_t* out, int frames, int out_rate);

// Gain of an attenuation in hundredths of a decibel; -10000 and below is silence.
float mixer_gain(int hundredths_db);
