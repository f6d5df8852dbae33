// The soundtrack's arrangement: A minor, 133 1/3 beats a minute on average,
// sections cut to the show's script. The tempo map bends the beats so that one
// lands on every white flash and every fade to black; the arrangement puts a
// hit on each of them. Where keys come close the map bends the tempo by up to
// an eighth for two to four beats; those stretches play in stop time or as a
// roll, so that no steady pulse shows the bend.
//
//   bars      about (s)   scene                  music
//   0-7       0-14.4      catwalk walk           pad swell, arpeggio; a soft hit on each blink to black
//   8-15      14.4-29.25  catwalk lights         kick, bass, hats; hits on the blacks, a roll to the drop
//   16-31     29.25-58    pictures, knot         drop on the first flash: full beat, stabs, lead hook
//   32-39     58-72.4     portraits, credits     half-time groove, F G Em Am
//   40-47     72.4-86.8   city                   rolling bass, arpeggio; stop, then a hit on the black
//   48-54     86.8-99.3   box dancer             hook; accent on the flash; a last hit on the black
//   55-63     99.3-115.4  catwalk                breakdown: pads, slow melody, build
//   64-71     115.4-129.8 city                   second drop
//   72-79     129.8-144.5 mirror                 hook over rolling bass; a five-beat bar into the cube
//   80-91     144.55-166  cube                   drop on the flash, acid line; a five-beat bar into the black
//   92-99     166.5-180.6 blue picture, tunnel   breakdown from the black, a build from the next black
//   100-107   180.6-195   flash section          stop time: a hit on every flash, the beat between
//   108-123   195-223.95  dance floor            drop on the flash, the hook with a harmony
//   124-146   223.95-266  city, end, scroller    a hit on the last black, outro fading by 266 s
#include "datagen/soundtrack/score.h"

#include <initializer_list>

#include "datagen/soundtrack/composer.h"

