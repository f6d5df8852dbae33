// The replay that rebuilds the show's state at a time: one unseen frame per
// segment of the script before it, going on from the nearest state an
// earlier seek kept on its way.
#include "parts/show_seek.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/frame.h"
#include "parts/show.h"
#include "platform/clock.h"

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

// The times of the unseen frames of the whole segments before t's own: the
// same whatever t is in its segment, and a beginning of those of any later t.
std::vector<float> whole_segment_times(float t, float step)
{
    std::vector<float> times = replay_times(timeline_events, TIMELINE_EVENT_COUNT, t, step);
    if (!times.empty())
        times.pop_back();
    return times;
}

// States kept for another frame step have other times: they go.
void forget_other_steps(std::vector<ReplayCheckpoint>& kept, const std::vector<float>& whole_times)
{
    std::erase_if(kept, [&](const ReplayCheckpoint& c) {
        const size_t n = std::min(c.times.size(), whole_times.size());
        return !std::equal(c.times.begin(), c.times.begin() + static_cast<long>(n), whole_times.begin());
    });
}

const ReplayCheckpoint* kept_after(const std::vector<ReplayCheckpoint>& kept, size_t frames)
{
    for (const ReplayCheckpoint& c : kept)
        if (c.times.size() == frames)
            return &c;
    return nullptr;
}

// Keeps the state after `frames` unseen frames. What did not change since
// the state kept a stretch earlier (or since the set-up) is shared with it.
void keep_checkpoint(Show& show, const uint32_t* work_frame, const std::vector<float>& times, size_t frames)
{
    const ReplayCheckpoint* before = kept_after(show.replay_checkpoints, frames - CHECKPOINT_SPACING);
    const ShowSnapshot* like = before ? before->state.get() : show.after_setup.get();
    auto state = show_keep_state(show, like);
    show.replay_checkpoints.push_back(
        ReplayCheckpoint{std::move(state), std::vector<uint32_t>(work_frame, work_frame + FRAME_PIXELS),
                         std::vector<float>(times.begin(), times.begin() + static_cast<long>(frames))});
}

// The first number of unseen frames after which a state is to be kept and is
// not; 0 when every one up to `whole` is kept.
size_t first_missing(const std::vector<ReplayCheckpoint>& kept, size_t whole)
{
    for (size_t frames = CHECKPOINT_SPACING; frames <= whole; frames += CHECKPOINT_SPACING)
        if (!kept_after(kept, frames))
            return frames;
    return 0;
}

} // namespace

void show_seek(Show& show, uint32_t* work_frame, float t, float step, bool keep_states)
{
    const std::vector<float> times = replay_times(timeline_events, TIMELINE_EVENT_COUNT, t, step);
    // The frames of the whole segments before t's own are at the same times
    // whatever t is; only the last frame depends on t.
    const size_t whole = times.empty() ? 0 : times.size() - 1;
    const std::vector<float> whole_times(times.begin(), times.begin() + static_cast<long>(whole));
    std::vector<ReplayCheckpoint>& kept = show.replay_checkpoints;
    forget_other_steps(kept, whole_times);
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
        if (keep_states && done % CHECKPOINT_SPACING == 0 && !kept_after(kept, done))
            keep_checkpoint(show, work_frame, times, done);
    }
    if (!times.empty())
        timeline_step(show, show.forms, work_frame, times.back());
}

bool show_prepare_seeks(Show& show, float step, double seconds)
{
    if (!show.after_setup)
        return false;
    ReplayAhead& ahead = show.replay_ahead;
    const std::vector<float> times =
        whole_segment_times(last_event_end(timeline_events, TIMELINE_EVENT_COUNT), step);
    std::vector<ReplayCheckpoint>& kept = show.replay_checkpoints;
    forget_other_steps(kept, times);
    if (ahead.step != step) {
        ahead.step = step;
        ahead.progress_frames = 0;
    }
    if (ahead.frame.size() != FRAME_PIXELS)
        ahead.frame.assign(FRAME_PIXELS, 0u);

    const double until = clock_real_seconds() + seconds;
    // How many unseen frames the state the show holds has drawn; NOT_REPLAYING
    // while it holds the playing show's state.
    constexpr size_t NOT_REPLAYING = SIZE_MAX;
    size_t at = NOT_REPLAYING;
    bool drew = false;
    for (size_t next = first_missing(kept, times.size()); next != 0; next = first_missing(kept, times.size())) {
        if (drew && clock_real_seconds() >= until)
            break;
        const size_t from = next - CHECKPOINT_SPACING;
        if (at == NOT_REPLAYING)
            show_keep_state_in(show, ahead.playing);
        // Go on from where the last slice stopped, or from the kept state
        // this stretch begins with.
        if (at == NOT_REPLAYING || at < from || at >= next) {
            if (ahead.progress_frames > from && ahead.progress_frames < next) {
                show_put_back(show, *ahead.progress);
                at = ahead.progress_frames;
            } else if (const ReplayCheckpoint* c = kept_after(kept, from); c && from > 0) {
                show_put_back(show, *c->state);
                std::copy(c->frame.begin(), c->frame.end(), ahead.frame.begin());
                at = from;
            } else {
                show_reset(show);
                std::fill(ahead.frame.begin(), ahead.frame.end(), 0u);
                at = 0;
            }
            ahead.progress_frames = 0;   // the replay's frame may have been replaced
        }
        timeline_step(show, show.forms, ahead.frame.data(), times[at]);
        at += 1;
        drew = true;
        if (at == next)
            keep_checkpoint(show, ahead.frame.data(), times, at);
    }
    if (at != NOT_REPLAYING) {
        if (at % CHECKPOINT_SPACING != 0) {
            show_keep_state_in(show, ahead.progress);
            ahead.progress_frames = at;
        }
        show_put_back(show, *ahead.playing);
    }
    return first_missing(kept, times.size()) != 0;
}
