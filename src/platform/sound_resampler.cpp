// The mixer's resampling filter: a Kaiser-windowed sinc tabulated in phases.
#include "platform/sound_resampler.h"

#include <algorithm>
#include <cmath>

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
            double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
            double window = kaiser_window(t / half, KAISER_BETA);
            row[j] = static_cast<float>(sinc * window);
            sum += sinc * window;
        }
        for (int j = 0; j < k.taps; ++j)
            row[j] = static_cast<float>(row[j] / sum);
    }
    return k;
}

float ResampleKernel::apply(const float* window, uint32_t fraction) const
{
    // The top 8 bits pick the row, the next 24 blend toward the one after.
    static_assert(RESAMPLE_PHASES == 256, "the row is the fraction's top byte");
    const float* a = &table[static_cast<size_t>(fraction >> 24) * taps];
    const float* b = a + taps;
    const float blend = static_cast<float>(fraction & 0xFFFFFFu) * (1.0f / 16777216.0f);
    // Four running sums for each row, in a fixed order.
    float sa[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float sb[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int j = 0; j < taps; j += 4) {
        for (int l = 0; l < 4; ++l) {
            sa[l] += a[j + l] * window[j + l];
            sb[l] += b[j + l] * window[j + l];
        }
    }
    const float at_a = (sa[0] + sa[1]) + (sa[2] + sa[3]);
    const float at_b = (sb[0] + sb[1]) + (sb[2] + sb[3]);
    return at_a + (at_b - at_a) * blend;
}
