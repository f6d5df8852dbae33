// The decoding service around the MPEG audio library: the whole soundtrack in
// memory, decoded frame by frame into one large PCM block of both channels
// that is handed to the streaming each time it holds a flush's worth.
#pragma once

// The decoder libmpg123 is asked for: its portable one, on every machine.
constexpr const char* MP3_DECODER_NAME = "generic";
#include <cstddef>
#include <cstdint>

constexpr int PCM_BLOCK_BYTES = 3276800;
constexpr int PCM_FLUSH_BYTES = 1638400;

// forced_mode -1 (both channels), 0 or 1 (that channel on both outputs);
// down_sampling 0, 1, 2 (full, half, quarter rate); with eight_bit 0 the
// output format must be 1 (signed 16-bit), with eight_bit 1 one of 2, 4, 8, 16
// (signed 8-bit). Returns 1, or 0 for anything else.
int decoder_init(int forced_mode, int down_sampling, int eight_bit, int output_format);

// The file image, read whole, or null if the file cannot be read.
uint8_t* music_load(const char* file_name);
void music_unload();
// Reads from the image like a file read; returns the whole items copied.
size_t music_read(void* destination, size_t item_size, size_t item_count);

// Forgets the stream state: the next frame is searched from scratch, after
// any RIFF wave header at the start of the image, and the block is emptied.
void decoder_reset_stream();
// 1 when the next frame has been read, 0 at the end of the image or on a
// frame the library rejects.
int decoder_read_frame();
// Decodes the frame just read into the block, passing on every full flush.
void decoder_decode_frame(int first);

// Sample rate of the decoded PCM; 0 until the first frame is decoded.
int decoder_output_rate();
// Bytes of PCM waiting in the block.
int decoder_fill();
// Frames read since the stream was reset.
long decoder_frames_read();

// Output before this point of the soundtrack is dropped, to the sample.
// Takes effect at the next stream reset.
void decoder_set_start(float seconds);

// At the end of the stream: passes on what is left in the block, padded with
// silence to a whole flush (a whole flush of silence when the block is empty).
void decoder_flush_tail();

// Where full blocks go; null restores the streaming's write_pcm_block.
using PcmSink = void (*)(const uint8_t* block, int count);
void decoder_set_sink(PcmSink sink);
