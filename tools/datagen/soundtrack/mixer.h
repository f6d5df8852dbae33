// Mixing the soundtrack: tracks through their levels, pans, sidechain ducking
// and send effects into a master bus with a look-ahead limiter.
#pragma once
#include <vector>

#include "datagen/soundtrack/score.h"

namespace soundtrack {

// The limiter's ceiling, a little below full scale so that the encoded file
// still decodes without clipping.
constexpr double kCeiling = 0.84;

// Renders `samples` stereo frames of the score: interleaved left/right
// floats at 44.1 kHz, every sample within +-kCeiling.
std::vector<float> render_song(const Score& score, int64_t samples);

} // namespace soundtrack
