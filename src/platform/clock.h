// The show's clock: a millisecond counter in the manner of the multimedia
// timer, and a fixed-step mode in which time advances by exactly one frame of
// a given rate (a whole or fractional number of frames per second) per
// presented frame, for headless runs, video and reproducible tests.
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary origin, wrapping at 2^32. In fixed-step mode
// this is the step time truncated to whole milliseconds.
uint32_t clock_ms();

// numerator / denominator frames per second; a numerator above 0 selects
// fixed steps and restarts the step count at 0, 0 selects the real clock.
// The denominator must be 1 or more.
void clock_set_fixed_rate(int64_t numerator, int64_t denominator);
// The same for a whole number of frames per second.
void clock_set_fixed_step(int fps);
bool clock_is_fixed();

// Fixed-step mode: one more frame has elapsed. No effect on the real clock.
void clock_advance_frame();

// Seconds since the clock began (real clock) or steps / rate (fixed step),
// in double precision for the devices that follow the clock.
double clock_seconds();

// Seconds of real time since the clock began, whatever the mode (for the
// frame-rate report of fixed-step runs and for timing frames).
double clock_real_seconds();

// Fixed-step mode: the seconds `steps` steps last, steps x denominator /
// numerator, computed as clock_seconds computes the time after that many
// steps; 0 on the real clock.
double clock_steps_seconds(int64_t steps);

// Lets the processor rest for about `ms` milliseconds on the real clock (a
// paused show has nothing to draw); returns at once under fixed steps.
void clock_rest_ms(int ms);

// A point on the clock, to count sound samples from.
struct ClockMark {
    int64_t steps = 0;      // fixed step: the step count then
    double seconds = 0.0;   // real clock: the time then
};
ClockMark clock_mark();
// Seconds on the clock since `mark`: whole steps under fixed steps.
double clock_seconds_since(const ClockMark& mark);
// Whole sample frames at `rate` Hz in the clock's time since `mark`. Under
// fixed steps this is exact (no rounding carried from step to step).
int64_t clock_samples_since(const ClockMark& mark, int rate);

// Whole sample frames at `rate` Hz in `steps` frames of numerator /
// denominator frames per second: floor(steps * rate * denominator / numerator).
// Per-frame counts taken as differences of this never drift from the total.
int64_t samples_in_steps(int64_t steps, int rate, int64_t numerator, int64_t denominator);
