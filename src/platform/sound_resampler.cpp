// The mixer's resampling filter: a Kaiser-windowed sinc tabulated in phases.
#include "platform/sound_resampler.h"

#include <algorithm>
#include <cmath>

#if !defined(__SSE2__)
#error "the resampling filter's fast form needs SSE2"
#endif
#include <emmintrin.h>

#include "maths/exact_math.h"
#include "platform/cpu.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double KAISER_BETA = 8.0;
// The pass band reaches this fraction of the lower Nyquist frequency.
constexpr double CUTOFF = 0.9;

// I0, the modified Bessel function of the first kind, by its series.
double bessel_i0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

} // namespace

double kaiser_window(double r, double beta)
{
    return r * r < 1.0 ? bessel_i0(beta * std::sqrt(1.0 - r * r)) / bessel_i0(beta) : 0.0;
}

ResampleKernel make_resample_kernel(int from_rate, int to_rate)
{
    ResampleKernel k;
    k.from_rate = from_rate;
    k.to_rate = to_rate;
    k.fast = cpu_features().sse2;
    // Toward a slower stream the filter narrows and so grows longer.
    const double scale = std::min(1.0, static_cast<double>(to_rate) / from_rate);
    k.taps = 4 * static_cast<int>(std::ceil(RESAMPLE_TAPS / 4 / scale));
    const double cutoff = CUTOFF * scale;   // in source Nyquists
    const double half = k.taps / 2;
    k.table.resize(static_cast<size_t>(RESAMPLE_PHASES + 1) * k.taps);
    for (int p = 0; p <= RESAMPLE_PHASES; ++p) {
        float* row = &k.table[static_cast<size_t>(p) * k.taps];
        double sum = 0.0;
        for (int j = 0; j < k.taps; ++j) {
            // Distance from tap j's sample to the point p / PHASES past sample n.
            double t = static_cast<double>(p) / RESAMPLE_PHASES - (j - (half - 1));
            double x = PI * cutoff * t;
            double sinc = x == 0.0 ? 1.0 : exact_sin(x) / x;
            double window = kaiser_window(t / half, KAISER_BETA);
            row[j] = static_cast<float>(sinc * window);
            sum += sinc * window;
        }
        for (int j = 0; j < k.taps; ++j)
            row[j] = static_cast<float>(row[j] / sum);
    }
    return k;
}

namespace {

struct Rows {
    const float* a;   // the row at or before the point
    const float* b;   // the row after it
    float blend;      // how far toward b
};

Rows rows_for(const ResampleKernel& k, uint32_t fraction)
{
    // The top 8 bits pick the row, the next 24 blend toward the one after.
    static_assert(RESAMPLE_PHASES == 256, "the row is the fraction's top byte");
    const float* a = &k.table[static_cast<size_t>(fraction >> 24) * k.taps];
    return {a, a + k.taps, static_cast<float>(fraction & 0xFFFFFFu) * (1.0f / 16777216.0f)};
}

// Both forms keep four running sums for each row, lane l taking taps
// l, l + 4, ..., and add them up in the same order at the end.
float blended(const float* sa, const float* sb, float blend)
{
    const float at_a = (sa[0] + sa[1]) + (sa[2] + sa[3]);
    const float at_b = (sb[0] + sb[1]) + (sb[2] + sb[3]);
    return at_a + (at_b - at_a) * blend;
}

} // namespace

float ResampleKernel::apply_plain(const float* window, uint32_t fraction) const
{
    const Rows r = rows_for(*this, fraction);
    float sa[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float sb[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int j = 0; j < taps; j += 4) {
        for (int l = 0; l < 4; ++l) {
            sa[l] += r.a[j + l] * window[j + l];
            sb[l] += r.b[j + l] * window[j + l];
        }
    }
    return blended(sa, sb, r.blend);
}

float ResampleKernel::apply_sse2(const float* window, uint32_t fraction) const
{
    const Rows r = rows_for(*this, fraction);
    __m128 sa = _mm_setzero_ps();
    __m128 sb = _mm_setzero_ps();
    for (int j = 0; j < taps; j += 4) {
        const __m128 w = _mm_loadu_ps(window + j);
        sa = _mm_add_ps(sa, _mm_mul_ps(_mm_loadu_ps(r.a + j), w));
        sb = _mm_add_ps(sb, _mm_mul_ps(_mm_loadu_ps(r.b + j), w));
    }
    float lanes_a[4], lanes_b[4];
    _mm_storeu_ps(lanes_a, sa);
    _mm_storeu_ps(lanes_b, sb);
    return blended(lanes_a, lanes_b, r.blend);
}
