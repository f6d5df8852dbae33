// Real clock from the monotonic system clock; fixed-step clock from a frame count.
#include "platform/clock.h"

#include <chrono>

namespace {
using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point clock_origin = SteadyClock::now();
int fixed_fps = 0;
int64_t fixed_steps = 0;
}

void clock_set_fixed_step(int fps)
{
    fixed_fps = fps > 0 ? fps : 0;
    fixed_steps = 0;
}

int clock_fixed_fps()
{
    return fixed_fps;
}

void clock_advance_frame()
{
    if (fixed_fps > 0)
        ++fixed_steps;
}

double clock_seconds()
{
    if (fixed_fps > 0)
        return static_cast<double>(fixed_steps) / fixed_fps;
    return clock_real_seconds();
}

double clock_real_seconds()
{
    return std::chrono::duration<double>(SteadyClock::now() - clock_origin).count();
}

uint32_t clock_ms()
{
    if (fixed_fps > 0)
        return static_cast<uint32_t>(fixed_steps * 1000 / fixed_fps);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - clock_origin);
    return static_cast<uint32_t>(elapsed.count());
}
