// The show's script: timed events that call demo-part routines into the work
// frame, followed by the flash and fade envelope.
#pragma once
#include <cstdint>

#include "platform/kernel_forms.h"

// The show object of the demo parts: what the set-up loaded and what the
// routines keep between frames. The timeline only hands it on.
struct Show;

// What a routine is told when its event is active.
struct Cue {
    uint32_t* frame;  // the work frame, 320 x 240, pitch 320
    float t;          // show time
    float start;      // the event's window
    float end;
    float progress;   // (t - start) / (end - start)
    int32_t param;    // the event's parameter: camera, picture or phase
};

// A demo-part routine: draws into cue.frame with what the show holds.
using EventRoutine = void (*)(Show& show, const Cue& cue);

struct TimelineEvent {
    float start;           // first show time at which the event is active (seconds)
    float end;             // active while the time is below this (seconds)
    int32_t param;         // passed through to the routine: camera, picture or phase
    EventRoutine routine;  // may be null
};

constexpr int TIMELINE_EVENT_COUNT = 65;

// The show's rows in drawing order; defined with the demo parts, which own
// the routines it names.
extern const TimelineEvent timeline_events[TIMELINE_EVENT_COUNT];

// Calls the routine of every row active at t, in table order. Returns 1 while
// some row has not ended at t (end >= t), else 0.
int run_events(Show& show, uint32_t* frame, const TimelineEvent* table, int row_count, float t);

// One frame of the show: the events, then the envelope over the whole
// frame in the forms given. 0 means the show is over.
int timeline_step(Show& show, const KernelForms& forms, uint32_t* frame, float t);

// The time the last event ends: the show is over after it.
float last_event_end(const TimelineEvent* table, int row_count);
// The latest event start at or before t, or -1 when every event starts later.
float latest_event_start(const TimelineEvent* table, int row_count, float t);
// The earliest event start after t, or -1 when no event starts later.
float next_event_start(const TimelineEvent* table, int row_count, float t);
