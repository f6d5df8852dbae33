// The soundtrack's arrangement: A minor, 133 1/3 beats a minute, sections cut
// to the show's script. Bar b starts on beat 1 + 4b (t = 0.45 + 1.8 b s).
//
//   bars      seconds        scene                  music
//   0-7       0-14.85        catwalk walk           pad swell, arpeggio, soft hats
//   8-15      14.85-29.25    catwalk lights         kick, bass, hats, riser and roll
//   16-31     29.25-58.05    pictures, knot         drop: full beat, stabs, lead hook
//   32-39     58.05-72.45    portraits, credits     half-time groove, F G Em Am
//   40-47     72.45-86.85    city                   rolling bass, arpeggio; stop at 80 s
//   48-54     86.85-99.45    box dancer             hook; accent on the 90 s flash; stop at 99 s
//   55-63     99.45-115.65   catwalk                breakdown: pads, slow melody, build
//   64-71     115.65-130.05  city                   second drop
//   72-79     130.05-144.45  mirror                 hook over rolling bass
//   80-91     144.45-166.05  cube                   acid bass line
//   92-99     166.05-180.45  blue picture, tunnel   breakdown, then a build from 173.7 s
//   100-107   180.45-194.85  flash section          accents on the flashes (every second beat)
//   108-123   194.85-223.65  dance floor            the hook with a harmony; stop at 224 s
//   124-146   223.65-266     city, end, scroller    outro thinning out, fading by 266 s
#include "datagen/soundtrack/score.h"

#include <algorithm>
#include <initializer_list>

namespace soundtrack {

namespace {

enum Chord { Am, F, C, G, Em, E, Dm };

struct ChordShape {
    int bass;     // root for the bass line (octave 1-2)
    int pad[4];   // close voicing around middle C
};

const ChordShape kChords[] = {
    {33, {57, 60, 64, 67}},   // Am7
    {29, {53, 57, 60, 64}},   // Fmaj7
    {36, {55, 60, 64, 67}},   // C
    {31, {55, 59, 62, 64}},   // G6
    {28, {55, 59, 64, 67}},   // Em
    {28, {56, 59, 64, 68}},   // E
    {38, {57, 60, 62, 65}},   // Dm7
};

const std::vector<Chord> kMain = {Am, F, C, G};
const std::vector<Chord> kBreak = {F, G, Em, Am};

// A melody note: start and length in sixteenths within its bar.
struct Step {
    int step, length, key;
};
using Melody = std::vector<std::vector<Step>>;

// The hook, eight bars over Am F C G: a falling figure, answered.
const Melody kHook = {
    {{0, 3, 81}, {3, 3, 79}, {6, 4, 76}, {10, 2, 74}, {12, 4, 76}},
    {{0, 3, 72}, {3, 3, 74}, {6, 2, 76}, {8, 4, 77}, {12, 2, 76}, {14, 2, 72}},
    {{0, 3, 79}, {3, 3, 77}, {6, 4, 76}, {10, 2, 74}, {12, 4, 76}},
    {{0, 3, 74}, {3, 3, 71}, {6, 2, 67}, {8, 2, 69}, {10, 2, 71}, {12, 4, 74}},
    {{0, 3, 81}, {3, 3, 79}, {6, 4, 76}, {10, 2, 74}, {12, 4, 76}},
    {{0, 3, 72}, {3, 3, 74}, {6, 2, 76}, {8, 3, 77}, {11, 3, 81}, {14, 2, 79}},
    {{0, 6, 79}, {6, 2, 76}, {8, 4, 72}, {12, 2, 74}, {14, 2, 76}},
    {{0, 3, 74}, {3, 3, 72}, {6, 2, 74}, {8, 8, 71}},
};

// The slow melody of the breakdowns and the outro, over F G Em Am.
const Melody kSlow = {
    {{0, 8, 72}, {8, 4, 74}, {12, 4, 76}},
    {{0, 8, 74}, {8, 8, 71}},
    {{0, 6, 71}, {6, 2, 74}, {8, 8, 79}},
    {{0, 12, 76}, {12, 4, 72}},
    {{0, 8, 81}, {8, 4, 79}, {12, 4, 77}},
    {{0, 8, 79}, {8, 8, 74}},
    {{0, 8, 76}, {8, 8, 71}},
    {{0, 16, 69}},
};

// The acid line: offsets from the bass root an octave up; -1 rests.
struct AcidStep {
    int offset;
    bool accent, slide;
};
const AcidStep kAcid[16] = {
    {0, true, false}, {0, false, false}, {12, false, true}, {0, false, false},
    {-1, false, false}, {7, false, false}, {0, true, false}, {12, false, false},
    {0, false, false}, {0, false, true}, {7, false, false}, {-1, false, false},
    {0, true, false}, {12, false, false}, {7, false, true}, {12, false, false},
};

// Moves a note of A natural minor by `steps` degrees of the scale (the
// harmony a third below the hook is -2).
int diatonic_shift(int key, int steps)
{
    static const int scale[7] = {0, 2, 4, 5, 7, 9, 11};   // C major = A minor's notes
    std::vector<int> notes;
    for (int octave = 0; octave < 11; ++octave)
        for (int pc : scale)
            notes.push_back(octave * 12 + pc);
    auto it = std::find(notes.begin(), notes.end(), key);
    if (it == notes.end())
        return key;
    long index = (it - notes.begin()) + steps;
    return notes[static_cast<size_t>(std::clamp<long>(index, 0, static_cast<long>(notes.size()) - 1))];
}

enum class Hats { Offbeat, Sixteenths, Full };
enum class Arp { Eighths, Sixteenths };

class Composer {
public:
    Composer() : random_(0x50B7A11Cull) { chords_.assign(160, Am); }

