// Small frame utilities the parts share: filling a buffer with one 32-bit
// value (the depth-buffer clear before every 3D scene) and copying pixels
// except those of a key colour (title overlays).
#pragma once
#include <cstdint>

#include "platform/kernel_forms.h"

// Stores value into every whole 32-bit word of the first byte_count bytes of
// buffer; a count of 0 or less stores nothing. In the forms in use.
void fill_buffer32(const KernelForms& forms, void* buffer, uint32_t value, int byte_count);
void fill_buffer32_plain(void* buffer, uint32_t value, int byte_count);
// 64 bytes per step, then the remaining whole words one by one.
void fill_buffer32_mmx(void* buffer, uint32_t value, int byte_count);

// destination[i] = source[i] for i < count, except where source[i] == key
// (all 32 bits compared), which leaves the destination as it was.
void copy_colour_keyed(uint32_t* destination, const uint32_t* source, uint32_t key, int count);
