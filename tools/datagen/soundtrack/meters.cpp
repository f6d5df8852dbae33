// The soundtrack's meters: true peak, loudness and onsets.
#include "datagen/soundtrack/meters.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "datagen/soundtrack/dsp.h"
#include "platform/sound_resampler.h"

namespace soundtrack {

namespace {

// ---- true peak

// Taps for the point `phase` quarters past a sample: they weigh the samples
// from 7 before to 8 after it.
struct Interpolator {
    // Row 0 is left unset and not read, since phase 0 is the sample itself.
    float taps[kOversampling][kTruePeakTaps];
    Interpolator()
    {
        const double beta = 7.0, half = kTruePeakTaps / 2;
        // Starting at 1 keeps t away from whole numbers, and so from 0 / 0 in the sinc. For p = 1,
        // t runs from 7.25 at the first tap to -7.75 at the last, which also stays inside the
        // window's half width of 8.
        for (int p = 1; p < kOversampling; ++p) {
            double sum = 0.0;
            for (int k = 0; k < kTruePeakTaps; ++k) {
                double t = static_cast<double>(p) / kOversampling - (k - (half - 1));
                double sinc = std::sin(kPi * t) / (kPi * t);
                double window = kaiser_window(t / half, beta);
                taps[p][k] = static_cast<float>(sinc * window);
                sum += sinc * window;
            }
            // Scales the taps to add up to 1, so a constant signal is interpolated to its own
            // level.
            for (int k = 0; k < kTruePeakTaps; ++k)
                taps[p][k] = static_cast<float>(taps[p][k] / sum);
        }
    }
};

const Interpolator& interpolator()
{
    // Built on the first call and shared from then on.
    static const Interpolator instance;
    return instance;
}

// Folds one channel's frame peaks into `peaks`, a block at a time so that
// the inner loops run over contiguous samples.
void channel_true_peaks(const std::vector<float>& stereo, int channel, std::vector<float>& peaks)
{
    // Expects `peaks` to hold one value per frame already, since values are only ever raised here;
    // that is how the two channels combine.
    const size_t frames = stereo.size() / 2;
    // This is 7: sample i sits at x[i + 7], so taps 0 to 15 read samples i - 7 to i + 8. The
    // furthest index, frames + 14, is within the padded buffer.
    const int before = kTruePeakTaps / 2 - 1;
    // The channel with silence around it, so every tap reads a sample.
    std::vector<float> x(frames + kTruePeakTaps, 0.0f);
    for (size_t i = 0; i < frames; ++i)
        x[i + before] = stereo[2 * i + channel];
    const Interpolator& f = interpolator();
    const size_t block = 4096;
    std::vector<float> acc(block);
    for (size_t start = 0; start < frames; start += block) {
        size_t n = std::min(block, frames - start);
        const float* base = x.data() + start;
        for (size_t i = 0; i < n; ++i)
            peaks[start + i] = std::max(peaks[start + i], std::abs(base[i + before]));
        for (int p = 1; p < kOversampling; ++p) {
            std::fill(acc.begin(), acc.begin() + static_cast<long>(n), 0.0f);
            // The loop over taps is outside the loop over samples, so each pass is one
            // multiply-add over a contiguous run.
            for (int k = 0; k < kTruePeakTaps; ++k) {
                const float tap = f.taps[p][k];
                const float* in = base + k;
                for (size_t i = 0; i < n; ++i)
                    acc[i] += tap * in[i];
            }
            for (size_t i = 0; i < n; ++i)
                peaks[start + i] = std::max(peaks[start + i], std::abs(acc[i]));
        }
    }
}

// ---- loudness

struct BiquadState {
    // The last two inputs and outputs. They belong to one filter on one channel and must not be
    // shared.
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    double run(const Biquad& q, double x)
    {
        double y = q.b0 * x + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

double block_loudness(double mean_square)
{
    // The floor keeps the logarithm finite: a silent block reads -200.691, well under both gates.
    return -0.691 + 10.0 * std::log10(std::max(mean_square, 1e-20));
}

// ---- onsets

void fft(std::vector<std::complex<double>>& a)
{
    // The length must be a power of two. The transform is done in place and is not scaled.
    const size_t n = a.size();
    // Puts the elements in bit-reversed order by counting j upwards from its top bit: for n = 8, j
    // runs 0, 4, 2, 6, 1, 5, 3, 7. The i < j test swaps each pair once; swapping twice would undo
    // it.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins transforms of half the size into larger ones. Both inputs are read into u and v before
    // either slot is overwritten.
    for (size_t size = 2; size <= n; size <<= 1) {
        const double angle = -2.0 * kPi / static_cast<double>(size);
        for (size_t start = 0; start < n; start += size) {
            for (size_t k = 0; k < size / 2; ++k) {
                std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                std::complex<double> u = a[start + k], v = a[start + k + size / 2] * w;
                a[start + k] = u + v;
                a[start + k + size / 2] = u - v;
            }
        }
    }
}

// Magnitude spectrum of the window starting at frame `first`.
std::vector<double> magnitudes(const std::vector<float>& stereo, long first)
{
    const long frames = static_cast<long>(stereo.size() / 2);
    std::vector<std::complex<double>> a(kFluxWindow);
    for (int i = 0; i < kFluxWindow; ++i) {
        long at = first + i;
        // Frames outside the signal count as silence, so `first` may be negative or the window may
        // run past the end.
        double mono = at >= 0 && at < frames ? 0.5 * (stereo[2 * at] + stereo[2 * at + 1]) : 0.0;
        double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * i / kFluxWindow);
        a[i] = mono * hann;
    }
    fft(a);
    // The input is real, so the upper half of the spectrum mirrors the lower; bins 0 to 1024 hold
    // it all.
    std::vector<double> m(kFluxWindow / 2 + 1);
    for (size_t k = 0; k < m.size(); ++k)
        m[k] = std::abs(a[k]);
    return m;
}

} // namespace

std::vector<float> frame_true_peaks(const std::vector<float>& stereo)
{
    // Starts from zero because both passes below take the maximum with what is there.
    std::vector<float> peaks(stereo.size() / 2, 0.0f);
    for (int channel = 0; channel < 2; ++channel)
        channel_true_peaks(stereo, channel, peaks);
    return peaks;
}

double true_peak(const std::vector<float>& stereo)
{
    std::vector<float> peaks = frame_true_peaks(stereo);
    return peaks.empty() ? 0.0 : *std::max_element(peaks.begin(), peaks.end());
}

void k_weighting(double rate, Biquad& shelf, Biquad& high_pass)
{
    // The head's high shelf: about +4 dB above 1.7 kHz.
    {
        const double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
        // The tangent maps the analogue corner frequency to this sample rate, which is why the
        // coefficients are computed for each rate.
        const double k = std::tan(kPi * f0 / rate);
        const double vh = std::pow(10.0, gain_db / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    // The low-frequency roll-off: a second-order high-pass near 38 Hz.
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(kPi * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        // The numerator adds up to 0, so a constant offset is removed entirely.
        high_pass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
}

double integrated_loudness(const std::vector<float>& stereo, double rate)
{
    Biquad shelf, high_pass;
    k_weighting(rate, shelf, high_pass);
    // Mean squares of both channels over 100 ms steps; a block is four steps.
    const size_t step = static_cast<size_t>(std::lround(rate * 0.1));
    // Trailing samples that do not fill a step are dropped.
    const size_t frames = stereo.size() / 2;
    std::vector<double> steps;
    // Indexed by channel, then by filter: 0 for the shelf, 1 for the high-pass.
    BiquadState state[2][2];
    double sum = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            double y = state[ch][1].run(high_pass, state[ch][0].run(shelf, stereo[2 * i + ch]));
            // The channels' powers are added, not averaged, so the same signal on both reads about
            // 3 dB louder than on one.
            sum += y * y;
        }
        if ((i + 1) % step == 0) {
            steps.push_back(sum / static_cast<double>(step));
            sum = 0.0;
        }
    }
    std::vector<double> blocks;
    // Moving on by one step of four gives the 75 % overlap. Fewer than four steps, under 0.4 s,
    // leave no blocks and the result is -70.
    for (size_t i = 0; i + 4 <= steps.size(); ++i)
        blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) / 4.0);
    // Averages power, not decibels, over the blocks strictly above the threshold; 0 means that
    // none passed.
    auto gated_mean = [&](double threshold) {
        double total = 0.0;
        size_t count = 0;
        for (double z : blocks)
            if (block_loudness(z) > threshold) {
                total += z;
                ++count;
            }
        return count ? total / static_cast<double>(count) : 0.0;
    };
    const double absolute = gated_mean(-70.0);
    if (absolute <= 0.0)
        return -70.0;
    // The second gate lies 10 below the loudness of the first mean: a mean of -20 drops blocks at
    // or below -30. The loudest block is never under that mean, so at least one passes.
    return block_loudness(gated_mean(block_loudness(absolute) - 10.0));
}

Onset strongest_onset(const std::vector<float>& stereo, double rate, double from, double to)
{
    // Flux f compares the windows starting at (f - 1) and f hops and stands
    // for the centre of window f, as is usual.
    const double offset = kFluxWindow / 2;
    // At 44.1 kHz, window 0 is centred at 23.2 ms and a hop is 11.6 ms.
    auto time_of = [&](long f) { return (static_cast<double>(f) * kFluxHop + offset) / rate; };
    // Rounding inwards keeps the frames whose centres lie between `from` and `to`. For from = 0
    // this gives frame -2, whose window begins before the signal.
    long first = static_cast<long>(std::ceil((from * rate - offset) / kFluxHop));
    long last = static_cast<long>(std::floor((to * rate - offset) / kFluxHop));
    // The range can be too short to hold a window centre; the answer is then its middle, with
    // strength 0.
    if (last < first)
        return {0.5 * (from + to), 0.0};
    // Flux of frames first - 1 .. last + 1, for the refinement at the ends.
    std::vector<double> flux;
    // The first flux, that of frame first - 1, needs the spectrum one hop before it.
    std::vector<double> previous = magnitudes(stereo, (first - 2) * kFluxHop);
    for (long f = first - 1; f <= last + 1; ++f) {
        std::vector<double> current = magnitudes(stereo, f * kFluxHop);
        double rise = 0.0;
        // Only bins that grow count, so a sound dying away does not pass for an onset.
        for (size_t k = 0; k < current.size(); ++k)
            rise += std::max(0.0, current[k] - previous[k]);
        flux.push_back(rise);
        previous.swap(current);
    }
    // The two end values serve as neighbours and cannot win, so best - 1 and best + 1 are always
    // valid. On a tie the earlier frame stays.
    size_t best = 1;
    for (size_t i = 1; i + 1 < flux.size(); ++i)
        if (flux[i] > flux[best])
            best = i;
    // A parabola through the peak and its neighbours.
    double a = flux[best - 1], b = flux[best], c = flux[best + 1];
    double denominator = a - 2.0 * b + c;
    // For fluxes 2, 6, 4 the denominator is -6 and the shift 1/6 of a hop, about 1.9 ms at 44.1
    // kHz. Without a downward curve there is no peak to refine, so the shift is 0. The clamp
    // matters when a neighbour outside the range is higher than the chosen frame.
    double shift = denominator < 0.0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
    // Index 0 of the flux is frame first - 1, so index 1 is frame `first`.
    long frame = first - 1 + static_cast<long>(best);
    return {time_of(frame) + shift * kFluxHop / rate, b};
}

} // namespace soundtrack
