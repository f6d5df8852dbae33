// The soundtrack's tempo map: where each beat falls in time. It bends the
// nominal 133 1/3 beats a minute so that a beat lands exactly on every white
// flash and every fade to black of the show's envelope.
#pragma once
#include <cstdint>
#include <vector>

struct EnvelopeKey;

namespace soundtrack {

// One beat at the nominal tempo, in seconds (133 1/3 beats a minute).
constexpr double kNominalBeat = 0.45;

enum class AnchorKind { Flash, Black };

// A moment of the picture that the music must hit.
struct Anchor {
    double seconds;    // the key's time
    AnchorKind kind;
    int key;           // index of the key in the envelope table
    int beat = 0;      // the beat the map puts on it
};

// The keys where the envelope reaches full white (a flash) or full black
// from something less, in time order. The show's first key starts in black
// and is no fade.
std::vector<Anchor> envelope_anchors(const EnvelopeKey* keys, int count);

class TempoMap {
public:
    // A map through `anchors` (their beats are filled in): the first anchor
    // is the beat nearest to its time counted at the nominal tempo from 0 s,
    // each next one lies the whole number of beats after the previous that
    // comes nearest the nominal tempo, and before the first and after the
    // last anchor the beats run at the nominal tempo.
    explicit TempoMap(std::vector<Anchor> anchors);
    // No anchors: the nominal tempo throughout, beat 0 at 0 s.
    TempoMap() = default;

    // The anchors of the show's envelope.
    static TempoMap for_show();

    double seconds(double beat) const;
    double beat_at(double seconds) const;
    // The sample (at 44.1 kHz) where a beat starts, rounded to the nearest.
    int64_t sample(double beat) const;
    double beat_at_sample(int64_t sample) const;

    // Length of the beat that starts on `beat` (a whole beat number).
    double beat_seconds(int beat) const;
    // The largest departure of any beat's tempo from the nominal tempo, as a
    // fraction (0.125: one beat somewhere is an eighth faster or slower).
    double worst_bend() const;

    const std::vector<Anchor>& anchors() const { return anchors_; }
    // The beat of the n-th anchor of a kind (0: the first flash).
    int anchor_beat(AnchorKind kind, int n) const;

private:
    std::vector<Anchor> anchors_;
};

} // namespace soundtrack
