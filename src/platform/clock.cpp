// Real clock from the monotonic system clock (in a browser, the audio
// clock, so that the picture follows the sound); fixed-step clock from a
// frame count.
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {
using SteadyClock = std::chrono::steady_clock;
const SteadyClock::time_point clock_origin = SteadyClock::now();
int64_t rate_numerator = 0;    // 0: real clock
int64_t rate_denominator = 1;
int64_t fixed_steps = 0;
}

void clock_set_fixed_rate(int64_t numerator, int64_t denominator)
{
    bool fixed = numerator > 0 && denominator > 0;
    rate_numerator = fixed ? numerator : 0;
    rate_denominator = fixed ? denominator : 1;
    fixed_steps = 0;
}

void clock_set_fixed_step(int fps)
{
    clock_set_fixed_rate(fps, 1);
}

bool clock_is_fixed()
{
    return rate_numerator > 0;
}

void clock_advance_frame()
{
    if (rate_numerator > 0)
        ++fixed_steps;
}

double clock_steps_seconds(int64_t steps)
{
    if (rate_numerator <= 0)
        return 0.0;
    return static_cast<double>(steps * rate_denominator) / static_cast<double>(rate_numerator);
}

double clock_seconds()
{
    if (rate_numerator > 0)
        return clock_steps_seconds(fixed_steps);
    return clock_real_seconds();
}

void clock_rest_ms(int ms)
{
#ifdef __EMSCRIPTEN__
    // The browser calls the next frame when it is ready: nothing to wait for.
    (void)ms;
#else
    if (rate_numerator > 0 || ms <= 0)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
}

double clock_real_seconds()
{
#ifdef __EMSCRIPTEN__
    // The page's clock: the audio context's, when sound plays, else the page's own.
    static const double origin = EM_ASM_DOUBLE({ return Module.clockSeconds(); });
    return EM_ASM_DOUBLE({ return Module.clockSeconds(); }) - origin;
#else
    return std::chrono::duration<double>(SteadyClock::now() - clock_origin).count();
#endif
}

uint32_t clock_ms()
{
    if (rate_numerator > 0)
        return static_cast<uint32_t>(fixed_steps * 1000 * rate_denominator / rate_numerator);
#ifdef __EMSCRIPTEN__
    return static_cast<uint32_t>(std::floor(clock_real_seconds() * 1000.0));
#else
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - clock_origin);
    return static_cast<uint32_t>(elapsed.count());
#endif
}

ClockMark clock_mark()
{
    ClockMark mark;
    mark.steps = fixed_steps;
    mark.seconds = clock_seconds();
    return mark;
}

double clock_seconds_since(const ClockMark& mark)
{
    if (rate_numerator > 0)
        return clock_steps_seconds(fixed_steps - mark.steps);
    return clock_seconds() - mark.seconds;
}

int64_t samples_in_steps(int64_t steps, int rate, int64_t numerator, int64_t denominator)
{
    if (numerator <= 0 || steps <= 0)
        return 0;
    return steps * rate * denominator / numerator;
}

int64_t clock_samples_since(const ClockMark& mark, int rate)
{
    if (rate_numerator > 0)
        return samples_in_steps(fixed_steps - mark.steps, rate, rate_numerator, rate_denominator);
    double elapsed = clock_seconds() - mark.seconds;
    if (elapsed <= 0.0)
        return 0;
    // A hair over the exact product, as the real clock's readings are not exact.
    return static_cast<int64_t>(std::floor(elapsed * rate + 1e-6));
}
