// The platform drives the show's frames: it calls the shell's step once per
// frame, in its own loop (SDL, headless) or from the browser's animation
// callback (web), until the step returns an exit code.
#pragma once

// What a step returns while the run goes on; an exit code is 0 or more.
constexpr int FRAME_LOOP_GO_ON = -1;

using FrameStep = int (*)(void* context);

// SDL and headless: calls `step` until it returns an exit code, and returns
// that code. Web: hands `step` to the browser and never returns; the exit
// code goes to the page when the run ends.
int platform_run_frames(FrameStep step, void* context);
