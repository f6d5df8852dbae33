// The replay that rebuilds the show's state at a time: one unseen frame per
// segment of the script before it, going on from what the last seek kept
// where the two share their first frames.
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
    const std::vector<float> times = replay_times(timeline_events, TIMELINE_EVENT_COUNT, t, step);
    // The frames of the whole segments before t's own are at the same times
    // whatever t is; only the last frame depends on t.
    const size_t whole = times.empty() ? 0 : times.size() - 1;
    ReplayCheckpoint& kept = show.replay_checkpoint;
    size_t from = 0;
    if (kept.state && kept.times.size() <= whole && std::equal(kept.times.begin(), kept.times.end(), times.begin())) {
        show_put_back(show, *kept.state);
        std::copy(kept.frame.begin(), kept.frame.end(), work_frame);
        from = kept.times.size();
    } else {
        show_reset(show);
        std::fill(work_frame, work_frame + FRAME_PIXELS, 0u);
    }
    for (size_t i = from; i < whole; ++i)
        timeline_step(show, work_frame, times[i]);
    if (whole > from) {
        kept.state = show_keep_state(show);
        kept.frame.assign(work_frame, work_frame + FRAME_PIXELS);
        kept.times.assign(times.begin(), times.begin() + static_cast<long>(whole));
    }
    if (!times.empty())
        timeline_step(show, work_frame, times.back());
}
