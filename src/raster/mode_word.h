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

// Set on the textured materials of the show's scenes; the fill ignores it.
constexpr int32_t MODE_TEXTURED = 0x200;

// The mode words the show's materials are bound with, by what they draw.
// Textured, affine, depth-tested: the dancers and the catwalk's props.
constexpr int32_t MODE_WORD_AFFINE = MODE_TEXTURED;
// Textured with perspective and depth: the rooms, the hall, the mirror.
constexpr int32_t MODE_WORD_PERSPECTIVE = MODE_TEXTURED | MODE_PERSPECTIVE;
// The same without the depth buffer: the walls of the spinning cube.
constexpr int32_t MODE_WORD_PERSPECTIVE_NO_DEPTH = MODE_WORD_PERSPECTIVE | MODE_NO_DEPTH;
// Texel times the lit colour, affine: the twisting object.
constexpr int32_t MODE_WORD_LIT_AFFINE = MODE_TEXTURED | MODE_RGB;
// Texel times the lit colour, with perspective: the city.
constexpr int32_t MODE_WORD_LIT_PERSPECTIVE = MODE_WORD_PERSPECTIVE | MODE_RGB;
// Texel times the corner intensity: the metaballs' own material.
constexpr int32_t MODE_WORD_SHADED = MODE_TEXTURED | MODE_INTENSITY;
// Texel scaled by the corner intensity and added: the metaballs' blends.
constexpr int32_t MODE_WORD_ADDED_SHADE = MODE_TEXTURED | MODE_ADD;
// Texel scaled by the opacity and added, with perspective: polished floors
// and the mirror's glass.
constexpr int32_t MODE_WORD_GLASS = MODE_WORD_PERSPECTIVE | MODE_ADD | MODE_OPACITY;
