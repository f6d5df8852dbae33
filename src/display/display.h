// The display: the 320 x 240 work frame the show draws into, the screen mode
// it is shown in, and the per-frame operations the main loop runs.
#pragma once
#include <cstdint>

#include "display/frame.h"

// The doubled frame of the 640-wide modes.
constexpr int DOUBLE_WIDTH = 2 * FRAME_WIDTH;
constexpr int DOUBLE_HEIGHT = 2 * FRAME_HEIGHT;

struct Display {
    int width;          // work frame width: FRAME_WIDTH
    int height;         // work frame height: FRAME_HEIGHT
    int screen_depth;   // bits per pixel of the mode: 32, 24 or 16
    int pitch_bytes;    // bytes from one row of `pixels` to the next
    int locked;         // 1 while `pixels` is valid
    uint32_t* pixels;   // the work frame while drawing; the locked screen surface while presenting
    int (*present)(Display* display);
    int (*begin_frame)(Display* display);
    int (*end_frame)(Display* display);
    int screen_height;  // 240 or 480
    // What the presentation needs beside the record's public face: the mode's
    // width, how it is filled, and the frames the record owns.
    int screen_width;       // 320 or 640
    int doubling_mode;      // the "/b" value, used in 640-wide modes
    int use_mmx_copy;       // 32-bit screen copies take the wide block copy
    int vblank_wait;        // each presentation first waits for the display's refresh
    uint32_t* work_frame;   // FRAME_WIDTH x FRAME_HEIGHT
    uint32_t* double_frame; // DOUBLE_WIDTH x DOUBLE_HEIGHT, only in 640-wide modes; zero-filled when made
};

// Which program opens the display and what it asked for on its command line.
struct DisplaySettings {
    bool lite_build = false;  // demo-lite: no forced doubling after a fall-back, no refresh wait
    bool vblank = false;      // "/vblank": wait for the display's refresh before each presentation
};

// Opens the screen in mode `mode` (-1 automatic, 0-5 fixed) with doubling
// method `doubling` for 640 x 480 modes; null on failure (also for a mode
// number outside -1..5), with nothing left open.
Display* open_display(int mode, int doubling, int mmx_flag, const DisplaySettings& settings = {});
// Releases the screen and frees the record with its frames; 1 if there was
// a display, else 0.
int close_display(Display* display);

int begin_frame(Display* display);
int end_frame(Display* display);
int lock_screen(Display* display);
int unlock_screen(Display* display);
