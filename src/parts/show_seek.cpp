// The replay that rebuilds the show's state at a time: one unseen frame per
// segment of the script before it.
#include "parts/show_seek.h"

#include <algorithm>
#include <cmath>

#include "display/frame.h"
#include "parts/show.h"

std::vector<float> replay_times(const TimelineEvent* table, int row_count, float t, float step)
{
    std::vector<float> bounds;
    bounds.reserve(2 * static_cast<size_t>(row_count));
    for (int i = 0; i < row_count; ++i) {
        bounds.push_back(table[i].start);
        bounds.push_back(table[i].end);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

    std::vector<float> times;
    for (size_t i = 0; i + 1 < bounds.size() && bounds[i] < t; ++i) {
        const float from = bounds[i];
        const float to = std::min(bounds[i + 1], t);
        float r = to - step;
        if (!(r < to))   // a step too small to move a time this large
            r = std::nextafter(to, from);
        times.push_back(std::max(r, from));
    }
    return times;
}

void show_seek(Show& show, uint32_t* work_frame, float t, float step)
{
    show_reset(show);
    std::fill(work_frame, work_frame + FRAME_PIXELS, 0u);
    for (float r : replay_times(timeline_events, TIMELINE_EVENT_COUNT, t, step))
        timeline_step(show, show.forms, work_frame, r);
}
