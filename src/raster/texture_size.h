// Texture sizes the span fillers can address (both sides 32, 64, 128 or 256),
// their size codes, the nearest-neighbour resampling that brings a picture to
// such a size, and the shifts and masks each size code gives.
#pragma once
#include <cstdint>

struct Material;

// Side length a texture of n texels is stored at: the smallest of 32, 64,
// 128, 256 that is >= n, and 256 for anything larger.
int texture_side(int n);

// Size code 1 to 16 of a (width, height) pair, or 0 for any other size.
int texture_size_code(int w, int h);

// Resamples a w x h picture into dst, which holds texture_side(w) x
// texture_side(h) texels, and returns that size's code. A picture with no
// pixels (w or h below 1) writes nothing and returns 0.
int resample_texture(const uint32_t* src, uint32_t* dst, int w, int h);

// Sets u_shift, u_mask, v_shift, v_mask and primary = 1 from the material's
// size_code for codes 1 to 16; any other code changes nothing.
void texture_addressing(Material* material);