    Score take()
    {
        for (auto& notes : score_.notes)
            std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.beat < b.beat; });
        return std::move(score_);
    }

    Score& score() { return score_; }

    void add(Track t, double beat, double length, double key, double velocity, int variant = 0, bool slide = false)
    {
        score_.notes[t].push_back({beat, length, key, velocity, variant, slide});
    }

    void progression(int first, int end, const std::vector<Chord>& chords)
    {
        for (int bar = first; bar < end; ++bar)
            chords_[bar] = chords[(bar - first) % chords.size()];
    }

    const ChordShape& chord(int bar) const { return kChords[chords_[bar]]; }

    // One pad chord for each run of bars on the same chord.
    void pads(int first, int end, double velocity)
    {
        for (int bar = first; bar < end;) {
            int run = bar + 1;
            while (run < end && chords_[run] == chords_[bar])
                ++run;
            double length = 4.0 * (run - bar) - 0.1;
            for (int key : chord(bar).pad)
                add(Pad, bar_beat(bar), length, key, velocity);
            bar = run;
        }
    }

    void bass_hold(int first, int end, double velocity)
    {
        for (int bar = first; bar < end;) {
            int run = bar + 1;
            while (run < end && chords_[run] == chords_[bar])
                ++run;
            add(Bass, bar_beat(bar), 4.0 * (run - bar) - 0.15, chord(bar).bass, velocity);
            bar = run;
        }
    }

    // The off-beat bass of the drops, jumping an octave on the last eighth.
    void bass_offbeat(int first, int end, double velocity)
    {
        for (int bar = first; bar < end; ++bar)
            for (int beat = 0; beat < 4; ++beat)
                add(Bass, bar_beat(bar) + beat + 0.5, 0.42, chord(bar).bass + (beat == 3 ? 12 : 0), velocity);
    }

