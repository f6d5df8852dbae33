// The smear's passes with eight stretches to a register: the stretches,
// checks and reruns are the SSE2 form's, only the register is wider and
// k x d a 32-bit integer multiply (exact: the product stays below 2^24).
// The in-place softener with two of the SSE2 form's groups of four pixels
// to a register, one per 128-bit half.
#include "parts/frame_filters_avx2.h"

#include <immintrin.h>

#include "display/frame.h"
#include "parts/smear_stretches.h"

#if !defined(__AVX2__)
#error "the AVX2 frame filters must be built with -mavx2"
#endif

namespace {

struct Avx2SmearLanes {
    static constexpr int width = 8;
    using Reg = __m256i;
    using Factor = __m256i;

    static Factor factor(int32_t k) { return _mm256_set1_epi32(k); }
    static Reg load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

    static Reg move(Reg target, Reg acc, Factor k)
    {
        const Reg d = _mm256_srai_epi32(_mm256_sub_epi32(target, acc), 7);
        return _mm256_add_epi32(acc, _mm256_mullo_epi32(d, k));
    }

    // Every accumulator stays within 0 .. 255 x 65536, so its channel is
    // its third byte.
    static Reg step(Reg pixels, Reg& r, Reg& g, Reg& b, Factor k)
    {
        const Reg third = _mm256_set1_epi32(0x00FF0000);
        r = move(_mm256_and_si256(pixels, third), r, k);
        g = move(_mm256_and_si256(_mm256_slli_epi32(pixels, 8), third), g, k);
        b = move(_mm256_and_si256(_mm256_slli_epi32(pixels, 16), third), b, k);
        return _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(r, third),
                            _mm256_and_si256(_mm256_srli_epi32(g, 8), _mm256_set1_epi32(0x0000FF00))),
            _mm256_srli_epi32(b, 16));
    }

    // Four-by-four turns within each 128-bit half, then the halves swapped
    // across registers.
    static void transpose(Reg (&p)[width])
    {
        Reg u[width];
        for (int h = 0; h < width; h += 4) {
            const Reg ab_lo = _mm256_unpacklo_epi32(p[h], p[h + 1]), ab_hi = _mm256_unpackhi_epi32(p[h], p[h + 1]);
            const Reg cd_lo = _mm256_unpacklo_epi32(p[h + 2], p[h + 3]);
            const Reg cd_hi = _mm256_unpackhi_epi32(p[h + 2], p[h + 3]);
            u[h] = _mm256_unpacklo_epi64(ab_lo, cd_lo);
            u[h + 1] = _mm256_unpackhi_epi64(ab_lo, cd_lo);
            u[h + 2] = _mm256_unpacklo_epi64(ab_hi, cd_hi);
            u[h + 3] = _mm256_unpackhi_epi64(ab_hi, cd_hi);
        }
        for (int m = 0; m < 4; ++m) {
            p[m] = _mm256_permute2x128_si256(u[m], u[m + 4], 0x20);
            p[m + 4] = _mm256_permute2x128_si256(u[m], u[m + 4], 0x31);
        }
    }

    static int32_t lane(Reg v, int n)
    {
        alignas(32) int32_t l[width];
        _mm256_store_si256(reinterpret_cast<__m256i*>(l), v);
        return l[n];
    }

    static Reg clear_first(Reg v) { return _mm256_and_si256(v, _mm256_setr_epi32(0, -1, -1, -1, -1, -1, -1, -1)); }
};

}

void smear_frame_avx2(uint32_t* frame, int strength)
{
    smear_stretches<Avx2SmearLanes>(frame, strength);
}

void soften_in_place_avx2(uint32_t* frame)
{
    constexpr int width = FRAME_WIDTH;
    constexpr int height = FRAME_HEIGHT;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i quarter_mask = _mm256_set1_epi32(0x003F3F3F);
    auto quarters = [&](const uint32_t* p) {
        return _mm256_and_si256(_mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), 2),
                                quarter_mask);
    };
    // Shifts right by 2 (j + 1) as 16-bit high products, in each half:
    // pixels 1 and 0 of its group, then 3 and 2, in address order.
    const __m256i shift_1_0 = _mm256_set_epi16(1 << 14, 1 << 14, 1 << 14, 1 << 14, 1 << 12, 1 << 12, 1 << 12, 1 << 12,
                                               1 << 14, 1 << 14, 1 << 14, 1 << 14, 1 << 12, 1 << 12, 1 << 12, 1 << 12);
    const __m256i shift_3_2 = _mm256_set_epi16(1 << 10, 1 << 10, 1 << 10, 1 << 10, 1 << 8, 1 << 8, 1 << 8, 1 << 8,
                                               1 << 10, 1 << 10, 1 << 10, 1 << 10, 1 << 8, 1 << 8, 1 << 8, 1 << 8);
    // The right neighbour of the group on the right, in both 64-bit halves.
    __m128i right =
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(frame[(height - 1) * width] & 0x00FFFFFFu)), _mm_setzero_si128());
    for (int i = (height - 1) * width - 8; i >= width; i -= 8) {
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(quarters(frame + i - width), quarters(frame + i + width)),
                                             quarters(frame + i - 1));
        const __m256i p_3_2 = _mm256_unpacklo_epi8(sum, zero);
        const __m256i p_1_0 = _mm256_unpackhi_epi8(sum, zero);
        const __m256i p0 = _mm256_bsrli_epi128(p_1_0, 8);
        const __m256i c_1_0 = _mm256_slli_epi16(p0, 2);
        const __m256i p0_4p1 = _mm256_add_epi16(p0, _mm256_slli_epi16(p_1_0, 2));
        const __m256i c2 = _mm256_slli_epi16(_mm256_unpacklo_epi64(p0_4p1, p0_4p1), 2);
        const __m256i c_3_2 = _mm256_add_epi16(c2, _mm256_slli_epi16(_mm256_bsrli_epi128(p_3_2, 8), 6));
        const __m256i last_p = _mm256_unpacklo_epi64(p_3_2, p_3_2);
        const __m256i last_c = _mm256_unpacklo_epi64(c_3_2, c_3_2);
        // The chain through the right group (upper half), then the left.
        const __m128i middle = _mm_add_epi16(
            _mm256_extracti128_si256(last_p, 1),
            _mm_srli_epi16(_mm_add_epi16(_mm256_extracti128_si256(last_c, 1), right), 8));
        const __m256i rights = _mm256_inserti128_si256(_mm256_castsi128_si256(middle), right, 1);
        right = _mm_add_epi16(_mm256_castsi256_si128(last_p),
                              _mm_srli_epi16(_mm_add_epi16(_mm256_castsi256_si128(last_c), middle), 8));
        const __m256i out_1_0 =
            _mm256_add_epi16(p_1_0, _mm256_mulhi_epu16(_mm256_add_epi16(c_1_0, rights), shift_1_0));
        const __m256i out_3_2 =
            _mm256_add_epi16(p_3_2, _mm256_mulhi_epu16(_mm256_add_epi16(c_3_2, rights), shift_3_2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(frame + i), _mm256_packus_epi16(out_3_2, out_1_0));
    }
}
