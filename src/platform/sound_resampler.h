// The windowed-sinc filter that the software mixer reads a buffer through when
// the buffer's rate differs from the stream's: a table of interpolation taps
// for one pair of rates.
#pragma once
#include <cstdint>
#include <vector>

// Taps per output sample when the stream is not slower than the buffer (more,
// in proportion, when it is); phases tabulated between two source samples.
constexpr int RESAMPLE_TAPS = 48;
constexpr int RESAMPLE_PHASES = 256;

struct ResampleKernel {
    int from_rate = 0;
    int to_rate = 0;
    int taps = 0;                // a multiple of 4; a point past sample n reads n - taps/2 + 1 .. n + taps/2
    std::vector<float> table;    // (RESAMPLE_PHASES + 1) rows of `taps`, row p for the point p / RESAMPLE_PHASES past n

    bool fast = false;           // the SSE2 form applies it (same results as the plain one)

    // The filtered value at `fraction` (a 32-bit binary fraction) past sample
    // n, from `window` holding the `taps` samples it reads: the two nearest
    // rows applied, their results blended.
    float apply(const float* window, uint32_t fraction) const
    {
        return fast ? apply_sse2(window, fraction) : apply_plain(window, fraction);
    }
    float apply_plain(const float* window, uint32_t fraction) const;
    float apply_sse2(const float* window, uint32_t fraction) const;
};

// The Kaiser window at r (-1 to 1 across the window; 0 outside), scaled to 1
// at the centre.
double kaiser_window(double r, double beta);

// A low-pass at 0.9 of the lower of the two Nyquist frequencies, Kaiser
// window (beta 8, about 80 dB down in the stop band); every phase sums to 1.
// The SSE2 form is used where the processor has it.
ResampleKernel make_resample_kernel(int from_rate, int to_rate);