    // Three sixteenths after every kick, the last one up an octave.
    void bass_rolling(int first, int end, double velocity)
    {
        for (int bar = first; bar < end; ++bar)
            for (int beat = 0; beat < 4; ++beat)
                for (int s = 1; s < 4; ++s)
                    add(Bass, bar_beat(bar) + beat + s * 0.25, 0.2, chord(bar).bass + (s == 3 ? 12 : 0),
                        velocity * (s == 2 ? 1.0 : 0.85));
    }

    void acid(int first, int end, double velocity)
    {
        for (int bar = first; bar < end; ++bar) {
            for (int s = 0; s < 16; ++s) {
                const AcidStep& a = kAcid[s];
                if (a.offset < 0)
                    continue;
                bool next_slides = s < 15 && kAcid[s + 1].slide;
                double length = next_slides ? 0.26 : 0.16;
                add(Acid, bar_beat(bar) + s * 0.25, length, chord(bar).bass + 12 + a.offset,
                    a.accent ? 1.0 : velocity, 0, a.slide);
            }
        }
    }

    void kicks(int first, int end, double velocity, int variant = KickFull)
    {
        for (int bar = first; bar < end; ++bar)
            for (int beat = 0; beat < 4; ++beat)
                add(Kick, bar_beat(bar) + beat, 0.9, 0, velocity, variant);
    }

    // Claps on two and four, with a ghost note now and then.
    void backbeat(int first, int end, double velocity)
    {
        for (int bar = first; bar < end; ++bar) {
            add(Snare, bar_beat(bar) + 1, 0.5, 0, velocity);
            add(Snare, bar_beat(bar) + 3, 0.5, 0, velocity);
            if (bar % 2 == 1)
                add(Snare, bar_beat(bar) + 3.75, 0.2, 0, velocity * 0.3, SnareRoll);
        }
    }

    void half_time(int first, int end, double velocity)
    {
        for (int bar = first; bar < end; ++bar)
            add(Snare, bar_beat(bar) + 2, 0.5, 0, velocity);
    }

    void hats(int first, int end, Hats pattern, double velocity)
    {
        for (int bar = first; bar < end; ++bar) {
            for (int s = 0; s < 16; ++s) {
                double beat = bar_beat(bar) + s * 0.25;
                double human = 0.88 + 0.24 * random_.uniform();
                bool offbeat = s % 4 == 2;
                switch (pattern) {
                case Hats::Offbeat:
                    if (offbeat)
                        add(HatClosed, beat, 0.1, 0, velocity * human);
                    break;
                case Hats::Sixteenths:
                    add(HatClosed, beat, 0.1, 0, velocity * human * (offbeat ? 1.0 : s % 4 == 0 ? 0.55 : 0.4));
                    break;
                case Hats::Full:
                    if (offbeat)
                        add(HatOpen, beat, 0.25, 0, velocity * human * 0.85);
                    else
                        add(HatClosed, beat, 0.1, 0, velocity * human * (s % 4 == 0 ? 0.6 : 0.42));
                    break;
                }
            }
        }
    }

    void stabs(int first, int end, double velocity)
    {
        static const int steps[5] = {0, 3, 6, 10, 13};
        static const double accents[5] = {0.7, 1.0, 0.85, 1.0, 0.8};
        for (int bar = first; bar < end; ++bar)
            for (int i = 0; i < 5; ++i)
                for (int key : chord(bar).pad)
                    add(Stab, bar_beat(bar) + steps[i] * 0.25, 0.28, key, velocity * accents[i]);
    }

