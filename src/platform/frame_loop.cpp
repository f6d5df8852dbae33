// The frame loop of the SDL and headless back ends: as fast as the step lets
// it (the SDL display waits for the refresh where asked to).
#include "platform/frame_loop.h"

int platform_run_frames(FrameStep step, void* context)
{
    for (;;) {
        const int code = step(context);
        if (code != FRAME_LOOP_GO_ON)
            return code;
    }
}
