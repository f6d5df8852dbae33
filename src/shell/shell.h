// The program's spine: start-up, the message loop with its per-frame step,
// the show clock, shutdown, the key log and the frame-rate report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Display;
struct WindowMessage;

// How this run is played, from our own command-line options.
struct ShowRun {
    float start_time = 0.0f;          // show time of the first frame
    float end_time = -1.0f;           // stop after this show time; < 0: when the script ends
    std::string capture_dir;          // write presented frames here as PNG
    std::vector<float> capture_at;    // only the first frame at or after each of these times
};

// Shell state.
extern int log_enabled;
extern int sound_sync_enabled;
extern int key_count;
extern int32_t frame_count;
extern float start_ms;
extern float end_ms;

// The body of the program; returns the process exit code.
int demo_main(const char* command_line, const ShowRun& run);

int create_main_window();
int frame_step();
// Handles one window message the way the window procedure does.
int main_window_proc(const WindowMessage& message);

// Show time in seconds from a millisecond reading and the start reading.
float show_time_from(uint32_t now_ms, float start_reading_ms);
// The current show time (timer clock, or fixed steps).
float show_time();
