// The soundtrack's score: the notes of every track and the automation that
// shapes them, laid out over the show's script in beats that the tempo map
// places in time.
#pragma once
#include <vector>

#include "datagen/soundtrack/dsp.h"
#include "datagen/soundtrack/tempo_map.h"

namespace soundtrack {

// The show lasts 266 s; the music ends there.
constexpr double kSongSeconds = 266.0;
constexpr int64_t kSongSamples = 266 * 44100;

enum Track {
    Kick,
    Snare,
    HatClosed,
    HatOpen,
    Crash,
    Riser,
    Impact,
    Bass,
    Acid,
    Pad,
    Stab,
    Pluck,
    Lead,
    Harmony,
    kTrackCount
};

// Drum and effect variants, carried in Note::variant.
enum KickVariant { KickFull = 0, KickSoft = 1 };
enum SnareVariant { SnareClap = 0, SnareRoll = 1 };
enum CrashVariant { CrashHit = 0, CrashShort = 1, CrashReverse = 2 };

struct Note {
    double beat;          // start, in song beats (placed by the tempo map)
    double length;        // in beats
    double key;           // MIDI note number (pitched tracks)
    double velocity;      // 0 to 1
    int variant = 0;      // drum or effect variant
    bool slide = false;   // glide into this note from the one before (mono synths)
};

struct Score {
    std::vector<Note> notes[kTrackCount];
    Curve level[kTrackCount];   // gain over the song, 1 = the mix's nominal level
    Curve tone[kTrackCount];    // brightness of the track's filters, 1 = fully open
    Curve master;               // master gain (the fade-out)
    TempoMap tempo;             // where the beats fall
    // Beats where the low end must jump in (a drop after a silent beat) and
    // where the beat must stop for a moment, for the checks.
    std::vector<double> drops, stops;
};

// The whole piece over the given tempo map, the same on every run.
Score compose_score(const TempoMap& tempo);

} // namespace soundtrack
