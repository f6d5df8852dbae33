// The soundtrack's composing tools: the bar grid, the chord of each bar and
// the patterns that fill bars with notes.
#include "datagen/soundtrack/composer.h"

#include <algorithm>
#include <stdexcept>

namespace soundtrack {

namespace {

// Builds a score by laying patterns of notes over ranges of bars, where `end` is the first bar
// left out. Bar origins turn bar numbers into beats, and chords_ gives each bar an entry of this
// table, from which basses, pads, stabs and arpeggios take their keys. Set the progression before
// the patterns that read it, because notes are fixed once added. gap() and trim_before() affect
// only notes already present, so they follow the patterns, and take() comes last because it moves
// the score out.
const ChordShape kChords[] = {
    {33, {57, 60, 64, 67}},   // Am7
    {29, {53, 57, 60, 64}},   // Fmaj7
    {36, {55, 60, 64, 67}},   // C
    {31, {55, 59, 62, 64}},   // G6
    {28, {55, 59, 64, 67}},   // Em
    {28, {56, 59, 64, 68}},   // E
    {38, {57, 60, 62, 65}},   // Dm7
};

// The acid line: offsets from the bass root an octave up; -1 rests.
struct AcidStep {
    // Semitones above the raised root; any negative value is a rest.
    int offset;
    bool accent, slide;
};
// Sixteen sixteenths make one four-beat bar; longer bars start the table again from the top.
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
    // A key outside the scale, such as 56 (G sharp), has no degree to move from and is returned
    // unshifted.
    auto it = std::find(notes.begin(), notes.end(), key);
    if (it == notes.end())
        return key;
    // Seven entries make an octave, so key 60 sits at index 35; a shift of -2 gives index 33,
    // which is key 57. Results past either end of the table are held at its first or last note.
    long index = (it - notes.begin()) + steps;
    return notes[static_cast<size_t>(std::clamp<long>(index, 0, static_cast<long>(notes.size()) - 1))];
}

// The size of chords_, which is indexed without a check: bars given to progression() and the chord
// patterns must lie in 0 to 159.
constexpr int kMaxBars = 160;

} // namespace

// The random source starts from a fixed seed, and bars without a progression fall back to Am.
Composer::Composer(const TempoMap& tempo, std::vector<BarOrigin> origins)
    : origins_(std::move(origins)), random_(0x50B7A11Cull)
{
    if (origins_.empty())
        throw std::invalid_argument("the bar grid needs an origin");
    // Origins must rise by bar and may add beats but not remove them. After bar 0 at beat 0, bar 8
    // may start at beat 34, which makes bar 7 six beats long; beat 31 is refused because eight
    // bars need 32.
    for (size_t i = 1; i < origins_.size(); ++i)
        if (origins_[i].bar <= origins_[i - 1].bar ||
            origins_[i].beat < origins_[i - 1].beat + 4 * (origins_[i].bar - origins_[i - 1].bar))
            throw std::invalid_argument("bar origins must leave every bar at least four beats");
    chords_.assign(kMaxBars, Am);
    score_.tempo = tempo;
}

Score Composer::take()
{
    // The sort is stable, so notes on the same beat stay in the order they were added.
    for (auto& notes : score_.notes)
        std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.beat < b.beat; });
    return std::move(score_);
}

double Composer::bar_beat(int bar) const
{
    // The last origin at or before the bar counts, and bars run on from it at four beats each. A
    // bar ahead of the first origin is reckoned backwards from that one.
    const BarOrigin* origin = &origins_.front();
    for (const BarOrigin& o : origins_)
        if (o.bar <= bar)
            origin = &o;
    return origin->beat + 4.0 * (bar - origin->bar);
}

int Composer::bar_length(int bar) const
{
    // The result is 4 except just before an origin that leaves extra room. A fraction of a beat is
    // dropped, so patterns leave that remainder empty.
    return static_cast<int>(bar_beat(bar + 1) - bar_beat(bar));
}

int Composer::bar_of(double beat) const
{
    // Beats before bar 1 give bar 0, and beats beyond the grid give the last bar, so the result
    // can always index chords_.
    int bar = 0;
    while (bar + 1 < kMaxBars && bar_beat(bar + 1) <= beat)
        ++bar;
    return bar;
}

void Composer::add(Track t, double beat, double length, double key, double velocity, int variant, bool slide)
{
    score_.notes[t].push_back({beat, length, key, velocity, variant, slide});
}

void Composer::progression(int first, int end, const std::vector<Chord>& chords)
{
    // The list repeats to fill the range: with four chords from bar 8, bar 13 takes number 5 % 4 =
    // 1. It must not be empty.
    for (int bar = first; bar < end; ++bar)
        chords_[bar] = chords[(bar - first) % chords.size()];
}

const ChordShape& Composer::chord(int bar) const
{
    return kChords[chords_[bar]];
}

