// The display: the 320 x 240 work frame the show draws into, the screen mode
// it is shown in, and the per-frame operations the main loop runs.
#pragma once
#include <cstdint>

struct Display {
    int width;          // work frame width: 320
    int height;         // work frame height: 240
    int screen_depth;   // bits per pixel of the mode: 32, 24 or 16
    int pitch_bytes;    // bytes from one row of `pixels` to the next
    int pitch_pixels;   // the same in pixels
    int locked;         // 1 while `pixels` is valid
    uint32_t* pixels;   // the work frame while drawing; the locked screen surface while presenting
    int (*clear)(Display* display, uint32_t colour);
    int (*present)(Display* display);
    int (*begin_frame)(Display* display);
    int (*end_frame)(Display* display);
    int screen_height;  // 240 or 480
};

constexpr int WORK_WIDTH = 320;
constexpr int WORK_HEIGHT = 240;

// Opens the screen in mode `mode` (-1 automatic, 0-5 fixed) with doubling
// method `doubling` for 640 x 480 modes; null on failure (also for a mode
// number outside -1..5).
Display* open_display(int mode, int doubling, int mmx_flag);
// Releases the screen; 1 if a device existed, else 0.
int close_display(Display* display);

int begin_frame(Display* display);
int end_frame(Display* display);
int clear(Display* display, uint32_t colour);
int lock_screen(Display* display);
int unlock_screen(Display* display);

// Module state read by the presentation.
extern int screen_width;      // 320 or 640 once a mode is chosen, else 0
extern int doubling_mode;     // the "/b" value
extern int use_mmx_copy;      // 32-bit screen copies take the wide block copy
extern uint32_t* work_frame;  // 320 x 240
extern uint32_t* double_frame; // 640 x 480, only in 640-wide modes
