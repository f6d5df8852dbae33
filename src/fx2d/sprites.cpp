// Additive and tinted sprites: the clipping and 16.16 stepping shared by
// both, the plain forms, and the fast forms that add four pixels per step.
#include "fx2d/sprites.h"

#include <cmath>
#include <cstdint>

#include "display/frame.h"
#include "fx2d/safe_convert.h"
#include "timeline/blenders.h"
#include "timeline/pixel_lanes.h"

namespace {

constexpr int frame_pitch = FRAME_WIDTH;
// The last column and the last row of the destination are never written.
constexpr int drawn_columns = FRAME_WIDTH - 1;
constexpr int drawn_rows = FRAME_HEIGHT - 1;
constexpr int max_sprite_side = 32767;

bool usable_sprite(const uint32_t* destination, const uint32_t* sprite, int sw, int sh)
{
    return destination && sprite && sw >= 1 && sh >= 1 && sw <= max_sprite_side && sh <= max_sprite_side;
}

// The texel row for a 16.16 row position; a position that rounding pushed
// past the last row reads the last row.
inline const uint32_t* texel_row(const uint32_t* sprite, uint32_t v, int sw, int sh)
{
    uint32_t row = v >> 16;
    if (row >= static_cast<uint32_t>(sh))
        row = static_cast<uint32_t>(sh - 1);
    return sprite + static_cast<size_t>(row) * static_cast<size_t>(sw);
}

inline uint32_t min255(uint32_t v)
{
    return v > 255 ? 255 : v;
}

inline uint32_t add_pixel(uint32_t d, uint32_t s)
{
    const uint32_t r = min255(((d >> 16) & 0xFF) + ((s >> 16) & 0xFF));
    const uint32_t g = min255(((d >> 8) & 0xFF) + ((s >> 8) & 0xFF));
    const uint32_t b = min255((d & 0xFF) + (s & 0xFF));
    return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

struct TintRows {
    const int32_t* r;
    const int32_t* g;
    const int32_t* b;
};

inline int tint_level(float t)
{
    return clamped_trunc(255.0f * t, 0, 255);
}

inline uint32_t add_tinted_pixel(uint32_t d, uint32_t s, const TintRows& t)
{
    const uint32_t r = min255(((d >> 16) & 0xFF) + (t.r[(s >> 16) & 0xFF] & 0xFF));
    const uint32_t g = min255(((d >> 8) & 0xFF) + (t.g[(s >> 8) & 0xFF] & 0xFF));
    const uint32_t b = min255((d & 0xFF) + (t.b[s & 0xFF] & 0xFF));
    return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

}

bool sprite_span(float x, float y, float w, float h, int sprite_width, int sprite_height, SpriteSpan* span)
{
    // Sizes below one pixel give no column or row; NaN fails these too.
    if (!(w >= 1.0f) || !(h >= 1.0f))
        return false;
    const float du = static_cast<float>(sprite_width) / w;
    const float dv = static_cast<float>(sprite_height) / h;
    const float left = x - 0.5f * w;
    const float top = y - 0.5f * h;
    // A first column past 318 or first row past 238 draws nothing. Sprites
    // of a billion pixels or reaching that far to the left or top are
    // dropped too, which keeps every integer below in range.
    if (!(left <= static_cast<float>(drawn_columns - 1)) || !(top <= static_cast<float>(drawn_rows - 1)))
        return false;
    if (!(w < 1e9f) || !(h < 1e9f) || !(left > -1e9f) || !(top > -1e9f))
        return false;

    const float c0f = std::ceil(left);
    const float r0f = std::ceil(top);
    int64_t c0 = static_cast<int64_t>(c0f);
    int64_t r0 = static_cast<int64_t>(r0f);
    int64_t columns = static_cast<int64_t>(w);
    int64_t rows = static_cast<int64_t>(h);
    float u_start = (c0f - left) * du;
    float v_start = (r0f - top) * dv;
    if (c0 < 0) {
        u_start += static_cast<float>(-c0) * du;
        columns += c0;
        c0 = 0;
    }
    if (r0 < 0) {
        v_start += static_cast<float>(-r0) * dv;
        rows += r0;
        r0 = 0;
    }
    if (columns <= 0 || rows <= 0 || c0 > drawn_columns - 1 || r0 > drawn_rows - 1)
        return false;
    if (c0 + columns > drawn_columns)
        columns = drawn_columns - c0;
    if (r0 + rows > drawn_rows)
        rows = drawn_rows - r0;

    span->c0 = static_cast<int>(c0);
    span->r0 = static_cast<int>(r0);
    span->columns = static_cast<int>(columns);
    span->rows = static_cast<int>(rows);
    span->u_start = static_cast<uint32_t>(clamped_trunc(65536.0f * u_start, 0, INT32_MAX));
    span->du = static_cast<uint32_t>(clamped_trunc(65536.0f * du, 0, INT32_MAX));
    span->v_start = static_cast<uint32_t>(clamped_trunc(65536.0f * v_start, 0, INT32_MAX));
    span->dv = static_cast<uint32_t>(clamped_trunc(65536.0f * dv, 0, INT32_MAX));

    // Rounding can carry the last column's position onto the sprite's width;
    // those few columns repeat the last texel column instead of reading past it.
    const int64_t limit = static_cast<int64_t>(sprite_width) << 16;
    const int64_t u0 = span->u_start;
    if (u0 >= limit)
        span->inside_columns = 0;
    else if (span->du == 0)
        span->inside_columns = span->columns;
    else {
        const int64_t inside = (limit - 1 - u0) / span->du + 1;
        span->inside_columns = static_cast<int>(inside < columns ? inside : columns);
    }
    return true;
}

// ---- Plain forms -------------------------------------------------------

namespace {

// Adds the sprite pixel by pixel through `combine`(destination pixel, texel).
template <typename Combine>
void add_sprite_plain(const SpriteSpan& s, uint32_t* destination, const uint32_t* sprite, int sw, int sh,
                      Combine combine)
{
    uint32_t v = s.v_start;
    for (int row = 0; row < s.rows; ++row, v += s.dv) {
        const uint32_t* texels = texel_row(sprite, v, sw, sh);
        uint32_t* d = destination + (s.r0 + row) * frame_pitch + s.c0;
        uint32_t u = s.u_start;
        int c = 0;
        for (; c < s.inside_columns; ++c, u += s.du)
            d[c] = combine(d[c], texels[u >> 16]);
        for (; c < s.columns; ++c)
            d[c] = combine(d[c], texels[sw - 1]);
    }
}

}

void draw_sprite_add_plain(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                           int sprite_width, int sprite_height)
{
    SpriteSpan s;
    if (!usable_sprite(destination, sprite, sprite_width, sprite_height) ||
        !sprite_span(x, y, w, h, sprite_width, sprite_height, &s))
        return;
    add_sprite_plain(s, destination, sprite, sprite_width, sprite_height, add_pixel);
}

void draw_sprite_tinted_plain(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                              int sprite_width, int sprite_height, float r, float g, float b)
{
    SpriteSpan s;
    if (!usable_sprite(destination, sprite, sprite_width, sprite_height) ||
        !sprite_span(x, y, w, h, sprite_width, sprite_height, &s))
        return;
    const TintRows tint{product_table.data() + tint_level(r) * 256, product_table.data() + tint_level(g) * 256,
                        product_table.data() + tint_level(b) * 256};
    add_sprite_plain(s, destination, sprite, sprite_width, sprite_height,
                     [&tint](uint32_t d, uint32_t t) { return add_tinted_pixel(d, t, tint); });
}

// ---- Fast forms ----------------------------------------------------------
// Four texels are fetched one by one (the stepping is not linear in memory),
// then added to four destination pixels with one saturating byte add. The
// texels' top bytes are masked off (or tinted by 0) so the destination's top
// byte stays as the plain forms leave it.

namespace {

inline __m128i fetch4(const uint32_t* texels, uint32_t& u, uint32_t du)
{
    const uint32_t t0 = texels[u >> 16];
    u += du;
    const uint32_t t1 = texels[u >> 16];
    u += du;
    const uint32_t t2 = texels[u >> 16];
    u += du;
    const uint32_t t3 = texels[u >> 16];
    u += du;
    return _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2), static_cast<int>(t1), static_cast<int>(t0));
}

// Adds the sprite through `shape`, which turns fetched texels into what is
// added (masked or tinted).
template <typename Shape>
void add_sprite_fast(const SpriteSpan& s, uint32_t* destination, const uint32_t* sprite, int sw, int sh,
                     Shape shape)
{
    uint32_t v = s.v_start;
    for (int row = 0; row < s.rows; ++row, v += s.dv) {
        const uint32_t* texels = texel_row(sprite, v, sw, sh);
        uint32_t* d = destination + (s.r0 + row) * frame_pitch + s.c0;
        uint32_t u = s.u_start;
        int c = 0;
        for (; c + 4 <= s.inside_columns; c += 4)
            store4(d + c, _mm_adds_epu8(load4(d + c), shape(fetch4(texels, u, s.du))));
        for (; c < s.inside_columns; ++c, u += s.du)
            store1(d + c, _mm_adds_epu8(load1(d + c), shape(load1(texels + (u >> 16)))));
        const __m128i edge = shape(load1(texels + sw - 1));
        for (; c < s.columns; ++c)
            store1(d + c, _mm_adds_epu8(load1(d + c), edge));
    }
}

}