void Composer::pads(int first, int end, double velocity)
{
    for (int bar = first; bar < end;) {
        int run = bar + 1;
        // Neighbouring bars with the same chord become one held note: two four-beat bars give 8 -
        // 0.1 = 7.9 beats, the gap separating it from the next chord. A run stops at `end` even if
        // the chord carries on.
        while (run < end && chords_[run] == chords_[bar])
            ++run;
        double length = bar_beat(run) - bar_beat(bar) - 0.1;
        for (int key : chord(bar).pad)
            add(Pad, bar_beat(bar), length, key, velocity);
        bar = run;
    }
}

void Composer::bass_hold(int first, int end, double velocity)
{
    for (int bar = first; bar < end;) {
        int run = bar + 1;
        while (run < end && chords_[run] == chords_[bar])
            ++run;
        add(Bass, bar_beat(bar), bar_beat(run) - bar_beat(bar) - 0.15, chord(bar).bass, velocity);
        bar = run;
    }
}

void Composer::bass_offbeat(int first, int end, double velocity)
{
    for (int bar = first; bar < end; ++bar) {
        int beats = bar_length(bar);
        // Each note sits half a beat after the beat, and the bar's last one jumps an octave to
        // lead into the next bar.
        for (int beat = 0; beat < beats; ++beat)
            add(Bass, bar_beat(bar) + beat + 0.5, 0.42, chord(bar).bass + (beat == beats - 1 ? 12 : 0), velocity);
    }
}

void Composer::bass_rolling(int first, int end, double velocity)
{
    for (int bar = first; bar < end; ++bar)
        for (int beat = 0; beat < bar_length(bar); ++beat)
            for (int s = 1; s < 4; ++s)
                add(Bass, bar_beat(bar) + beat + s * 0.25, 0.2, chord(bar).bass + (s == 3 ? 12 : 0),
                    velocity * (s == 2 ? 1.0 : 0.85));
}

void Composer::acid(int first, int end, double velocity)
{
    for (int bar = first; bar < end; ++bar) {
        for (int s = 0; s < 4 * bar_length(bar); ++s) {
            const AcidStep& a = kAcid[s % 16];
            if (a.offset < 0)
                continue;
            // A note ahead of a slide lasts 0.26, slightly over its 0.25 step, so it overlaps the
            // sliding note; the others stop short. The wrap lets the last step look at the first.
            bool next_slides = kAcid[(s + 1) % 16].slide;
            double length = next_slides ? 0.26 : 0.16;
            // Over Am an offset of 7 gives 33 + 12 + 7 = 52. Accented steps play at 1.0 whatever
            // `velocity` is.
            add(Acid, bar_beat(bar) + s * 0.25, length, chord(bar).bass + 12 + a.offset, a.accent ? 1.0 : velocity, 0,
                a.slide);
        }
    }
}

void Composer::kicks(int first, int end, double velocity, int variant)
{
    for (int bar = first; bar < end; ++bar)
        for (int beat = 0; beat < bar_length(bar); ++beat)
            add(Kick, bar_beat(bar) + beat, 0.9, 0, velocity, variant);
}

void Composer::backbeat(int first, int end, double velocity)
{
    for (int bar = first; bar < end; ++bar) {
        // Beats count from 0, so these are the second and fourth. A longer bar gets no further
        // hits, and odd bars add a quiet one a sixteenth before beat 4.
        add(Snare, bar_beat(bar) + 1, 0.5, 0, velocity);
        add(Snare, bar_beat(bar) + 3, 0.5, 0, velocity);
        if (bar % 2 == 1)
            add(Snare, bar_beat(bar) + 3.75, 0.2, 0, velocity * 0.3, SnareRoll);
    }
}

void Composer::half_time(int first, int end, double velocity)
{
    for (int bar = first; bar < end; ++bar)
        add(Snare, bar_beat(bar) + 2, 0.5, 0, velocity);
}

