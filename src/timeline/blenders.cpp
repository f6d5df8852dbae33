// Frame blenders: the plain forms, the fast forms in 128-bit integer SIMD with
// the same results, and the selection between them.
#include "timeline/blenders.h"

#include <array>

#include "platform/worker_pool.h"
#include "timeline/pixel_lanes.h"

namespace {
// Entry a * 256 + b holds the product of two bytes divided by 256 and rounded down, the same as a
// shift right by 8. The largest is 255 x 255 / 256 = 254, so white times white comes out one level
// below white.
constexpr std::array<int32_t, 256 * 256> build_product_table()
{
    std::array<int32_t, 256 * 256> t{};
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            t[a * 256 + b] = (a * b) / 256;
    return t;
}
} // namespace

constexpr std::array<int32_t, 256 * 256> product_table = build_product_table();

namespace {

// Keeps levels in 0..255, which the code below relies on: 255 minus the level stays non-negative,
// and a byte times a level is at most 65025 and fits an unsigned 16-bit lane.
inline int clamp_level(int level)
{
    return level < 0 ? 0 : (level > 255 ? 255 : level);
}

inline uint32_t red(uint32_t p)
{
    return (p >> 16) & 0xFF;
}

inline uint32_t green(uint32_t p)
{
    return (p >> 8) & 0xFF;
}

inline uint32_t blue(uint32_t p)
{
    return p & 0xFF;
}

inline uint32_t pack_rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

inline uint32_t min255(uint32_t v)
{
    return v > 255 ? 255 : v;
}

}

// ---- Plain forms -------------------------------------------------------

void blend_fade_plain(uint32_t* destination, const uint32_t* source, int level, int count)
{
    // Dividing by 256 and not 255 makes the top level fall just short of a copy: 255 at level 255
    // gives 254. At level 128, 200 becomes 25600 >> 8 = 100. The top byte is written as 0.
    const uint32_t l = clamp_level(level);
    for (int i = 0; i < count; ++i) {
        const uint32_t p = source[i];
        destination[i] = pack_rgb((red(p) * l) >> 8, (green(p) * l) >> 8, (blue(p) * l) >> 8);
    }
}

void blend_flash_plain(uint32_t* destination, const uint32_t* source, int level, int count)
{
    const uint32_t l = clamp_level(level);
    for (int i = 0; i < count; ++i) {
        const uint32_t p = source[i];
        const uint32_t r = red(p), g = green(p), b = blue(p);
        // Moves each channel towards 255 by a share of its distance: 100 at level 128 gains 155 x
        // 128 >> 8 = 77 and becomes 177. The gain is at most that distance, so no clamp is needed.
        destination[i] = pack_rgb(r + (((255 - r) * l) >> 8), g + (((255 - g) * l) >> 8), b + (((255 - b) * l) >> 8));
    }
}

void blend_crossfade_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level, int count)
{
    const uint32_t lb = clamp_level(level);
    // The two weights add up to 255, so the sum stays within a byte unclamped. Each term is
    // rounded down by itself: two equal inputs of 200 at level 100 give 121 + 78 = 199. The fast
    // form also scales the terms apart, so joining them before the shift would make the two
    // differ.
    const uint32_t la = 255 - lb;
    for (int i = 0; i < count; ++i) {
        const uint32_t p = a[i], q = b[i];
        destination[i] = pack_rgb(((red(p) * la) >> 8) + ((red(q) * lb) >> 8),
                                  ((green(p) * la) >> 8) + ((green(q) * lb) >> 8),
                                  ((blue(p) * la) >> 8) + ((blue(q) * lb) >> 8));
    }
}

void blend_mix_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level_a, int level_b, int count)
{
    const uint32_t la = clamp_level(level_a);
    const uint32_t lb = clamp_level(level_b);
    for (int i = 0; i < count; ++i) {
        const uint32_t p = a[i], q = b[i];
        // Here the levels are independent and the sum can reach 254 + 254 = 508, which would spill
        // into the neighbouring channel without min255.
        destination[i] = pack_rgb(min255(((red(p) * la) >> 8) + ((red(q) * lb) >> 8)),
                                  min255(((green(p) * la) >> 8) + ((green(q) * lb) >> 8)),
                                  min255(((blue(p) * la) >> 8) + ((blue(q) * lb) >> 8)));
    }
}

