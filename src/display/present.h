// Putting the finished work frame on the screen: optional doubling to
// 640 x 480, conversion to the screen depth, the vertical-blank wait.
#pragma once
#include <cstdint>

struct Display;

int present(Display* display);

// Row converters; `source_bytes` counts the 32-bit source (4 per pixel).
void convert_row_565(void* destination, const uint32_t* source, int source_bytes);
void convert_row_888(void* destination, const uint32_t* source, int source_bytes);
void copy_row_plain(void* destination, const uint32_t* source, int source_bytes);
void copy_row_mmx(void* destination, const uint32_t* source, int source_bytes);

// The doubling of the 320 x 240 frame into the 640 x 480 one.
void double_pixels(uint32_t* destination, const uint32_t* source);
void double_interpolated(uint32_t* destination, const uint32_t* source);

// Per channel floor(a/2) + floor(b/2): never carries between channels.
inline uint32_t average_pixels(uint32_t a, uint32_t b)
{
    return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F);
}
