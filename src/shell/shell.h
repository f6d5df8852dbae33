// The program's spine: start-up, the message loop with its per-frame step,
// the show clock, shutdown, the key log and the frame-rate report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/launch_options.h"

struct Display;
struct Show;
struct WindowMessage;
struct SlashOptions;
class FrameCapture;
class VideoEncoder;

// How this run is played, from our own command-line options.
struct ShowRun {
    float start_time = 0.0f;          // show time of the first frame
    float end_time = -1.0f;           // stop after this show time; < 0: when the script ends
    std::string capture_dir;          // write presented frames here as PNG
    std::vector<float> capture_at;    // only the first frame at or after each of these times
    std::string video_path;           // render into this video file
    VideoSize video_size;
    FrameRate frame_rate;             // the fixed step (numerator 0: real clock)
    bool bench = false;               // time every frame and print the timings as JSON
};

// Everything the shell keeps while the show runs; demo_main owns the one
// instance, and the frame step and the window procedure work on it.
struct ShellState {
    int log_enabled = 0;              // "/log": keys go to the key log
    int sound_sync_enabled = 0;       // "/soundsync": the timeline follows the music
    int key_count = 0;                // logged key presses so far
    int32_t frame_count = 0;          // frame steps run since the show started
    float start_ms = 0.0f;            // clock reading when the show started
    float end_ms = 0.0f;              // clock reading when the loop ended
    Display* display = nullptr;       // null if the display could not be opened
    Show* show = nullptr;             // what the routines draw with, once set up
    float run_start_time = 0.0f;      // show time of the first frame
    float run_end_time = -1.0f;       // stop after this show time; < 0: when the script ends
    FrameCapture* capture = nullptr;  // takes each presented frame, if capturing
    VideoEncoder* video = nullptr;    // takes each frame and its sound, if rendering a video
    bool output_failed = false;       // a capture or video write failed: the run ends with code 1
    float last_frame_time = 0.0f;     // show time of the latest frame step
};

// The body of the program, with the slash options read from the command line
// and our own options; returns the process exit code.
int demo_main(const SlashOptions& options, const ShowRun& run);

int create_main_window();
int frame_step(ShellState& shell);
// Handles one window message the way the window procedure does.
int main_window_proc(ShellState& shell, const WindowMessage& message);

// Show time in seconds from a millisecond reading and the start reading.
float show_time_from(uint32_t now_ms, float start_reading_ms);
// The current show time (timer clock, or fixed steps).
float show_time(const ShellState& shell);
