// What each sound back end supplies to the device layer: opening the output,
// and bracketing every touch of the buffers so the mixer sees a consistent state.
#pragma once
#include "platform/sound_device.h"

struct SoundBackend {
    bool (*open)(int rate, int bits);
    void (*close)();
    // Before the buffers are read or changed: SDL takes the audio lock, the
    // headless device first plays everything up to the show clock.
    void (*enter)();
    void (*leave)();
    // A buffer has just started to play at this frequency.
    void (*started)(int frequency);
    // Sample rate of the stream that plays, or 0 before anything plays.
    int (*stream_rate)();
};

// The back end of the screen build: SDL natively, Web Audio in a browser.
const SoundBackend& sound_backend_screen();
const SoundBackend& sound_backend_headless();

// The WAV path set for the headless device ("" for none).
const char* sound_wav_output_path();
// The tap set for the headless device (take is null for none).
const SoundTap& sound_tap();
