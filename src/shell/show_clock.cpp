// The show clock over the platform's clock: whole steps under fixed steps,
// so that a restart at T gives exactly the times of a run started at T.
#include "shell/show_clock.h"

#include "platform/clock.h"
#include "shell/shell.h"

void ShowClock::start(float origin)
{
    paused_ = false;
    restart_at(origin);
}

float ShowClock::now() const
{
    if (clock_is_fixed()) {
        const int64_t steps = paused_ ? held_steps_ : clock_mark().steps - mark_steps_;
        return static_cast<float>(origin_ + clock_steps_seconds(steps));
    }
    if (paused_)
        return held_time_;
    return origin_ + show_time_from(clock_ms(), mark_ms_);
}

void ShowClock::pause(float shown_time, bool frame_shown)
{
    if (paused_)
        return;
    held_steps_ = clock_mark().steps - mark_steps_;
    // Real clock only: the held time is one frame past the picture on the screen, or the origin
    // while no frame has been shown.
    held_time_ = frame_shown ? shown_time + REAL_CLOCK_FRAME_STEP : origin_;
    paused_ = true;
}

void ShowClock::resume()
{
    if (!paused_)
        return;
    if (clock_is_fixed()) {
        // Moves the mark so that the steps since it equal the held ones: held at 10 with the
        // platform at 50, the mark becomes 40 and now() goes on from step 10.
        mark_steps_ = clock_mark().steps - held_steps_;
    } else {
        origin_ = held_time_;
        mark_ms_ = static_cast<float>(clock_ms());
    }
    paused_ = false;
}

void ShowClock::step(int frames)
{
    if (!paused_)
        return;
    held_steps_ += frames;
    held_time_ += static_cast<float>(frames) * REAL_CLOCK_FRAME_STEP;
}

// Leaves paused_ alone, so a jump while paused holds at t: zero steps past the new origin under
// fixed steps, held_time_ on the real clock.
void ShowClock::restart_at(float t)
{
    origin_ = t;
    mark_steps_ = clock_mark().steps;
    held_steps_ = 0;
    mark_ms_ = static_cast<float>(clock_ms());
    held_time_ = t;
}

float ShowClock::step_seconds() const
{
    return clock_is_fixed() ? static_cast<float>(clock_steps_seconds(1)) : REAL_CLOCK_FRAME_STEP;
}
