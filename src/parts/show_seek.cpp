// The replay that rebuilds the show's state at a time: one unseen frame per
// segment of the script before it, going on from the nearest state an
// earlier seek kept on its way.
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

namespace {

// A state is kept after every this many unseen frames: a seek then draws at
// most this many beyond the nearest kept state (seven copies of about 4.7 MB
// for the whole script).
constexpr size_t CHECKPOINT_SPACING = 8;

bool begins_with(const std::vector<float>& times, const std::vector<float>& prefix)
{
    return prefix.size() <= times.size() && std::equal(prefix.begin(), prefix.end(), times.begin());
}

} // namespace

void show_seek(Show& show, uint32_t* work_frame, float t, float step)
{
    const std::vector<float> times = replay_times(timeline_events, TIMELINE_EVENT_COUNT, t, step);
    // The frames of the whole segments before t's own are at the same times
    // whatever t is; only the last frame depends on t.
    const size_t whole = times.empty() ? 0 : times.size() - 1;
    const std::vector<float> whole_times(times.begin(), times.begin() + static_cast<long>(whole));
    std::vector<ReplayCheckpoint>& kept = show.replay_checkpoints;
    // States kept for another frame step have other times: they go.
    std::erase_if(kept, [&](const ReplayCheckpoint& c) {
        const size_t n = std::min(c.times.size(), whole_times.size());
        return !std::equal(c.times.begin(), c.times.begin() + static_cast<long>(n), whole_times.begin());
    });
    const ReplayCheckpoint* nearest = nullptr;
    for (const ReplayCheckpoint& c : kept)
        if (begins_with(whole_times, c.times) && (!nearest || c.times.size() > nearest->times.size()))
            nearest = &c;
    size_t from = 0;
    if (nearest) {
        show_put_back(show, *nearest->state);
        std::copy(nearest->frame.begin(), nearest->frame.end(), work_frame);
        from = nearest->times.size();
    } else {
        show_reset(show);
        std::fill(work_frame, work_frame + FRAME_PIXELS, 0u);
    }
    for (size_t i = from; i < whole; ++i) {
        timeline_step(show, show.forms, work_frame, times[i]);
        const size_t done = i + 1;
        if (done % CHECKPOINT_SPACING == 0 &&
            std::none_of(kept.begin(), kept.end(), [done](const ReplayCheckpoint& c) { return c.times.size() == done; }))
            kept.push_back(ReplayCheckpoint{show_keep_state(show), std::vector<uint32_t>(work_frame, work_frame + FRAME_PIXELS),
                                            std::vector<float>(times.begin(), times.begin() + static_cast<long>(done))});
    }
    if (!times.empty())
        timeline_step(show, show.forms, work_frame, times.back());
}
