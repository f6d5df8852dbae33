// The soundtrack's score: the notes of every track and the automation that
// shapes them, laid out over the show's script in beats (0.45 s a beat).
#pragma once
#include <vector>

#include "datagen/soundtrack/dsp.h"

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
    double beat;          // start, in song beats (beat 0 starts at 0 s)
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
};

// The whole piece, the same on every run.
Score compose_score();

// The bar grid: bar b starts on beat 1 + 4b, so that the drop on the first
// white flash (29.25 s) and most scene changes fall on a bar's first beat.
inline double bar_beat(int bar) { return 1.0 + 4.0 * bar; }

} // namespace soundtrack
