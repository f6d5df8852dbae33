// Per-pixel frame blenders (fade, flash, cross-fade, mix, multiply, add) in a
// plain and a fast ("MMX") form, the dispatch by the forms in use, and the
// product table.
#pragma once
#include <array>
#include <cstdint>

#include "platform/kernel_forms.h"

// Pixels are 0x00RRGGBB; counts are pixel counts. Levels are clamped to 0..255
// first. Destination and sources may be the same buffer. The plain forms write
// 0 into the byte above red, except blend_multiply and blend_add, which leave
// the destination's top byte as it was; the fast forms of those two write the
// product (or saturated sum) of the sources' top bytes there instead.

// Entry [a * 256 + b] = (a * b) / 256 for a, b in 0..255.
extern const std::array<int32_t, 256 * 256> product_table;

// The blenders in the forms' instruction set (the SSE2 form for SSE2 and
// AVX2), their pixels shared out over the forms' workers.
// ch * L >> 8
void blend_fade(const KernelForms& forms, uint32_t* destination, const uint32_t* source, int level, int count);
// ch + ((255 - ch) * L >> 8)
void blend_flash(const KernelForms& forms, uint32_t* destination, const uint32_t* source, int level, int count);
// (a * (255 - L) >> 8) + (b * L >> 8)
void blend_crossfade(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int level,
                     int count);
// min(255, (a * La >> 8) + (b * Lb >> 8))
void blend_mix(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int level_a,
               int level_b, int count);
// (a * b) >> 8 per channel.
void blend_multiply(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);
// min(255, a + b) per channel.
void blend_add(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);

// Both forms of every blender, for the selection, the tests and the benchmarks.
void blend_fade_plain(uint32_t* destination, const uint32_t* source, int level, int count);
void blend_flash_plain(uint32_t* destination, const uint32_t* source, int level, int count);
void blend_crossfade_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level, int count);
void blend_mix_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level_a, int level_b, int count);
void blend_multiply_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);
void blend_add_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);

void blend_fade_mmx(uint32_t* destination, const uint32_t* source, int level, int count);
void blend_flash_mmx(uint32_t* destination, const uint32_t* source, int level, int count);
void blend_crossfade_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level, int count);
void blend_mix_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level_a, int level_b, int count);
void blend_multiply_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);
void blend_add_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);
