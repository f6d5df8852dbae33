// Per-pixel frame blenders (fade, flash, cross-fade, mix, multiply, add) in a
// plain and a fast ("MMX") form, the selection between them, and the product table.
#pragma once
#include <array>
#include <cstdint>

// Pixels are 0x00RRGGBB; counts are pixel counts. Levels are clamped to 0..255
// first. Destination and sources may be the same buffer. The plain forms write
// 0 into the byte above red, except blend_multiply and blend_add, which leave
// the destination's top byte as it was; the fast forms of those two write the
// product (or saturated sum) of the sources' top bytes there instead.
using BlendLevelFn = void (*)(uint32_t* destination, const uint32_t* source, int level, int count);
using BlendCrossfadeFn = void (*)(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level, int count);
using BlendMixFn = void (*)(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level_a, int level_b,
                            int count);

// The plain/fast switch is one per process: the processor and "/nommx" decide
// it once at set-up, and every blender, sprite and filter of every layer
// follows it, so it is read where the forms are chosen rather than handed
// through every call.
// 1 while the fast set is in use (chosen by select_blenders).
extern int mmx_enabled;

// Entry [a * 256 + b] = (a * b) / 256 for a, b in 0..255.
extern const std::array<int32_t, 256 * 256> product_table;

// The four slots, filled by select_blenders (the plain forms until then).
// ch * L >> 8
extern BlendLevelFn blend_fade;
// ch + ((255 - ch) * L >> 8)
extern BlendLevelFn blend_flash;
// (a * (255 - L) >> 8) + (b * L >> 8)
extern BlendCrossfadeFn blend_crossfade;
// min(255, (a * La >> 8) + (b * Lb >> 8))
extern BlendMixFn blend_mix;

// (a * b) >> 8 per channel; follows mmx_enabled at each call.
void blend_multiply(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);
// min(255, a + b) per channel; follows mmx_enabled at each call.
void blend_add(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count);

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

// 1 when the processor can run the fast set.
int detect_mmx();

// Picks the fast set unless no_mmx is set or the processor cannot run it,
// and records the frame size the envelope works on.
// Called once during set-up, with 320 x 240.
void select_blenders(int width, int height, int no_mmx);

// width x height as given to select_blenders (0 before it has run).
int envelope_pixel_count();
