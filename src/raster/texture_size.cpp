// Power-of-two texture sizes: rounding, size codes, resampling and the texel
// addressing (shifts and masks on 16.16 coordinates of the 256-texel scale).
#include "raster/texture_size.h"

#include "engine/materials.h"

namespace {
// The span operations form a texel index as ((u >> u_shift) & u_mask) + ((v >> v_shift) & v_mask).
// The v shift leaves the row already multiplied by the width, and the masks wrap coordinates past
// an edge. For 128 x 64, v >> 11 is the row (v >> 18) times 128, and 0x1F80 keeps rows 0 to 63.
struct SizeEntry {
    int width, height;
    int u_shift, u_mask, v_shift, v_mask;
};

// Indexed by size code - 1.
constexpr SizeEntry size_table[16] = {
    {256, 256, 16, 255, 8, 0xFF00},  {128, 128, 17, 127, 10, 0x3F80},
    {64, 64, 18, 63, 12, 0x0FC0},    {32, 32, 19, 31, 14, 0x03E0},
    {256, 128, 16, 255, 9, 0x7F00},  {256, 64, 16, 255, 10, 0x3F00},
    {256, 32, 16, 255, 11, 0x1F00},  {128, 256, 17, 127, 9, 0x7F80},
    {128, 64, 17, 127, 11, 0x1F80},  {128, 32, 17, 127, 12, 0x0F80},
    {64, 256, 18, 63, 10, 0x3FC0},   {64, 128, 18, 63, 11, 0x1FC0},
    {64, 32, 18, 63, 13, 0x07C0},    {32, 256, 19, 31, 11, 0x1FE0},
    {32, 128, 19, 31, 12, 0x0FE0},   {32, 64, 19, 31, 13, 0x07E0},
};
} // namespace

int texture_side(int n)
{
    // Zero and negative n land here too, so resample_texture rejects empty pictures itself.
    if (n <= 32)
        return 32;
    if (n <= 64)
        return 64;
    if (n <= 128)
        return 128;
    return 256;
}

int texture_size_code(int w, int h)
{
    for (int i = 0; i < 16; ++i)
        if (size_table[i].width == w && size_table[i].height == h)
            return i + 1;
    return 0;
}

int resample_texture(const uint32_t* src, uint32_t* dst, int w, int h)
{
    if (w < 1 || h < 1)
        return 0;
    const int W = texture_side(w);
    const int H = texture_side(h);
    // 16.16 steps; 64-bit so that very wide pictures cannot overflow.
    const int64_t x_step = (static_cast<int64_t>(w) * 65536) / W;
    // Rounding the steps down keeps the last sample inside the source: 100 texels to 128 gives
    // step 51200, and 127 x 51200 >> 16 is 99.
    const int64_t y_step = (static_cast<int64_t>(h) * 65536) / H;
    int64_t y_acc = 0;
    for (int j = 0; j < H; ++j) {
        const uint32_t* row = src + (y_acc >> 16) * static_cast<int64_t>(w);
        int64_t x_acc = 0;
        for (int i = 0; i < W; ++i) {
            dst[j * W + i] = row[x_acc >> 16];
            x_acc += x_step;
        }
        y_acc += y_step;
    }
    // Never 0 here, as the table holds all 16 pairs of sides texture_side can return.
    return texture_size_code(W, H);
}

void texture_addressing(Material* material)
{
    const int code = material->size_code;
    if (code < 1 || code > 16)
        return;
    const SizeEntry& e = size_table[code - 1];
    material->u_shift = e.u_shift;
    material->u_mask = e.u_mask;
    material->v_shift = e.v_shift;
    material->v_mask = e.v_mask;
    material->primary = 1;
}