void blend_multiply_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t p = a[i], q = b[i];
        const uint32_t r = product_table[red(p) * 256 + red(q)] & 0xFF;
        const uint32_t g = product_table[green(p) * 256 + green(q)] & 0xFF;
        const uint32_t bl = product_table[blue(p) * 256 + blue(q)] & 0xFF;
        // The destination is read as well as written: its top byte is kept and only the three
        // colour bytes change.
        destination[i] = (destination[i] & 0xFF000000u) | pack_rgb(r, g, bl);
    }
}

void blend_add_plain(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t p = a[i], q = b[i];
        destination[i] = (destination[i] & 0xFF000000u) |
                         pack_rgb(min255(red(p) + red(q)), min255(green(p) + green(q)), min255(blue(p) + blue(q)));
    }
}

// ---- Fast forms ----------------------------------------------------------
// Four pixels per step: the 16 bytes are widened to 16-bit lanes (two pixels
// per register), multiplied, shifted right by 8 and packed back with unsigned
// saturation. The level is 0 in the lanes of the top byte, which therefore
// comes out 0 as in the plain forms. Runs shorter than four pixels go through
// the same arithmetic one pixel at a time. SSE registers need no emms.

namespace {

// (a * b) >> 8 byte by byte for four pixels.
inline __m128i multiply_bytes(__m128i a, __m128i b)
{
    const __m128i zero = _mm_setzero_si128();
    // Pairing with zero widens each byte to 16 bits. The low half of the product is the whole of
    // it, as 65025 fits, and the shift must be the logical one because large products have the top
    // bit set. The pack restores the pixel order and finds nothing to saturate, as the values end
    // at 254.
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)), 8);
    return _mm_packus_epi16(lo, hi);
}

inline __m128i flash_bytes(__m128i pixels, __m128i lanes, __m128i colour_mask)
{
    // Flipping the bits of a byte gives 255 minus its value, 100 becoming 155, while the mask
    // leaves the top byte alone. That byte is cleared by the mask after the sum.
    const __m128i inverted = _mm_xor_si128(pixels, colour_mask);
    return _mm_and_si128(_mm_adds_epu8(scale_bytes(inverted, lanes), pixels), colour_mask);
}

inline __m128i mix_bytes(__m128i a, __m128i b, __m128i lanes_a, __m128i lanes_b)
{
    return _mm_adds_epu8(scale_bytes(a, lanes_a), scale_bytes(b, lanes_b));
}

}

void blend_fade_mmx(uint32_t* destination, const uint32_t* source, int level, int count)
{
    const __m128i lanes = colour_lanes(clamp_level(level));
    int i = 0;
    // Steps of four while four remain, then singles: a count of 10 takes two steps and two
    // singles, so nothing past the count is touched. Each load comes before its store, so the
    // destination may be the source itself, but not a shifted overlap of it.
    for (; i + 4 <= count; i += 4)
        store4(destination + i, scale_bytes(load4(source + i), lanes));
    for (; i < count; ++i)
        store1(destination + i, scale_bytes(load1(source + i), lanes));
}

void blend_flash_mmx(uint32_t* destination, const uint32_t* source, int level, int count)
{
    const __m128i lanes = colour_lanes(clamp_level(level));
    const __m128i colour_mask = _mm_set1_epi32(0x00FFFFFF);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        store4(destination + i, flash_bytes(load4(source + i), lanes, colour_mask));
    for (; i < count; ++i)
        store1(destination + i, flash_bytes(load1(source + i), lanes, colour_mask));
}

void blend_mix_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level_a, int level_b, int count)
{
    const __m128i lanes_a = colour_lanes(clamp_level(level_a));
    const __m128i lanes_b = colour_lanes(clamp_level(level_b));
    int i = 0;
    for (; i + 4 <= count; i += 4)
        store4(destination + i, mix_bytes(load4(a + i), load4(b + i), lanes_a, lanes_b));
    for (; i < count; ++i)
        store1(destination + i, mix_bytes(load1(a + i), load1(b + i), lanes_a, lanes_b));
}

