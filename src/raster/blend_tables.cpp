// The blend tables, computed by the compiler.
#include "raster/blend_tables.h"

namespace {

constexpr BlendTable build_mul_table()
{
    BlendTable t{};
    // Products stay below 2^24 and 1/256 is a power of two, so the float step is exact: 255 * 255
    // = 65025 gives 254, not 255.
    for (int a = 0; a < CHANNEL_LEVELS; ++a)
        for (int b = 0; b < CHANNEL_LEVELS; ++b)
            t[(a << 8) + b] =
                static_cast<uint8_t>(static_cast<int>(static_cast<float>(b * a) * (1.0f / 256.0f)));
    return t;
}

constexpr BlendTable build_add_table()
{
    BlendTable t{};
    // Clamped before narrowing: 200 + 100 stores 255, where a bare cast would wrap to 44.
    for (int a = 0; a < CHANNEL_LEVELS; ++a)
        for (int b = 0; b < CHANNEL_LEVELS; ++b)
            t[(a << 8) + b] = static_cast<uint8_t>(a + b > 255 ? 255 : a + b);
    return t;
}

} // namespace

// The header's extern declaration gives these constants external linkage; without it constexpr
// would keep them internal to this file.
alignas(64) constexpr BlendTable mul_table = build_mul_table();
alignas(64) constexpr BlendTable add_table = build_add_table();
