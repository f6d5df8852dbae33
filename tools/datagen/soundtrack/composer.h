// The soundtrack's composing tools: chords per bar, the bar grid laid over
// the tempo map's beats, and the patterns (drums, bass lines, arpeggios,
// melodies, fills and accents) that the arrangement places bar by bar.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "datagen/output.h"
#include "datagen/soundtrack/score.h"

namespace soundtrack {

enum Chord { Am, F, C, G, Em, E, Dm };

struct ChordShape {
    int bass;     // root for the bass line (octave 1-2)
    int pad[4];   // close voicing around middle C
};

// A melody note: start and length in sixteenths within its bar.
struct Step {
    int step, length, key;
};
using Melody = std::vector<std::vector<Step>>;

enum class Hats { Offbeat, Sixteenths, Full };
enum class Arp { Eighths, Sixteenths };

// Where bars start: bar `bar` starts on `beat`, and the bars after it every
// four beats until the next origin (the bar before an origin takes up the
// beats left over, so a phrase can end on a longer bar).
struct BarOrigin {
    int bar;
    int beat;
};

class Composer {
public:
    Composer(const TempoMap& tempo, std::vector<BarOrigin> origins);

    Score take();
    Score& score() { return score_; }

    double bar_beat(int bar) const;
    int bar_length(int bar) const;

    void add(Track t, double beat, double length, double key, double velocity, int variant = 0, bool slide = false);
    void progression(int first, int end, const std::vector<Chord>& chords);
    const ChordShape& chord(int bar) const;
    // The bar a beat falls in.
    int bar_of(double beat) const;

    // One pad chord for each run of bars on the same chord.
    void pads(int first, int end, double velocity);
    void bass_hold(int first, int end, double velocity);
    // The off-beat bass of the drops, jumping an octave on the last eighth.
    void bass_offbeat(int first, int end, double velocity);
    // Three sixteenths after every kick, the last one up an octave.
    void bass_rolling(int first, int end, double velocity);
    void acid(int first, int end, double velocity);
    void kicks(int first, int end, double velocity, int variant = KickFull);
    // Claps on two and four, with a ghost note now and then.
    void backbeat(int first, int end, double velocity);
    void half_time(int first, int end, double velocity);
    void hats(int first, int end, Hats pattern, double velocity);
    void stabs(int first, int end, double velocity);
    void arp(int first, int end, Arp pattern, double velocity);
    // Melody bars `offset`... of `melody` over bars first..end-1; `shift`
    // moves it diatonically (a harmony line).
    void melody(Track track, int first, int end, const Melody& melody, int offset, double velocity, int shift = 0);

    void crash(double beat, double velocity, int variant = CrashHit);
    // A reversed cymbal that ends where the next section begins.
    void swell(double from, double to, double velocity);
    void impact(double beat, double velocity);
    void riser(double from, double to, double velocity);
    // Snare hits `per_beat` to a beat from `from` to `to`, velocity ramping.
    void roll(double from, double to, int per_beat, double v0, double v1);
    // A one-beat snare fill closing a phrase (on the bar's last beat).
    void fill(int bar, double velocity);

    // A hit on a flash: a splash, a chord stab and a clap together.
    void accent(double beat, double velocity);
    // The beat ending on a key: kick, crash and a deep boom together.
    void hit(double beat, double velocity);
    // The intro's blinks to black: a reversed cymbal swelling over the beat
    // before, a soft kick, a splash and a soft boom on the beat.
    void blink(double beat, double velocity);

    // Silences `tracks` from `from` to `to`: notes starting there are
    // dropped, held notes crossing into it are cut short.
    void gap(double from, double to, std::initializer_list<Track> tracks);
    // Drops the notes of `track` that start in [from, beat).
    void trim_before(Track track, double from, double beat);

private:
    Score score_;
    std::vector<BarOrigin> origins_;
    std::vector<Chord> chords_;
    Random random_;
};

} // namespace soundtrack
