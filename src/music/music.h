// The soundtrack's streaming: the channel buffers filled half by half from the
// decoder, a bounded number of frames per display frame, and the music clock.
#pragma once
#include <cstdint>

// Opens the sound device and the decoder, loads "music\elt56.mp3" and decodes
// the first half of the channel buffers (silent until start_music). Returns 1,
// also with "/nosound", or 0 when there is no music; then every other music
// call does nothing. `window` owns the messages.
int open_music(void* window, const char* command_line);
void start_music();
// Decodes ahead of the play cursor; t is the show time in seconds.
void update_music(float t);
void stop_music();
// Seconds of music played (from the main buffer's play cursor); 0 when there
// is no playing music, and *seconds is left alone.
int music_time(float* seconds);

// The soundtrack starts `seconds` in (to the sample), in step with a show
// clock that starts there too; music_time counts from there. Call before
// open_music.
void music_set_start_time(float seconds);

// Called with each full block of interleaved PCM (left sample first).
void write_pcm_block(const uint8_t* block, int count);
// Creates the left and right (or middle) buffers at the decoder's output rate.
void create_channel_buffers();

constexpr int MUSIC_BUFFER_BYTES = 1638400;
constexpr int MUSIC_HALF_BYTES = 819200;
