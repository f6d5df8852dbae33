// The span operations eight pixels at a time, the last few under a lane
// mask. Lane k of a step holds the span values of pixel i + k, made from
// the starting value plus k steps with wrapping arithmetic, exactly as the
// plain loop reaches them; the products of the combinations are exact in
// 16-bit lanes (at most 255 x 255), so every byte is the plain form's.
// Pixels whose depth test fails keep their colour and depth, and their
// texel is not read.
#include "raster/span_ops_avx2.h"

#include <immintrin.h>

#include "raster/span_kernels.h"

#if !defined(__AVX2__)
#error "the AVX2 span operations must be built with -mavx2"
#endif

namespace {

constexpr int LANES = 8;

inline __m256i lane_offsets(uint32_t step)
{
    return _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int>(step)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// A running value in eight lanes and its step across eight pixels.
struct Lanes {
    __m256i value, step;

    Lanes(int32_t start, int32_t per_pixel)
        : value(_mm256_add_epi32(_mm256_set1_epi32(start), lane_offsets(static_cast<uint32_t>(per_pixel)))),
          step(_mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(per_pixel) * LANES)))
    {
    }
    void advance() { value = _mm256_add_epi32(value, step); }
    int32_t first() const { return _mm_cvtsi128_si32(_mm256_castsi256_si128(value)); }
};

// (a x b) >> 8 byte by byte.
inline __m256i multiply_bytes(__m256i a, __m256i b)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero)), 8);
    const __m256i hi =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero)), 8);
    return _mm256_packus_epi16(lo, hi);
}

// The integer part of a 16.16 value, as a channel, in all three colour bytes.
inline __m256i level_in_channels(__m256i fixed)
{
    const __m256i level = _mm256_and_si256(_mm256_srli_epi32(fixed, 16), _mm256_set1_epi32(0xFF));
    return _mm256_mullo_epi32(level, _mm256_set1_epi32(0x010101));
}

// Each colour byte the integer part of its own 16.16 channel value.
inline __m256i levels_of(__m256i r, __m256i g, __m256i b)
{
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(r, _mm256_set1_epi32(0x00FF0000)),
                        _mm256_and_si256(_mm256_srli_epi32(g, 8), _mm256_set1_epi32(0x0000FF00))),
        _mm256_and_si256(_mm256_srli_epi32(b, 16), _mm256_set1_epi32(0x000000FF)));
}

// The colour bytes of the frame pixel plus the scaled texel, saturated; the
// top byte 0 as the plain form packs it.
inline __m256i add_scaled(__m256i texel, __m256i d, __m256i levels)
{
    return _mm256_and_si256(_mm256_adds_epu8(d, multiply_bytes(texel, levels)), _mm256_set1_epi32(0x00FFFFFF));
}

enum class Mix { copy, shade, colour, half, add_shade, add_opacity };

// The span's running values in lanes.
struct Running8 {
    Lanes u, v, z, shade, r, g, b;
    explicit Running8(const SpanState& s)
        : u(s.u, s.du), v(s.v, s.dv), z(s.z, s.dz), shade(s.shade, s.dshade), r(s.r, s.dr), g(s.g, s.dg),
          b(s.b, s.db)
    {
    }
};

template <Mix MIX>
inline __m256i combine8(__m256i texel, __m256i d, const Running8& s, __m256i opacity)
{
    switch (MIX) {
    case Mix::copy: return texel;
    case Mix::shade: return multiply_bytes(texel, level_in_channels(s.shade.value));
    case Mix::colour: return multiply_bytes(texel, levels_of(s.r.value, s.g.value, s.b.value));
    case Mix::half: {
        const __m256i halves = _mm256_set1_epi32(0x7F7F7F);
        return _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(d, 1), halves),
                                _mm256_and_si256(_mm256_srli_epi32(texel, 1), halves));
    }
    case Mix::add_shade: return add_scaled(texel, d, level_in_channels(s.shade.value));
    case Mix::add_opacity: return add_scaled(texel, d, opacity);
    }
    return texel;
}

constexpr bool reads_frame(Mix mix)
{
    return mix == Mix::half || mix == Mix::add_shade || mix == Mix::add_opacity;
}

// One step of eight pixels from `at`; in the last step of a span only the
// lanes in `inside` are read or written (masked loads and stores never
// touch the others).
template <unsigned FLAGS, Mix MIX, bool LAST>
inline void step8(uint32_t* dst, int32_t* zptr, const int* texels, const Running8& s, __m256i inside,
                  __m128i u_shift, __m128i v_shift, __m256i u_mask, __m256i v_mask, __m256i opacity)
{
    __m256i* out = reinterpret_cast<__m256i*>(dst);
    __m256i* depth = reinterpret_cast<__m256i*>(zptr);
    auto load = [inside](const __m256i* p) {
        return LAST ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p), inside) : _mm256_loadu_si256(p);
    };
    __m256i drawn = inside;
    __m256i stored_depth = _mm256_setzero_si256();
    if (FLAGS & TEST_DEPTH) {
        stored_depth = load(depth);
        drawn = _mm256_andnot_si256(_mm256_cmpgt_epi32(stored_depth, s.z.value), inside);
        if (_mm256_testz_si256(drawn, drawn))
            return;
    }
    const __m256i index = _mm256_add_epi32(_mm256_and_si256(_mm256_srl_epi32(s.u.value, u_shift), u_mask),
                                           _mm256_and_si256(_mm256_srl_epi32(s.v.value, v_shift), v_mask));
    const __m256i texel = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels, index, drawn, 4);
    const bool need_frame = reads_frame(MIX) || (!LAST && (FLAGS & TEST_DEPTH));
    const __m256i d = need_frame ? load(out) : _mm256_setzero_si256();
    const __m256i mixed = combine8<MIX>(texel, d, s, opacity);
    if (LAST) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), drawn, mixed);
        if (FLAGS & WRITE_DEPTH)
            _mm256_maskstore_epi32(reinterpret_cast<int*>(depth), drawn, s.z.value);
        return;
    }
    _mm256_storeu_si256(out, (FLAGS & TEST_DEPTH) ? _mm256_blendv_epi8(d, mixed, drawn) : mixed);
    if (FLAGS & WRITE_DEPTH)
        _mm256_storeu_si256(depth, _mm256_blendv_epi8(stored_depth, s.z.value, drawn));
}

