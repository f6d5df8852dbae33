// The soundtrack's drum and effect voices: kick, snare and clap, hats,
// cymbals, risers and impacts.
#pragma once
#include <memory>

#include "datagen/soundtrack/score.h"
#include "datagen/soundtrack/voice.h"

namespace soundtrack {

// The voice for a note of a drum or effect track (Kick to Impact); null for
// any other track.
std::unique_ptr<Voice> make_drum_voice(Track track, const Note& note, int64_t start, int64_t gate, uint64_t seed);

} // namespace soundtrack