void draw_sprite_add_mmx(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                         int sprite_width, int sprite_height)
{
    SpriteSpan s;
    if (!usable_sprite(destination, sprite, sprite_width, sprite_height) ||
        !sprite_span(x, y, w, h, sprite_width, sprite_height, &s))
        return;
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    add_sprite_fast(s, destination, sprite, sprite_width, sprite_height,
                    [colour](__m128i t) { return _mm_and_si128(t, colour); });
}

void draw_sprite_tinted_mmx(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                            int sprite_width, int sprite_height, float r, float g, float b)
{
    SpriteSpan s;
    if (!usable_sprite(destination, sprite, sprite_width, sprite_height) ||
        !sprite_span(x, y, w, h, sprite_width, sprite_height, &s))
        return;
    const short tr = static_cast<short>(tint_level(r));
    const short tg = static_cast<short>(tint_level(g));
    const short tb = static_cast<short>(tint_level(b));
    const __m128i tint = _mm_set_epi16(0, tr, tg, tb, 0, tr, tg, tb);
    add_sprite_fast(s, destination, sprite, sprite_width, sprite_height,
                    [tint](__m128i t) { return scale_bytes(t, tint); });
}

// ---- Dispatch --------------------------------------------------------------

void draw_sprite_add(const KernelForms& forms, float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                     int sprite_width, int sprite_height)
{
    if (forms.fast())
        draw_sprite_add_mmx(x, y, w, h, destination, sprite, sprite_width, sprite_height);
    else
        draw_sprite_add_plain(x, y, w, h, destination, sprite, sprite_width, sprite_height);
}

void draw_sprite_tinted(const KernelForms& forms, float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                        int sprite_width, int sprite_height, float r, float g, float b)
{
    if (forms.fast())
        draw_sprite_tinted_mmx(x, y, w, h, destination, sprite, sprite_width, sprite_height, r, g, b);
    else
        draw_sprite_tinted_plain(x, y, w, h, destination, sprite, sprite_width, sprite_height, r, g, b);
}