// The whole steps of eight, then one masked step for the rest; the span
// values are left where the plain loop leaves them.
template <unsigned FLAGS, Mix MIX>
void run_span8(SpanState& span)
{
    const int n = span.count;
    const int steps = n / LANES;
    const int rest = n - steps * LANES;
    uint32_t* dst = span.dst;
    int32_t* zptr = span.zptr;
    const int* texels = reinterpret_cast<const int*>(span.texels);
    const __m128i u_shift = _mm_cvtsi32_si128(span.u_shift);
    const __m128i v_shift = _mm_cvtsi32_si128(span.v_shift);
    const __m256i u_mask = _mm256_set1_epi32(span.u_mask);
    const __m256i v_mask = _mm256_set1_epi32(span.v_mask);
    __m256i opacity = _mm256_setzero_si256();
    if (MIX == Mix::add_opacity) {
        const int level = static_cast<int>((span.opacity_row - mul_table.data()) >> 8);
        opacity = _mm256_set1_epi32(level * 0x010101);
    }
    Running8 s(span);
    const __m256i all = _mm256_set1_epi32(-1);
    for (int k = 0; k < steps; ++k) {
        step8<FLAGS, MIX, false>(dst + k * LANES, zptr + k * LANES, texels, s, all, u_shift, v_shift, u_mask, v_mask,
                                 opacity);
        s.u.advance();
        s.v.advance();
        if (FLAGS & TEST_DEPTH)
            s.z.advance();
        if (FLAGS & STEP_SHADE)
            s.shade.advance();
        if (FLAGS & STEP_RGB) {
            s.r.advance();
            s.g.advance();
            s.b.advance();
        }
    }
    if (rest > 0) {
        const __m256i inside =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        step8<FLAGS, MIX, true>(dst + steps * LANES, zptr + steps * LANES, texels, s, inside, u_shift, v_shift, u_mask,
                                v_mask, opacity);
    }

    // Every value n steps on, wrapping, as the plain loop leaves it.
    const uint32_t count = static_cast<uint32_t>(n);
    auto on = [count](int32_t value, int32_t step) {
        return static_cast<int32_t>(static_cast<uint32_t>(value) + count * static_cast<uint32_t>(step));
    };
    span.dst = dst + n;
    span.u = on(span.u, span.du);
    span.v = on(span.v, span.dv);
    if (FLAGS & TEST_DEPTH) {
        span.zptr = zptr + n;
        span.z = on(span.z, span.dz);
    }
    if (FLAGS & STEP_SHADE)
        span.shade = on(span.shade, span.dshade);
    if (FLAGS & STEP_RGB) {
        span.r = on(span.r, span.dr);
        span.g = on(span.g, span.dg);
        span.b = on(span.b, span.db);
    }
}

} // namespace

void span_copy_depth_avx2(SpanState& span)
{
    run_span8<TEST_DEPTH | WRITE_DEPTH, Mix::copy>(span);
}

void span_copy_avx2(SpanState& span)
{
    run_span8<0, Mix::copy>(span);
}

void span_shade_avx2(SpanState& span)
{
    run_span8<STEP_SHADE, Mix::shade>(span);
}

void span_rgb_depth_avx2(SpanState& span)
{
    run_span8<TEST_DEPTH | WRITE_DEPTH | STEP_RGB, Mix::colour>(span);
}

void span_rgb_avx2(SpanState& span)
{
    run_span8<STEP_RGB, Mix::colour>(span);
}

void span_half_depth_avx2(SpanState& span)
{
    run_span8<TEST_DEPTH | WRITE_DEPTH, Mix::half>(span);
}

void span_add_shade_test_avx2(SpanState& span)
{
    run_span8<TEST_DEPTH | STEP_SHADE, Mix::add_shade>(span);
}

void span_add_shade_depth_avx2(SpanState& span)
{
    run_span8<TEST_DEPTH | WRITE_DEPTH | STEP_SHADE, Mix::add_shade>(span);
}

void span_add_opacity_avx2(SpanState& span)
{
    run_span8<0, Mix::add_opacity>(span);
}

void span_add_opacity_depth_avx2(SpanState& span)
{
    run_span8<TEST_DEPTH | WRITE_DEPTH, Mix::add_opacity>(span);
}
