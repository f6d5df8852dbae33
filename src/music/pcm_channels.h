// Splitting a block of interleaved stereo PCM into the channel buffers'
// sample formats: two mono streams, or one averaged mono stream; 8-bit
// samples turn from signed (decoder) to unsigned (buffers) on the way.
#pragma once
#include <cstdint>

// A locked region of a channel buffer, filled from its start; the second part
// continues the first where the region wraps round the buffer's end.
struct ChannelRegion {
    uint8_t* part1;
    int size1;
    uint8_t* part2;
    int size2;
};

// `count` bytes of interleaved PCM, left sample first. A null region is not
// written; writing stops where a region ends.
void split_stereo_16(const uint8_t* block, int count, ChannelRegion* left, ChannelRegion* right);
void split_stereo_8(const uint8_t* block, int count, ChannelRegion* left, ChannelRegion* right);
void mix_mono_16(const uint8_t* block, int count, ChannelRegion* middle);
void mix_mono_8(const uint8_t* block, int count, ChannelRegion* middle);
