// The show's script: timed events that call demo-part routines into the work
// frame, followed by the flash and fade envelope.
#pragma once
#include <cstdint>

// A demo-part routine: draws into the frame (320 x 240, pitch 320) at show
// time t; progress = (t - start) / (end - start). The return value is ignored.
using EventRoutine = int (*)(uint32_t* frame, float t, float start, float end, float progress, int param);

struct TimelineEvent {
    float start;           // first show time at which the event is active (seconds)
    float end;             // active while the time is below this (seconds)
    int32_t param;         // passed through to the routine: camera, picture or phase
    EventRoutine routine;  // may be null
};

// The show's 65 rows in drawing order; defined with the demo parts, which own
// the routines it names.
extern const TimelineEvent timeline_events[65];

// Calls the routine of every row active at t, in table order. Returns 1 while
// some row has not ended at t (end >= t), else 0.
int run_events(uint32_t* frame, const TimelineEvent* table, int row_count, float t);

// One frame of the show: the events, then the envelope. 0 means the show is over.
int timeline_step(uint32_t* frame, float t);
