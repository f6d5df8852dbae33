// The show's clock: a millisecond counter in the manner of the multimedia
// timer, and a fixed-step mode in which time advances by exactly 1/fps seconds
// per presented frame (headless runs, video capture, reproducible tests).
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary origin, wrapping at 2^32. In fixed-step mode
// this is the step time truncated to whole milliseconds.
uint32_t clock_ms();

// fps > 0 selects fixed steps and restarts the step count at 0; 0 selects the
// real clock.
void clock_set_fixed_step(int fps);
int clock_fixed_fps();

// Fixed-step mode: one more frame has elapsed. No effect on the real clock.
void clock_advance_frame();

// Seconds since the clock began (real clock) or steps / fps (fixed step),
// in double precision for the devices that follow the clock.
double clock_seconds();

// Seconds of real time since the clock began, whatever the mode (for the
// frame-rate report of fixed-step runs).
double clock_real_seconds();
