// The soundtrack's streaming: the channel buffers filled half by half from the
// decoder, a bounded number of frames per display frame, and the music clock.
#pragma once
#include <cstdint>

// The sound options of the command line, read by the shell.
struct MusicOptions {
    bool no_sound = false;       // "/nosound": no device, no music
    bool eight_bit = false;      // "/mp3_8bit": 8-bit samples
    bool mono = false;           // "/mp3_mono": one centred buffer of both channels mixed
    int down_sampling = 0;       // 0 full rate, 1 half ("/mp3_d2"), 2 quarter ("/mp3_d4")
    float start_seconds = 0.0f;  // the soundtrack starts this far in (to the sample), in step
                                 // with a show clock that starts there too; music_time counts from there
};

// Opens the sound device and the decoder, loads "music\elt56.mp3" and decodes
// the first half of the channel buffers (silent until start_music). Returns 1,
// also with no_sound, or 0 when there is no music; then every other music
// call does nothing. `window` owns the device.
int open_music(void* window, const MusicOptions& options);
void start_music();
// Decodes ahead of the play cursor; t is the show time in seconds.
void update_music(float t);
void stop_music();

// Stops the music where it is, picture and sound held together; update_music
// and music_time do nothing until resume_music goes on from the same sample.
void pause_music();
void resume_music();
// Starts the soundtrack again `seconds` in, exact to the sample as
// start_seconds does, from the file image already in memory; it plays at
// once, or, paused, when resume_music comes. music_time counts from there.
void seek_music(float seconds);
// Seconds of music played (from the main buffer's play cursor); 0 when there
// is no playing music, and *seconds is left alone.
int music_time(float* seconds);

// Called with each full block of interleaved PCM (left sample first).
void write_pcm_block(const uint8_t* block, int count);
// Creates the left and right (or middle) buffers at the decoder's output rate.
void create_channel_buffers();

constexpr int MUSIC_BUFFER_BYTES = 1638400;
constexpr int MUSIC_HALF_BYTES = 819200;
