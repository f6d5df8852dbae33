// The soundtrack's instruments: drum voices (kick, snare, hats, crash),
// effect voices (riser, impact), polyphonic pads, stabs and plucks, and the
// monophonic synths that play the bass lines and the lead.
#pragma once
#include <memory>
#include <vector>

#include "datagen/soundtrack/score.h"
#include "datagen/soundtrack/tempo_map.h"

namespace soundtrack {

class Instrument {
public:
    virtual ~Instrument() = default;
    // Adds the output for samples [block_start, block_start + count); `right`
    // is null for a mono track. `tone` is the score's brightness (0 to 1).
    // Returns false when nothing sounded in the block.
    virtual bool render(int64_t block_start, int count, double tone, double* left, double* right) = 0;
};

// Whether the track's instrument plays in stereo.
bool track_is_stereo(Track track);

// A note placed in time: its first sample and its length until release.
struct TimedNote {
    Note note;
    int64_t start;
    int64_t gate;   // at least 1
};

// The notes of a track placed by the tempo map (sorted by start).
std::vector<TimedNote> place_notes(const std::vector<Note>& notes, const TempoMap& tempo);

// The instrument of a track, playing `notes` (sorted by start).
std::unique_ptr<Instrument> make_instrument(Track track, const std::vector<TimedNote>& notes);

} // namespace soundtrack
