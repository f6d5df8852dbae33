// The plain loop shape every span operation shares, the flags that name what
// a loop tests, writes and steps (the vector forms take the same flags), and
// the per-pixel combinations. Only the span operations' own files include
// it; everything is kept internal to each, so that no copy built for one
// instruction set is used by another.
#pragma once
#include <cstdint>

#include "raster/blend_tables.h"
#include "raster/span_ops.h"

namespace {

enum : unsigned {
    TEST_DEPTH = 1,   // skip pixels whose depth value is below the stored one
    WRITE_DEPTH = 2,  // store the depth value of drawn pixels
    STEP_SHADE = 4,
    STEP_RGB = 8,
};

// Running values of one span, held in registers for the length of the loop.
// Unsigned so that stepping wraps instead of overflowing; the masks below make
// logical and arithmetic shifts give the same bits.
struct Running {
    uint32_t u, v, z, shade, r, g, b;
};

template <unsigned FLAGS, typename Combine>
inline void run_span(SpanState& span, Combine combine)
{
    uint32_t* dst = span.dst;
    int32_t* zptr = span.zptr;
    const int n = span.count;
    const uint32_t* const texels = span.texels;
    const unsigned u_shift = static_cast<unsigned>(span.u_shift);
    const unsigned v_shift = static_cast<unsigned>(span.v_shift);
    const uint32_t u_mask = static_cast<uint32_t>(span.u_mask);
    const uint32_t v_mask = static_cast<uint32_t>(span.v_mask);
    const uint32_t du = static_cast<uint32_t>(span.du), dv = static_cast<uint32_t>(span.dv);
    const uint32_t dz = static_cast<uint32_t>(span.dz);
    const uint32_t dshade = static_cast<uint32_t>(span.dshade);
    const uint32_t dr = static_cast<uint32_t>(span.dr), dg = static_cast<uint32_t>(span.dg),
                   db = static_cast<uint32_t>(span.db);
    Running s{static_cast<uint32_t>(span.u), static_cast<uint32_t>(span.v),
              static_cast<uint32_t>(span.z), static_cast<uint32_t>(span.shade),
              static_cast<uint32_t>(span.r), static_cast<uint32_t>(span.g),
              static_cast<uint32_t>(span.b)};

    for (int i = 0; i < n; ++i) {
        if (!(FLAGS & TEST_DEPTH) || static_cast<int32_t>(s.z) >= zptr[i]) {
            const uint32_t texel = texels[((s.u >> u_shift) & u_mask) + ((s.v >> v_shift) & v_mask)];
            dst[i] = combine(texel, dst[i], s);
            if (FLAGS & WRITE_DEPTH)
                zptr[i] = static_cast<int32_t>(s.z);
        }
        s.u += du;
        s.v += dv;
        if (FLAGS & TEST_DEPTH)
            s.z += dz;
        if (FLAGS & STEP_SHADE)
            s.shade += dshade;
        if (FLAGS & STEP_RGB) {
            s.r += dr;
            s.g += dg;
            s.b += db;
        }
    }

    span.dst = dst + n;
    span.u = static_cast<int32_t>(s.u);
    span.v = static_cast<int32_t>(s.v);
    if (FLAGS & TEST_DEPTH) {
        span.zptr = zptr + n;
        span.z = static_cast<int32_t>(s.z);
    }
    if (FLAGS & STEP_SHADE)
        span.shade = static_cast<int32_t>(s.shade);
    if (FLAGS & STEP_RGB) {
        span.r = static_cast<int32_t>(s.r);
        span.g = static_cast<int32_t>(s.g);
        span.b = static_cast<int32_t>(s.b);
    }
}

inline uint32_t red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t blue(uint32_t p) { return p & 0xFF; }
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

inline uint32_t copy(uint32_t texel, uint32_t, const Running&) { return texel; }

// M[t][i] with i the intensity's integer part. The index is masked to a
// channel value so that an intensity that rounding carried a hair below 0 or
// up to 256 cannot read outside the table; inside 0..255 the mask changes
// nothing.
inline uint32_t shade(uint32_t texel, uint32_t, const Running& s)
{
    const uint32_t i = (s.shade >> 16) & 0xFF;
    return pack(mul_table[(red(texel) << 8) + i], mul_table[(green(texel) << 8) + i],
                mul_table[(blue(texel) << 8) + i]);
}

// M[t][c] with c the matching colour channel's integer part.
inline uint32_t colour(uint32_t texel, uint32_t, const Running& s)
{
    return pack(mul_table[(red(texel) << 8) + ((s.r >> 16) & 0xFF)],
                mul_table[(green(texel) << 8) + ((s.g >> 16) & 0xFF)],
                mul_table[(blue(texel) << 8) + ((s.b >> 16) & 0xFF)]);
}

// M[128][d] + M[128][t]: both halved per channel, the dropped low bits
// masked off before the sum.
inline uint32_t half(uint32_t texel, uint32_t d, const Running&)
{
    return ((d >> 1) & 0x7F7F7F) + ((texel >> 1) & 0x7F7F7F);
}

// S[d][M[i][t]].
inline uint32_t add_shade(uint32_t texel, uint32_t d, const Running& s)
{
    const uint8_t* row = mul_table.data() + (((s.shade >> 16) & 0xFF) << 8);
    return pack(add_table[(red(d) << 8) + row[red(texel)]],
                add_table[(green(d) << 8) + row[green(texel)]],
                add_table[(blue(d) << 8) + row[blue(texel)]]);
}

// S[d][O[t]] with O the opacity row of the current selection.
inline auto add_opacity(const uint8_t* row)
{
    return [row](uint32_t texel, uint32_t d, const Running&) {
        return pack(add_table[(red(d) << 8) + row[red(texel)]],
                    add_table[(green(d) << 8) + row[green(texel)]],
                    add_table[(blue(d) << 8) + row[blue(texel)]]);
    };
}

} // namespace
