// The rasterizer's two blend tables, fixed at build time: a product of two
// channel levels and a saturating sum, both indexed 256 * a + b.
#pragma once
#include <array>
#include <cstdint>

constexpr int CHANNEL_LEVELS = 256;
constexpr int BLEND_TABLE_SIZE = CHANNEL_LEVELS * CHANNEL_LEVELS;
using BlendTable = std::array<uint8_t, BLEND_TABLE_SIZE>;

// mul_table[256 * a + b] = trunc(a * b / 256).
extern const BlendTable mul_table;
// add_table[256 * a + b] = min(a + b, 255).
extern const BlendTable add_table;
