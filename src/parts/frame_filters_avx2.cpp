// The smear's passes with eight stretches to a register: the stretches,
// checks and reruns are the SSE2 form's, only the register is wider and
// k x d a 32-bit integer multiply (exact: the product stays below 2^24).
#include "parts/frame_filters_avx2.h"

#include <immintrin.h>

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
