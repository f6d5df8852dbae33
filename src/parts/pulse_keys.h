// Pulse keys: a table of regular pulses (rise to a peak, fall back to a
// base) read by linear interpolation at a time since an event's start.
#pragma once

struct PulseKey {
    float time;
    float value;
};

// Keys per pulse: the start at base, the peak, the end at base.
constexpr int PULSE_KEYS_PER_RECORD = 3;

// Writes count records of three keys into keys (room for 3 x count):
// record i holds (period i, base), (rise + period i, peak) and
// (fall + period i, base).
void pulse_keys_build(PulseKey* keys, int count, float period, float rise, float fall, float peak, float base);

// The value at the local time x = t - start: the first key's value up to
// its time, the last key's value past its time, and between them the line
// through the key before x and the first key whose time is not below x.
float pulse_keys_eval(const PulseKey* keys, int count, float t, float start);