    void arp(int first, int end, Arp pattern, double velocity)
    {
        static const int up_down[16] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 2, 3};
        static const int broken[8] = {0, 2, 1, 3, 4, 6, 5, 7};
        for (int bar = first; bar < end; ++bar) {
            int tones[8];
            for (int i = 0; i < 4; ++i) {
                tones[i] = chord(bar).pad[i];
                tones[i + 4] = chord(bar).pad[i] + 12;
            }
            if (pattern == Arp::Sixteenths) {
                for (int s = 0; s < 16; ++s)
                    add(Pluck, bar_beat(bar) + s * 0.25, 0.2, tones[up_down[s]], velocity * (s % 4 == 0 ? 1.0 : 0.72));
            } else {
                for (int s = 0; s < 8; ++s)
                    add(Pluck, bar_beat(bar) + s * 0.5, 0.4, tones[broken[s]], velocity * (s % 2 == 0 ? 1.0 : 0.8));
            }
        }
    }

    // Melody bars `offset`... of `melody` over bars first..end-1; `shift`
    // moves it diatonically (a harmony line).
    void melody(Track track, int first, int end, const Melody& melody, int offset, double velocity, int shift = 0)
    {
        for (int bar = first; bar < end; ++bar) {
            for (const Step& s : melody[(offset + bar - first) % melody.size()]) {
                double length = s.length * 0.25;
                length -= length > 0.5 ? 0.08 : 0.04;
                int key = shift ? diatonic_shift(s.key, shift) : s.key;
                add(track, bar_beat(bar) + s.step * 0.25, length, key, velocity * (s.step % 4 == 0 ? 1.0 : 0.9));
            }
        }
    }

    void crash(double beat, double velocity, int variant = CrashHit)
    {
        add(Crash, beat, 1.0, 0, velocity, variant);
    }

    // A reversed cymbal that ends where the next section begins.
    void swell(double from, double to, double velocity)
    {
        add(Crash, from, to - from, 0, velocity, CrashReverse);
    }

    void impact(double beat, double velocity) { add(Impact, beat, 1.0, 0, velocity); }

    void riser(double from, double to, double velocity) { add(Riser, from, to - from, 0, velocity); }

    // Snare hits `per_beat` to a beat from `from` to `to`, velocity ramping.
    void roll(double from, double to, int per_beat, double v0, double v1)
    {
        int hits = static_cast<int>((to - from) * per_beat + 0.5);
        for (int i = 0; i < hits; ++i) {
            double p = hits > 1 ? static_cast<double>(i) / (hits - 1) : 1.0;
            add(Snare, from + static_cast<double>(i) / per_beat, 0.2, 0, v0 + (v1 - v0) * p, SnareRoll);
        }
    }

    // A one-beat snare fill closing a phrase.
    void fill(int bar, double velocity) { roll(bar_beat(bar) + 3, bar_beat(bar) + 4, 4, velocity * 0.5, velocity); }

    // A hit on a flash: a splash, a chord stab and a clap together.
    void accent(double beat, int bar, double velocity)
    {
        crash(beat, velocity * 0.8, CrashShort);
        add(Snare, beat, 0.5, 0, velocity * 0.7);
        for (int key : chord(bar).pad)
            add(Stab, beat, 0.45, key + 12, velocity * 0.6);
    }

    // Silences `tracks` from `from` to `to`: notes starting there are
    // dropped, held notes crossing into it are cut short.
    void gap(double from, double to, std::initializer_list<Track> tracks)
    {
        for (Track t : tracks) {
            auto& notes = score_.notes[t];
            notes.erase(std::remove_if(notes.begin(), notes.end(),
                                       [&](const Note& n) { return n.beat >= from - 1e-9 && n.beat < to - 1e-9; }),
                        notes.end());
            for (Note& n : notes)
                if (n.beat < from && n.beat + n.length > from)
                    n.length = from - n.beat - 0.05;
        }
    }

    // Drops the notes of `track` that start in [from, beat).
    void trim_before(Track track, double from, double beat)
    {
        auto& notes = score_.notes[track];
        notes.erase(std::remove_if(notes.begin(), notes.end(),
                                   [&](const Note& n) { return n.beat >= from && n.beat < beat; }),
                    notes.end());
    }

private:
    Score score_;
    std::vector<Chord> chords_;
    Random random_;
};

