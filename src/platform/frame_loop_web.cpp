// The browser's frame loop: the step runs from the animation callback
// (requestAnimationFrame), one frame per call. A headless run (--bench)
// draws as many frames as fit in a slice of each callback, so the page stays
// responsive while it runs as fast as it can.
#include <emscripten/emscripten.h>

#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/platform.h"

namespace {

// How long a headless run draws before it hands the page back.
constexpr double HEADLESS_SLICE_SECONDS = 0.1;

struct Loop {
    FrameStep step = nullptr;
    void* context = nullptr;
};
Loop loop;

void animation_frame(void*)
{
    const bool unpaced = platform_backend() == Backend::headless;
    const double until = clock_real_seconds() + HEADLESS_SLICE_SECONDS;
    do {
        const int code = loop.step(loop.context);
        if (code != FRAME_LOOP_GO_ON) {
            emscripten_cancel_main_loop();
            platform_shutdown();
            emscripten_force_exit(code);   // the page's onExit hears the code
            return;
        }
    } while (unpaced && clock_real_seconds() < until);
}

} // namespace

int platform_run_frames(FrameStep step, void* context)
{
    loop.step = step;
    loop.context = context;
    // 0 frames per second: at the browser's animation rate. Does not return.
    emscripten_set_main_loop_arg(animation_frame, nullptr, 0, 1);
    return 0;
}