void Composer::hats(int first, int end, Hats pattern, double velocity)
{
    for (int bar = first; bar < end; ++bar) {
        for (int s = 0; s < 4 * bar_length(bar); ++s) {
            double beat = bar_beat(bar) + s * 0.25;
            // Drawn on each step, even where the pattern adds no note, so the choice of pattern
            // does not shift the random values of later hats.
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

void Composer::stabs(int first, int end, double velocity)
{
    // Sixteenth positions: 0, 3, 6, 10 and 13 fall on beats 0, 0.75, 1.5, 2.5 and 3.25, with the
    // whole chord struck at each.
    static const int steps[5] = {0, 3, 6, 10, 13};
    static const double accents[5] = {0.7, 1.0, 0.85, 1.0, 0.8};
    for (int bar = first; bar < end; ++bar)
        for (int i = 0; i < 5; ++i)
            for (int key : chord(bar).pad)
                add(Stab, bar_beat(bar) + steps[i] * 0.25, 0.28, key, velocity * accents[i]);
}

void Composer::arp(int first, int end, Arp pattern, double velocity)
{
    static const int up_down[16] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 2, 3};
    static const int broken[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    for (int bar = first; bar < end; ++bar) {
        // The chord's four notes, then the same an octave up; Am gives 57, 60, 64, 67, 69, 72, 76,
        // 79. Both index tables below must stay within 0 to 7.
        int tones[8];
        for (int i = 0; i < 4; ++i) {
            tones[i] = chord(bar).pad[i];
            tones[i + 4] = chord(bar).pad[i] + 12;
        }
        if (pattern == Arp::Sixteenths) {
            for (int s = 0; s < 4 * bar_length(bar); ++s)
                add(Pluck, bar_beat(bar) + s * 0.25, 0.2, tones[up_down[s % 16]], velocity * (s % 4 == 0 ? 1.0 : 0.72));
        } else {
            for (int s = 0; s < 2 * bar_length(bar); ++s)
                add(Pluck, bar_beat(bar) + s * 0.5, 0.4, tones[broken[s % 8]], velocity * (s % 2 == 0 ? 1.0 : 0.8));
        }
    }
}

void Composer::melody(Track track, int first, int end, const Melody& melody, int offset, double velocity, int shift)
{
    for (int bar = first; bar < end; ++bar) {
        // `offset` picks the melody bar to start on, and the phrase wraps: with four bars and
        // offset 2, the third bar played is number 0. The melody must not be empty, nor the offset
        // negative.
        for (const Step& s : melody[(offset + bar - first) % melody.size()]) {
            double length = s.length * 0.25;
            // Shortening separates repeated notes: four steps last 0.92 beats, two steps 0.46 and
            // one step 0.21.
            length -= length > 0.5 ? 0.08 : 0.04;
            int key = shift ? diatonic_shift(s.key, shift) : s.key;
            add(track, bar_beat(bar) + s.step * 0.25, length, key, velocity * (s.step % 4 == 0 ? 1.0 : 0.9));
        }
    }
}

void Composer::crash(double beat, double velocity, int variant)
{
    add(Crash, beat, 1.0, 0, velocity, variant);
}

void Composer::swell(double from, double to, double velocity)
{
    add(Crash, from, to - from, 0, velocity, CrashReverse);
}

void Composer::impact(double beat, double velocity)
{
    add(Impact, beat, 1.0, 0, velocity);
}

void Composer::riser(double from, double to, double velocity)
{
    add(Riser, from, to - from, 0, velocity);
}

void Composer::roll(double from, double to, int per_beat, double v0, double v1)
{
    // Adding 0.5 rounds to the nearest count, so a product just under a whole number loses no hit.
    // Two beats at 4 per beat give 8 hits, the last a quarter beat before `to`.
    int hits = static_cast<int>((to - from) * per_beat + 0.5);
    for (int i = 0; i < hits; ++i) {
        // The ramp reaches v1 on the last hit; a single hit takes v1 and avoids dividing by zero.
        double p = hits > 1 ? static_cast<double>(i) / (hits - 1) : 1.0;
        add(Snare, from + static_cast<double>(i) / per_beat, 0.2, 0, v0 + (v1 - v0) * p, SnareRoll);
    }
}

void Composer::fill(int bar, double velocity)
{
    // Measured back from the next bar, so the fill lands on the final beat of a long bar too.
    double last = bar_beat(bar + 1) - 1.0;
    roll(last, last + 1.0, 4, velocity * 0.5, velocity);
}

void Composer::accent(double beat, double velocity)
{
    crash(beat, velocity * 0.8, CrashShort);
    add(Snare, beat, 0.5, 0, velocity * 0.7);
    // The chord is looked up from the beat, so the stab fits the harmony there; it plays an octave
    // above the pads.
    for (int key : chord(bar_of(beat)).pad)
        add(Stab, beat, 0.45, key + 12, velocity * 0.6);
}

void Composer::hit(double beat, double velocity)
{
    add(Kick, beat, 0.9, 0, velocity);
    crash(beat, velocity);
    impact(beat, velocity * 0.8);
}

void Composer::blink(double beat, double velocity)
{
    // The swell starts a beat early and ends exactly on the blink, so `beat` should be at least 1.
    swell(beat - 1.0, beat, velocity * 0.6);
    add(Kick, beat, 0.9, 0, velocity * 0.8, KickSoft);
    crash(beat, velocity * 0.7, CrashShort);
    impact(beat, velocity * 0.5);
}

void Composer::gap(double from, double to, std::initializer_list<Track> tracks)
{
    for (Track t : tracks) {
        auto& notes = score_.notes[t];
        // The small tolerance makes up for rounding in computed beats: a note on `from` goes, one
        // on `to` stays.
        notes.erase(std::remove_if(notes.begin(), notes.end(),
                                   [&](const Note& n) { return n.beat >= from - 1e-9 && n.beat < to - 1e-9; }),
                    notes.end());
        // Earlier notes that would ring into the gap are cut to stop 0.05 before it: a note at
        // beat 30 lasting 4, with a gap from 32, ends up 1.95 long.
        for (Note& n : notes)
            if (n.beat < from && n.beat + n.length > from)
                n.length = from - n.beat - 0.05;
    }
}

void Composer::trim_before(Track track, double from, double beat)
{
    auto& notes = score_.notes[track];
    // Removes notes by their start alone; unlike gap(), one that began before `from` keeps its
    // full length.
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [&](const Note& n) { return n.beat >= from && n.beat < beat; }),
                notes.end());
}

} // namespace soundtrack