void blend_crossfade_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int level, int count)
{
    // The two terms never sum past 255, so the saturating mix gives the same bytes.
    const int l = clamp_level(level);
    blend_mix_mmx(destination, a, b, 255 - l, l, count);
}

void blend_multiply_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        store4(destination + i, multiply_bytes(load4(a + i), load4(b + i)));
    for (; i < count; ++i)
        store1(destination + i, multiply_bytes(load1(a + i), load1(b + i)));
}

void blend_add_mmx(uint32_t* destination, const uint32_t* a, const uint32_t* b, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        store4(destination + i, _mm_adds_epu8(load4(a + i), load4(b + i)));
    // Odd and short runs too: the last pixels are added one by one.
    for (; i < count; ++i)
        store1(destination + i, _mm_adds_epu8(load1(a + i), load1(b + i)));
}

// ---- Dispatch ----------------------------------------------------------------

namespace {

// Pieces of whole cache lines, and none shorter than this.
constexpr int PIECE_GRAIN = 16;
constexpr int MIN_PIECE = 4096;

// Runs the form of the forms' set over the count's pixels, shared out.
template <typename Plain, typename Fast>
void dispatch(const KernelForms& forms, int count, Plain plain, Fast fast)
{
    // An output pixel's colour depends only on the input pixels at its own index, so the pieces
    // can run in any order. The forms take a start and a length, not an end: the piece 4096..8192
    // is passed as 4096 and 4096. The body captures by reference, so split_run must finish every
    // piece before it returns.
    split_run(forms, count, PIECE_GRAIN, MIN_PIECE, [&](int begin, int end) {
        if (forms.fast())
            fast(begin, end - begin);
        else
            plain(begin, end - begin);
    });
}

}

// The offset has to be added to every pointer alike, or a piece would blend pixels from different
// places; the level is the same for all pieces.
void blend_fade(const KernelForms& forms, uint32_t* destination, const uint32_t* source, int level, int count)
{
    dispatch(
        forms, count, [=](int at, int n) { blend_fade_plain(destination + at, source + at, level, n); },
        [=](int at, int n) { blend_fade_mmx(destination + at, source + at, level, n); });
}

void blend_flash(const KernelForms& forms, uint32_t* destination, const uint32_t* source, int level, int count)
{
    dispatch(
        forms, count, [=](int at, int n) { blend_flash_plain(destination + at, source + at, level, n); },
        [=](int at, int n) { blend_flash_mmx(destination + at, source + at, level, n); });
}

void blend_crossfade(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int level,
                     int count)
{
    dispatch(
        forms, count, [=](int at, int n) { blend_crossfade_plain(destination + at, a + at, b + at, level, n); },
        [=](int at, int n) { blend_crossfade_mmx(destination + at, a + at, b + at, level, n); });
}

void blend_mix(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int level_a,
               int level_b, int count)
{
    dispatch(
        forms, count,
        [=](int at, int n) { blend_mix_plain(destination + at, a + at, b + at, level_a, level_b, n); },
        [=](int at, int n) { blend_mix_mmx(destination + at, a + at, b + at, level_a, level_b, n); });
}

void blend_multiply(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int count)
{
    dispatch(
        forms, count, [=](int at, int n) { blend_multiply_plain(destination + at, a + at, b + at, n); },
        [=](int at, int n) { blend_multiply_mmx(destination + at, a + at, b + at, n); });
}

// A full-strength sum with each channel held at 255; unlike the mix nothing is scaled, so adding
// black leaves the colours exact.
void blend_add(const KernelForms& forms, uint32_t* destination, const uint32_t* a, const uint32_t* b, int count)
{
    dispatch(
        forms, count, [=](int at, int n) { blend_add_plain(destination + at, a + at, b + at, n); },
        [=](int at, int n) { blend_add_mmx(destination + at, a + at, b + at, n); });
}
