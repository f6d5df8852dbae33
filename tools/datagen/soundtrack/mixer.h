// Mixing the soundtrack: tracks through their levels, pans, sidechain ducking
// and send effects into a master bus with a look-ahead limiter.
#pragma once
#include <vector>

#include "datagen/soundtrack/score.h"

namespace soundtrack {

// The limiter's true-peak ceiling, far enough below the file's ceiling of
// -1 dBTP that what the MP3 encoder adds to the peaks stays under it.
constexpr double kCeiling = 0.78;

// Renders `samples` stereo frames of the score: interleaved left/right
// floats at 44.1 kHz, the true peak at most kCeiling.
std::vector<float> render_song(const Score& score, int64_t samples);

// Limits interleaved stereo floats to a true-peak ceiling (linear), with a
// few milliseconds of look-ahead and a smooth release.
void limit_true_peak(std::vector<float>& pcm, double ceiling);

} // namespace soundtrack
