// The soundtrack's meters, read as a listener's equipment would: onsets by
// spectral flux, the true peak (four times oversampled) and the integrated
// loudness of ITU-R BS.1770. Every meter takes interleaved stereo floats
// (full scale +-1) at 44.1 kHz.
#pragma once
#include <cstdint>
#include <vector>

namespace soundtrack {

// ---- true peak

// The interpolation between samples: a Kaiser-windowed sinc of 16 taps for
// each of the three points oversampled between two samples.
constexpr int kOversampling = 4;
constexpr int kTruePeakTaps = 16;

// The largest magnitude of each frame and of the three points oversampled
// after it, over both channels.
std::vector<float> frame_true_peaks(const std::vector<float>& stereo);
// The largest of them: the signal's true peak (linear).
double true_peak(const std::vector<float>& stereo);

// ---- loudness

// The K-weighting of BS.1770 at a sample rate: a high shelf (the head) then
// a high-pass, as two biquads b0 b1 b2 a1 a2 (a0 = 1).
struct Biquad {
    double b0, b1, b2, a1, a2;
};
void k_weighting(double rate, Biquad& shelf, Biquad& high_pass);

// Integrated loudness in LUFS (gated 400 ms blocks, 75 % overlap); -70 or
// below for silence.
double integrated_loudness(const std::vector<float>& stereo, double rate);

// ---- onsets

// The spectral flux analysis: Hann windows of 2048 samples every 512.
constexpr int kFluxWindow = 2048;
constexpr int kFluxHop = 512;

struct Onset {
    double seconds;    // where the flux peaks, refined between hops
    double strength;   // the flux there
};

// The strongest onset of the two channels' mean between `from` and `to`
// seconds. A flux value stands for the centre of the later of the two windows
// it compares; on a sudden hit the peak, refined between hops, then falls
// within a millisecond or two of the hit.
Onset strongest_onset(const std::vector<float>& stereo, double rate, double from, double to);

} // namespace soundtrack