const std::initializer_list<Track> kBeat = {Kick, Snare, HatClosed, HatOpen, Bass, Acid, Stab, Pluck};

} // namespace

Score compose_score()
{
    Composer c;
    Score& s = c.score();

    // ---- Intro under the catwalk: 0 - 29.25 s (bars 0-15).
    c.progression(0, 16, kMain);
    c.pads(0, 8, 0.9);
    c.pads(8, 16, 0.7);
    // The first chord starts with the show, a beat before the bar grid.
    for (Note& n : s.notes[Pad])
        if (n.beat == bar_beat(0)) {
            n.beat = 0.0;
            n.length += 1.0;
        }
    c.arp(0, 8, Arp::Eighths, 0.55);
    c.hats(4, 8, Hats::Offbeat, 0.3);
    c.bass_hold(4, 8, 0.35);
    c.swell(bar_beat(7), bar_beat(8), 0.45);
    c.kicks(8, 16, 0.75);
    c.hats(8, 12, Hats::Offbeat, 0.55);
    c.hats(12, 16, Hats::Sixteenths, 0.65);
    c.bass_hold(8, 12, 0.6);
    c.bass_offbeat(12, 16, 0.7);
    c.arp(8, 16, Arp::Sixteenths, 0.5);
    c.roll(bar_beat(14), bar_beat(15), 2, 0.2, 0.4);
    c.roll(bar_beat(15), bar_beat(15) + 2, 4, 0.4, 0.7);
    c.roll(bar_beat(15) + 2, bar_beat(15) + 3, 8, 0.7, 0.95);
    c.riser(bar_beat(12), bar_beat(16), 0.55);
    c.swell(bar_beat(15), bar_beat(16), 0.5);
    c.gap(bar_beat(15) + 3, bar_beat(16), kBeat);

    // ---- The drop on the first white flash: 29.25 - 58.05 s (bars 16-31).
    c.progression(16, 32, kMain);
    c.crash(bar_beat(16), 1.0);
    c.impact(bar_beat(16), 0.8);
    c.kicks(16, 32, 1.0);
    c.backbeat(16, 32, 0.8);
    c.hats(16, 32, Hats::Full, 0.75);
    c.bass_offbeat(16, 32, 0.9);
    c.pads(16, 32, 0.45);
    c.stabs(16, 24, 0.75);
    c.stabs(24, 32, 0.5);
    c.arp(16, 24, Arp::Sixteenths, 0.5);
    c.melody(Lead, 24, 32, kHook, 0, 0.85);
    c.crash(bar_beat(24), 0.7);
    c.fill(23, 0.6);
    c.roll(bar_beat(31) + 2, bar_beat(32), 4, 0.35, 0.8);
    c.riser(bar_beat(30), bar_beat(32), 0.35);

    // ---- Portraits and credits: 58.05 - 72.45 s (bars 32-39), half time.
    c.progression(32, 40, kBreak);
    c.crash(bar_beat(32), 0.7);
    c.kicks(32, 40, 0.9);
    c.half_time(32, 40, 0.75);
    c.hats(32, 40, Hats::Sixteenths, 0.6);
    c.bass_offbeat(32, 40, 0.8);
    c.pads(32, 40, 0.8);
    c.arp(32, 40, Arp::Eighths, 0.65);
    c.fill(39, 0.6);

    // ---- City: 72.45 - 86.85 s (bars 40-47); the picture blinks black at 80 s.
    c.progression(40, 48, kMain);
    c.crash(bar_beat(40), 0.8);
    c.kicks(40, 48, 1.0);
    c.backbeat(40, 48, 0.8);
    c.hats(40, 48, Hats::Full, 0.7);
    c.bass_rolling(40, 48, 0.85);
    c.pads(40, 48, 0.5);
    c.arp(40, 48, Arp::Sixteenths, 0.7);
    c.gap(bar_beat(44), bar_beat(44) + 1, kBeat);
    c.crash(bar_beat(44) + 1, 0.8);
    c.fill(47, 0.7);
    c.riser(bar_beat(46), bar_beat(48), 0.3);

    // ---- Box dancer: 86.85 - 99.45 s (bars 48-54). Flash at 90 s (beat 200),
    // black at 99 s (beat 220).
    c.progression(48, 55, {Am, F, C, G, Am, F, C});
    c.crash(bar_beat(48), 0.9);
    c.kicks(48, 55, 1.0);
    c.backbeat(48, 55, 0.8);
    c.hats(48, 55, Hats::Full, 0.75);
    c.bass_offbeat(48, 50, 0.9);
    c.bass_rolling(50, 55, 0.85);
    c.pads(48, 55, 0.45);
    c.stabs(48, 55, 0.45);
    c.melody(Lead, 48, 55, kHook, 0, 0.85);
    c.roll(199.0, 200.0, 4, 0.35, 0.7);
    c.accent(200.0, 49, 1.0);
    c.gap(220.0, bar_beat(55), kBeat);
    c.gap(220.0, bar_beat(55), {Lead});
    c.swell(218.0, 220.0, 0.4);

    // ---- Breakdown on the catwalk: 99.45 - 115.65 s (bars 55-63).
    c.progression(55, 64, {F, G, Em, Am, F, G, Em, Am, E});
    c.pads(55, 64, 0.7);
    c.bass_hold(55, 63, 0.5);
    c.melody(Lead, 55, 63, kSlow, 0, 0.8);
    c.arp(59, 63, Arp::Eighths, 0.45);
    c.hats(60, 63, Hats::Offbeat, 0.4);
    c.kicks(62, 64, 0.7, KickSoft);
    c.bass_offbeat(63, 64, 0.8);
    c.arp(63, 64, Arp::Sixteenths, 0.55);
    c.roll(bar_beat(62), bar_beat(63), 2, 0.2, 0.4);
    c.roll(bar_beat(63), bar_beat(63) + 2, 4, 0.4, 0.7);
    c.roll(bar_beat(63) + 2, bar_beat(63) + 3, 8, 0.7, 0.95);
    c.riser(bar_beat(60), bar_beat(64), 0.5);
    c.gap(bar_beat(63) + 3, bar_beat(64), kBeat);

    // ---- City again, the second drop: 115.65 - 130.05 s (bars 64-71).
    c.progression(64, 72, kMain);
    c.crash(bar_beat(64), 1.0);
    c.impact(bar_beat(64), 0.7);
    c.kicks(64, 72, 1.0);
    c.backbeat(64, 72, 0.8);
    c.hats(64, 72, Hats::Full, 0.75);
    c.bass_offbeat(64, 72, 0.9);
    c.pads(64, 72, 0.45);
    c.stabs(64, 72, 0.75);
    c.arp(64, 72, Arp::Sixteenths, 0.5);
    c.fill(71, 0.7);

    // ---- Mirror: 130.05 - 144.45 s (bars 72-79).
    c.progression(72, 80, kMain);
    c.crash(bar_beat(72), 0.8);
    c.kicks(72, 80, 1.0);
    c.backbeat(72, 80, 0.8);
    c.hats(72, 80, Hats::Full, 0.75);
    c.bass_rolling(72, 80, 0.85);
    c.pads(72, 80, 0.45);
    c.stabs(72, 80, 0.45);
    c.melody(Lead, 72, 80, kHook, 0, 0.85);
    c.roll(bar_beat(79) + 2, bar_beat(80), 4, 0.35, 0.85);
    c.riser(bar_beat(78), bar_beat(80), 0.4);

    // ---- Cube: 144.45 - 166.05 s (bars 80-91), the acid line. The flash at
    // 144.6 s opens it; the picture fades to black toward 166.5 s.
    c.progression(80, 92, {Am, Am, F, F, Dm, Dm, E, E, Am, Am, F, E});
    c.crash(bar_beat(80), 1.0);
    c.impact(bar_beat(80), 0.7);
    c.kicks(80, 92, 1.0);
    c.backbeat(80, 92, 0.75);
    c.hats(80, 84, Hats::Sixteenths, 0.6);
    c.hats(84, 92, Hats::Full, 0.7);
    c.acid(80, 92, 0.75);
    c.pads(80, 92, 0.4);
    c.fill(87, 0.6);
    c.gap(bar_beat(91) + 2, bar_beat(92), {Snare, HatClosed, HatOpen});

    // ---- Blue picture, breakdown: 166.05 - 173.7 s; black at 173.6 s, then
    // the tunnel builds to the flash section (beats 386-400).
    c.progression(92, 100, {F, G, Em, Am, F, G, E, E});
    c.pads(92, 100, 0.7);
    c.bass_hold(92, 98, 0.45);
    c.melody(Lead, 92, 96, kSlow, 0, 0.8);
    c.swell(383.0, 386.0, 0.5);
    c.impact(386.0, 0.6);
    c.arp(96, 100, Arp::Sixteenths, 0.6);
    c.trim_before(Pluck, bar_beat(96), 386.0);
    c.hats(97, 100, Hats::Offbeat, 0.5);
    c.kicks(98, 100, 0.85);
    c.bass_offbeat(98, 100, 0.85);
    c.roll(386.0, 393.0, 2, 0.2, 0.45);
    c.roll(393.0, 397.0, 4, 0.45, 0.7);
    c.roll(397.0, 399.0, 8, 0.7, 0.9);
    c.roll(399.0, 400.0, 12, 0.9, 1.0);
    c.riser(386.0, 401.0, 0.6);
    c.gap(400.0, 401.0, kBeat);

    // ---- The flash section: 180.45 - 194.85 s (bars 100-107). An accent on
    // every flash: 180.6 s and 181.5 s, then every second beat, 182.7 s
    // (beat 406) to 192.6 s (beat 428).
    c.progression(100, 108, kMain);
    c.crash(401.0, 1.0);
    c.impact(401.0, 0.8);
    c.kicks(100, 108, 1.0);
    c.backbeat(100, 107, 0.6);
    c.hats(100, 108, Hats::Full, 0.8);
    c.bass_rolling(100, 108, 0.9);
    c.pads(100, 108, 0.45);
    c.arp(100, 108, Arp::Sixteenths, 0.55);
    // The first two flashes come a third of a beat late: hits on the triplet.
    c.accent(401.0 + 1.0 / 3.0, 100, 0.9);
    c.accent(403.0 + 1.0 / 3.0, 100, 0.9);
    for (int beat = 406; beat <= 428; beat += 2)
        c.accent(beat, (beat - 1) / 4, 0.9);
    c.roll(429.0, 431.0, 4, 0.5, 0.7);
    c.roll(431.0, 432.5, 8, 0.7, 0.95);
    c.riser(bar_beat(106), bar_beat(108), 0.45);
    c.gap(432.5, 433.0, kBeat);

    // ---- Dance floor: 194.85 - 223.65 s (bars 108-123); flashes at 202 s
    // (bar 112) and 216.9 s (beat 482).
    c.progression(108, 124, kMain);
    c.crash(bar_beat(108), 1.0);
    c.impact(bar_beat(108), 0.8);
    c.kicks(108, 124, 1.0);
    c.backbeat(108, 124, 0.8);
    c.hats(108, 124, Hats::Full, 0.8);
    c.bass_offbeat(108, 124, 0.9);
    c.pads(108, 124, 0.45);
    c.stabs(108, 124, 0.45);
    c.arp(108, 124, Arp::Sixteenths, 0.35);
    c.melody(Lead, 108, 124, kHook, 0, 0.85);
    c.melody(Harmony, 116, 124, kHook, 0, 0.7, -2);
    c.fill(111, 0.6);
    c.crash(bar_beat(112), 0.9);
    c.fill(115, 0.6);
    c.crash(bar_beat(116), 0.8);
    c.accent(482.0, 120, 0.9);
    c.roll(bar_beat(123), bar_beat(123) + 2, 4, 0.4, 0.7);
    c.roll(bar_beat(123) + 2, bar_beat(124), 8, 0.7, 0.9);

    // ---- Outro: the city, the end pictures, the catwalk, the scroller
    // (223.65 - 266 s, bars 124-146).
    c.progression(124, 140, kMain);
    c.progression(140, 147, {F, G, Em, Am, F, G, Am});
    c.crash(bar_beat(124) + 1, 0.8);
    c.kicks(124, 138, 0.95);
    c.backbeat(124, 136, 0.7);
    c.hats(124, 136, Hats::Sixteenths, 0.6);
    c.hats(136, 140, Hats::Offbeat, 0.45);
    c.bass_offbeat(124, 136, 0.85);
    c.bass_hold(136, 147, 0.5);
    c.pads(124, 147, 0.8);
    c.arp(124, 140, Arp::Sixteenths, 0.45);
    c.arp(140, 147, Arp::Eighths, 0.4);
    // The picture is black at 224 s: a beat of air on the downbeat.
    c.gap(bar_beat(124), bar_beat(124) + 1, kBeat);
    c.crash(bar_beat(132), 0.7);
    c.crash(bar_beat(137), 0.5);
    c.melody(Lead, 140, 144, kSlow, 0, 0.75);
    c.melody(Lead, 144, 146, kSlow, 4, 0.75);
    c.melody(Lead, 146, 147, kSlow, 7, 0.7);

    // ---- Brightness over the song.
    s.tone[Pad].key(0, 0.25).key(bar_beat(8), 0.5).key(bar_beat(16) - 0.5, 0.8).key(bar_beat(16), 0.65)
        .key(bar_beat(55), 0.65).key(bar_beat(56), 0.9).key(bar_beat(64) - 0.5, 0.9).key(bar_beat(64), 0.65)
        .key(bar_beat(92), 0.4).key(bar_beat(96), 0.85).key(bar_beat(100), 0.65)
        .key(bar_beat(140), 0.65).key(bar_beat(147), 0.3);
    s.tone[Pluck].key(bar_beat(0), 0.08).key(bar_beat(8), 0.45).key(bar_beat(16), 0.9)
        .key(bar_beat(32), 0.7).key(bar_beat(40), 0.8).key(bar_beat(59), 0.5).key(bar_beat(64), 0.85)
        .key(386.0, 0.08).key(400.0, 1.0).key(bar_beat(124), 0.8).key(bar_beat(147), 0.3);
    s.tone[Bass].key(bar_beat(4), 0.1).key(bar_beat(8), 0.25).key(bar_beat(16), 1.0);
    s.tone[Acid].key(bar_beat(80), 0.12).key(bar_beat(84), 0.45).key(bar_beat(88), 0.9).key(bar_beat(90), 1.0)
        .key(bar_beat(92), 0.35);
    s.tone[Lead].key(bar_beat(54), 1.0).key(bar_beat(55), 0.55).key(bar_beat(63), 0.55).key(bar_beat(64), 1.0)
        .key(bar_beat(91), 1.0).key(bar_beat(92), 0.55).key(bar_beat(100), 1.0)
        .key(bar_beat(139), 1.0).key(bar_beat(140), 0.5);

    // ---- The fade: full level until the last phrase, silent by 265.6 s.
    double end = 265.6 / 0.45;
    s.master.key(bar_beat(143), 1.0).key(bar_beat(144), 0.85).key(bar_beat(145), 0.6).key(bar_beat(146), 0.32)
        .key(bar_beat(146) + 2, 0.15).key(end, 0.0);

    return c.take();
}

} // namespace soundtrack
