// Bits of a material's mode word: they choose how the rasterizer fills a
// triangle drawn with that material. All other bits are ignored.
#pragma once
#include <cstdint>

// Texel multiplied by the interpolated corner colour r, g, b.
constexpr int32_t MODE_RGB = 0x002;
// Texel multiplied by the interpolated corner intensity (affine fills only).
constexpr int32_t MODE_INTENSITY = 0x004;
// Average of texel and frame pixel (perspective fills only).
constexpr int32_t MODE_HALF = 0x010;
// Texel, scaled, added to the frame pixel with saturation.
constexpr int32_t MODE_ADD = 0x020;
// With MODE_ADD: the scale is the material's opacity, not the corner intensity.
constexpr int32_t MODE_OPACITY = 0x040;
// Perspective-correct texture walk; in the additive-intensity fill it turns
// on depth writing instead.
constexpr int32_t MODE_PERSPECTIVE = 0x100;
// No depth test and no depth write (plain perspective and colour fills).
constexpr int32_t MODE_NO_DEPTH = 0x400;
// All bits set: untextured black fill without depth test.
constexpr int32_t MODE_FLAT = -1;
