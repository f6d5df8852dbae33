// The show clock: the show time of each frame, from the platform clock, that
// can be held (pause), moved a frame at a time while held, and restarted at
// any show time.
#pragma once
#include <cstdint>

// One frame step on the real clock, for stepping a paused show frame by frame.
constexpr float REAL_CLOCK_FRAME_STEP = 1.0f / 60.0f;

class ShowClock {
public:
    // The show time is `origin` now and runs on from here.
    void start(float origin);
    // The show time of a frame drawn now. Under fixed steps, k steps after a
    // start at T it is T + k x step, as a fresh run from T has it; on the real
    // clock it is T + (now - start reading) x 0.001 in milliseconds.
    float now() const;
    bool paused() const { return paused_; }
    // Holds the time at the frame after the one on the screen, shown at
    // `shown_time`; resume goes on from there. (Under fixed steps that is
    // where now() stands between two frames.) Before the run's first frame,
    // with nothing shown yet (`frame_shown` false), it holds the start time.
    void pause(float shown_time, bool frame_shown = true);
    void resume();
    // While paused: moves the held time by whole frame steps (negative: back).
    void step(int frames);
    // now() is t from here, paused or not.
    void restart_at(float t);
    // One frame step: the fixed step, or REAL_CLOCK_FRAME_STEP.
    float step_seconds() const;

private:
    float origin_ = 0.0f;       // show time at the mark
    // Fixed steps: the platform's step count at the mark, and while paused the
    // steps from the mark to the held time.
    int64_t mark_steps_ = 0;
    int64_t held_steps_ = 0;
    // Real clock: the millisecond reading at the mark, and the held time.
    float mark_ms_ = 0.0f;
    float held_time_ = 0.0f;
    bool paused_ = false;
};
