// Building blocks of the fast ("MMX") pixel forms: four 0x00RRGGBB pixels
// per 128-bit register, and each byte scaled by a 16-bit lane level.
#pragma once
#include <cstdint>

#if !defined(__SSE2__)
#error "the fast pixel forms need SSE2"
#endif
#include <emmintrin.h>

inline __m128i load4(const uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store4(uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// One pixel in the lowest lane, the others 0.
inline __m128i load1(const uint32_t* p)
{
    return _mm_cvtsi32_si128(static_cast<int>(*p));
}

inline void store1(uint32_t* p, __m128i v)
{
    *p = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

// The same level in the three colour lanes of both pixels of a widened
// half, 0 in the top-byte lanes.
inline __m128i colour_lanes(int level)
{
    const short l = static_cast<short>(level);
    return _mm_set_epi16(0, l, l, l, 0, l, l, l);
}

// (byte * lane) >> 8 for the 16 bytes of four pixels, packed back to bytes
// with unsigned saturation; `lanes` holds the levels of one pixel's four
// bytes twice (blue lowest).
inline __m128i scale_bytes(__m128i pixels, __m128i lanes)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), lanes), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), lanes), 8);
    return _mm_packus_epi16(lo, hi);
}