namespace soundtrack {

namespace {

const std::vector<Chord> kMain = {Am, F, C, G};
const std::vector<Chord> kBreak = {F, G, Em, Am};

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

const std::initializer_list<Track> kBeat = {Kick, Snare, HatClosed, HatOpen, Bass, Acid, Stab, Pluck};

} // namespace

Score compose_score(const TempoMap& tempo)
{
    auto flash = [&](int n) { return static_cast<double>(tempo.anchor_beat(AnchorKind::Flash, n)); };
    auto black = [&](int n) { return static_cast<double>(tempo.anchor_beat(AnchorKind::Black, n)); };
    // Four-beat bars from the drop on the first flash; the mirror's last bar
    // runs on to the cube's flash, the cube's last bar to the black after it.
    Composer c(tempo, {{16, static_cast<int>(flash(0))}, {80, static_cast<int>(flash(2))},
                       {92, static_cast<int>(black(8))}});
    Score& s = c.score();
    auto bar_beat = [&](int bar) { return c.bar_beat(bar); };

    // ---- Intro under the catwalk (bars 0-15), up to the first flash.
    c.progression(0, 16, kMain);
    c.pads(0, 8, 0.9);
    c.pads(8, 16, 0.7);
    // The first chord starts with the show, before the bar grid.
    const double show_start = tempo.beat_at(0.0);
    for (Note& n : s.notes[Pad])
        if (n.beat == bar_beat(0)) {
            n.length += n.beat - show_start;
            n.beat = show_start;
        }
    c.arp(0, 8, Arp::Eighths, 0.55);
    c.hats(4, 8, Hats::Offbeat, 0.3);
    c.bass_hold(4, 8, 0.35);
    c.kicks(8, 16, 0.75);
    c.hats(8, 12, Hats::Offbeat, 0.55);
    c.hats(12, 16, Hats::Sixteenths, 0.65);
    c.bass_hold(8, 12, 0.6);
    c.bass_offbeat(12, 16, 0.7);
    c.arp(8, 16, Arp::Sixteenths, 0.5);
    // The picture blinks to black four times while the model walks: the
    // arpeggio holds its breath for the beat, a soft hit marks the black.
    for (int n = 0; n < 4; ++n) {
        c.gap(black(n), black(n) + 1.0, {Pluck, HatClosed});
        c.blink(black(n), n == 3 ? 0.9 : 0.7);
    }
    // The last blink opens the beat of the catwalk lights.
    c.gap(black(3) - 0.5, black(3), {Pluck, HatClosed});
    // Two blacks under the beat: half a beat of air, then a hit.
    for (int n = 4; n < 6; ++n) {
        c.gap(black(n) - 0.5, black(n) + 0.5, kBeat);
        c.hit(black(n), 0.8);
    }
    c.riser(bar_beat(12), bar_beat(16), 0.55);
    // From the last black a roll to the drop, no kick under it.
    c.gap(black(5) + 0.5, flash(0), {Kick, Bass, HatClosed, HatOpen});
    c.roll(black(5) + 1.0, black(5) + 2.0, 4, 0.35, 0.6);
    c.roll(black(5) + 2.0, black(5) + 3.0, 8, 0.6, 0.95);
    c.swell(black(5) + 1.0, flash(0), 0.5);
    c.gap(flash(0) - 1.0, flash(0), kBeat);

    // ---- The drop on the first white flash (bars 16-31).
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
    s.drops.push_back(flash(0));

    // ---- Portraits and credits (bars 32-39), half time.
    c.progression(32, 40, kBreak);
    c.crash(bar_beat(32), 0.7);
    c.kicks(32, 40, 0.9);
    c.half_time(32, 40, 0.75);
    c.hats(32, 40, Hats::Sixteenths, 0.6);
    c.bass_offbeat(32, 40, 0.8);
    c.pads(32, 40, 0.8);
    c.arp(32, 40, Arp::Eighths, 0.65);
    c.fill(39, 0.6);

    // ---- City (bars 40-47); the beat stops for the beat before the black,
    // and the black lands with a hit.
    c.progression(40, 48, kMain);
    c.crash(bar_beat(40), 0.8);
    c.kicks(40, 48, 1.0);
    c.backbeat(40, 48, 0.8);
    c.hats(40, 48, Hats::Full, 0.7);
    c.bass_rolling(40, 48, 0.85);
    c.pads(40, 48, 0.5);
    c.arp(40, 48, Arp::Sixteenths, 0.7);
    c.gap(black(6) - 1.0, black(6), kBeat);
    c.crash(black(6), 0.8);
    c.impact(black(6), 0.5);
    c.fill(47, 0.7);
    c.riser(bar_beat(46), bar_beat(48), 0.3);
    s.stops.push_back(black(6) - 1.0);

    // ---- Box dancer (bars 48-54): an accent on the flash; the beat stops for
    // the beat before the black, and the black is a last hit.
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
    c.roll(flash(1) - 1.5, flash(1) - 0.5, 4, 0.35, 0.7);
    c.gap(flash(1) - 0.5, flash(1), kBeat);
    c.accent(flash(1), 1.0);
    c.gap(black(7) - 1.0, bar_beat(55), kBeat);
    c.gap(black(7) - 1.0, bar_beat(55), {Lead});
    c.swell(black(7) - 2.0, black(7), 0.4);
    c.hit(black(7), 0.9);
    s.stops.push_back(black(7) - 1.0);

    // ---- Breakdown on the catwalk (bars 55-63).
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

    // ---- City again, the second drop (bars 64-71).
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
    s.drops.push_back(bar_beat(64));

    // ---- Mirror (bars 72-79); the last bar has a fifth beat, a roll into
    // the cube.
    c.progression(72, 80, kMain);
    c.crash(bar_beat(72), 0.8);
    c.kicks(72, 80, 1.0);
    c.backbeat(72, 80, 0.8);
    c.hats(72, 80, Hats::Full, 0.75);
    c.bass_rolling(72, 80, 0.85);
    c.pads(72, 80, 0.45);
    c.stabs(72, 80, 0.45);
    c.melody(Lead, 72, 80, kHook, 0, 0.85);
    c.gap(bar_beat(80) - 1.0, bar_beat(80), kBeat);
    c.roll(bar_beat(79) + 2, bar_beat(80) - 1.0, 4, 0.35, 0.7);
    c.roll(bar_beat(80) - 1.0, bar_beat(80) - 0.5, 8, 0.7, 0.9);
    c.riser(bar_beat(78), bar_beat(80), 0.4);

    // ---- Cube (bars 80-91), the acid line, from the drop on the flash. The
    // picture fades to black over the last bar, which runs a beat long.
    c.progression(80, 92, {Am, Am, F, F, Dm, Dm, E, E, Am, Am, F, E});
    c.crash(flash(2), 1.0);
    c.impact(flash(2), 0.7);
    c.kicks(80, 92, 1.0);
    c.backbeat(80, 92, 0.75);
    c.hats(80, 84, Hats::Sixteenths, 0.6);
    c.hats(84, 92, Hats::Full, 0.7);
    c.acid(80, 92, 0.75);
    c.pads(80, 92, 0.45);
    c.fill(87, 0.6);
    c.gap(bar_beat(91) + 2, bar_beat(92), {Snare, HatClosed, HatOpen});
    c.gap(black(8) - 1.0, black(8), kBeat);
    c.swell(black(8) - 2.0, black(8), 0.45);
    s.drops.push_back(flash(2));

    // ---- Blue picture, breakdown (bars 92-95) from a hit on the black; the
    // next black starts the tunnel's build (bars 96-99) to the flash section.
    c.progression(92, 100, {F, G, Em, Am, F, G, E, E});
    c.hit(black(8), 0.85);
    c.pads(92, 100, 0.7);
    c.bass_hold(92, 96, 0.45);
    c.melody(Lead, 92, 96, kSlow, 0, 0.8);
    c.swell(black(9) - 2.0, black(9), 0.5);
    c.hit(black(9), 0.7);
    c.arp(96, 100, Arp::Sixteenths, 0.6);
    c.trim_before(Pluck, bar_beat(96), black(9) + 1.0);
    c.hats(97, 100, Hats::Offbeat, 0.5);
    c.kicks(98, 100, 0.85);
    c.bass_offbeat(98, 100, 0.85);
    c.roll(black(9) + 1.0, bar_beat(98), 2, 0.2, 0.45);
    c.roll(bar_beat(98), bar_beat(99), 4, 0.45, 0.7);
    c.roll(bar_beat(99), bar_beat(99) + 2, 8, 0.7, 0.9);
    c.roll(bar_beat(99) + 2, bar_beat(99) + 3.5, 12, 0.9, 1.0);
    c.riser(black(9), flash(3), 0.6);
    c.gap(flash(3) - 0.5, flash(3), kBeat);
    c.gap(flash(3) - 1.0, flash(3), {Kick, Bass});

    // ---- The flash section (bars 100-107), in stop time: every flash is a
    // hit (kick, splash, clap and a chord stab on the bar's chord, the bass
    // holding the root up to the next flash) and a clap keeps the beats
    // between, so the rhythm is the picture's.
    c.progression(100, 108, kMain);
    c.crash(flash(3), 1.0);
    c.impact(flash(3), 0.8);
    c.pads(100, 108, 0.45);
    for (int n = 3; n <= 16; ++n) {
        double beat = flash(n);
        double next = n < 16 ? flash(n + 1) : beat + 2.0;
        c.add(Kick, beat, 0.9, 0, 1.0);
        c.accent(beat, 0.95);
        c.add(Bass, beat, next - beat - 0.15, c.chord(c.bar_of(beat)).bass, 0.9);
        for (double between = beat + 1.0; between < next - 0.5; between += 1.0) {
            c.add(Snare, between, 0.3, 0, 0.35);
            c.add(HatClosed, between + 0.5, 0.1, 0, 0.4);
        }
        c.add(HatOpen, beat + 0.5, 0.25, 0, 0.45);
    }
    c.roll(flash(16) + 1.0, flash(17) - 2.0, 4, 0.45, 0.7);
    c.roll(flash(17) - 2.0, flash(17) - 0.5, 8, 0.7, 0.95);
    c.riser(flash(3), flash(17), 0.45);
    c.gap(flash(17) - 0.5, flash(17), kBeat);
    s.drops.push_back(flash(3));

    // ---- Dance floor (bars 108-123), from the drop on the flash; accents on
    // the two flashes in it; the beat stops for the beat before the black.
    c.progression(108, 124, kMain);
    c.crash(flash(17), 1.0);
    c.impact(flash(17), 0.8);
    c.kicks(108, 124, 1.0);
    c.backbeat(108, 124, 0.8);
    c.hats(108, 124, Hats::Full, 0.8);
    c.bass_offbeat(108, 124, 0.9);
    c.pads(108, 124, 0.45);
    c.stabs(108, 124, 0.45);
    c.arp(108, 124, Arp::Sixteenths, 0.35);
    c.melody(Lead, 108, 124, kHook, 0, 0.85);
    c.melody(Harmony, 116, 124, kHook, 0, 0.7, -2);
    c.roll(flash(18) - 1.0, flash(18), 4, 0.35, 0.7);
    c.accent(flash(18), 0.95);
    c.fill(115, 0.6);
    c.crash(bar_beat(116), 0.8);
    c.accent(flash(19), 0.95);
    c.roll(bar_beat(123), bar_beat(123) + 2, 4, 0.4, 0.7);
    c.roll(bar_beat(123) + 2, black(10) - 1.0, 8, 0.7, 0.9);
    c.gap(black(10) - 1.0, black(10), kBeat);
    s.drops.push_back(flash(17));
    s.stops.push_back(black(10) - 1.0);

    // ---- Outro: the city, the end pictures, the catwalk, the scroller
    // (bars 124-146), from a hit on the black after a silent beat.
    c.progression(124, 140, kMain);
    c.progression(140, 147, {F, G, Em, Am, F, G, Am});
    c.kicks(124, 138, 0.95);
    c.backbeat(124, 136, 0.7);
    c.hats(124, 136, Hats::Sixteenths, 0.6);
    c.hats(136, 140, Hats::Offbeat, 0.45);
    c.bass_offbeat(124, 136, 0.85);
    c.bass_hold(136, 147, 0.5);
    c.pads(124, 147, 0.8);
    c.arp(124, 140, Arp::Sixteenths, 0.45);
    c.arp(140, 147, Arp::Eighths, 0.4);
    c.gap(black(10), black(10) + 1.0, kBeat);
    c.hit(black(10), 0.9);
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
        .key(black(9), 0.08).key(flash(3) - 1.0, 1.0).key(bar_beat(124), 0.8).key(bar_beat(147), 0.3);
    s.tone[Bass].key(bar_beat(4), 0.1).key(bar_beat(8), 0.25).key(bar_beat(16), 1.0);
    s.tone[Acid].key(bar_beat(80), 0.12).key(bar_beat(84), 0.45).key(bar_beat(88), 0.9).key(bar_beat(90), 1.0)
        .key(bar_beat(92), 0.35);
    s.tone[Lead].key(bar_beat(54), 1.0).key(bar_beat(55), 0.55).key(bar_beat(63), 0.55).key(bar_beat(64), 1.0)
        .key(bar_beat(91), 1.0).key(bar_beat(92), 0.55).key(bar_beat(100), 1.0)
        .key(bar_beat(139), 1.0).key(bar_beat(140), 0.5);

    // ---- The fade: full level until the last phrase, silent by 265.6 s.
    s.master.key(bar_beat(143), 1.0).key(bar_beat(144), 0.85).key(bar_beat(145), 0.6).key(bar_beat(146), 0.32)
        .key(bar_beat(146) + 2, 0.15).key(tempo.beat_at(265.6), 0.0);

    return c.take();
}

} // namespace soundtrack
