// Dispatch of the script's events by show time, and the per-frame step.
#include "timeline/timeline.h"

#include <iterator>

#include "display/frame.h"
#include "timeline/envelope.h"

// Walks the whole event table for each query, so rows may overlap and need no order of time for
// the results to hold; table order only decides which routine draws over which. timeline_step is
// the frame's entry point: it runs the active events on the frame, then the envelope over what
// they drew.
int run_events(Show& show, uint32_t* frame, const TimelineEvent* table, int row_count, float t)
{
    int result = 0;
    for (int i = 0; i < row_count; ++i) {
        const TimelineEvent& row = table[i];
        if (row.start <= t && t < row.end) {
            if (row.routine) {
                // The window test has passed, so end > start and the progress divisor is above 0;
                // progress runs from 0 to below 1.
                const Cue cue{frame, t, row.start, row.end, (t - row.start) / (row.end - row.start),
                              row.param};
                row.routine(show, cue);
            }
            result = 1;
        }
        // Not ended yet, even if not yet started.
        if (row.end >= t)
            result = 1;
    }
    return result;
}

int timeline_step(Show& show, const KernelForms& forms, uint32_t* frame, float t)
{
    const int events = run_events(show, frame, timeline_events, std::size(timeline_events), t);
    // The sum is 0 only when both the events and the envelope are over.
    return events + apply_envelope(forms, frame, FRAME_PIXELS, envelope_keys, std::size(envelope_keys), t);
}

float last_event_end(const TimelineEvent* table, int row_count)
{
    float end = 0.0f;
    for (int i = 0; i < row_count; ++i)
        end = table[i].end > end ? table[i].end : end;
    return end;
}

float latest_event_start(const TimelineEvent* table, int row_count, float t)
{
    float latest = -1.0f;
    for (int i = 0; i < row_count; ++i)
        if (table[i].start <= t && table[i].start > latest)
            latest = table[i].start;
    return latest;
}

float next_event_start(const TimelineEvent* table, int row_count, float t)
{
    float next = -1.0f;
    // A negative next means that none has been found yet, which works for tables whose starts are
    // not negative.
    for (int i = 0; i < row_count; ++i)
        if (table[i].start > t && (next < 0.0f || table[i].start < next))
            next = table[i].start;
    return next;
}
