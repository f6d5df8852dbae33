// The program's spine: start-up, the message loop with its per-frame step,
// the show clock, shutdown, the key log and the frame-rate report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"
#include "shell/launch_options.h"
#include "shell/show_clock.h"

struct Display;
struct Show;
struct SlashOptions;
class FrameCapture;
class VideoEncoder;

// How this run is played, from our own command-line options.
struct ShowRun {
    std::string program = "demo";     // the name messages start with: the one the program was run as
    float start_time = 0.0f;          // show time of the first frame
    float end_time = -1.0f;           // stop after this show time; < 0: when the script ends
    std::string capture_dir;          // write presented frames here as PNG
    std::vector<float> capture_at;    // only the first frame at or after each of these times
    std::string video_path;           // render into this video file
    VideoSize video_size;
    FrameRate frame_rate;             // the fixed step (numerator 0: real clock)
    bool bench = false;               // time every frame and print the timings as JSON
    bool loop = false;                // start again from start_time whenever the show ends
    std::vector<ScriptedKey> keys;    // keys pressed by script, in seconds since the run began
    InstructionSet instruction_set = InstructionSet::plain;  // the pixel kernels' forms
    int threads = 1;                  // threads drawing each frame, the calling one counted
};

// Everything the shell keeps while the show runs; the run's session owns the
// one instance, and the frame step and the window procedure work on it.
struct ShellState {
    std::string program;              // the name messages start with
    int log_enabled = 0;              // "/log": keys go to the key log
    int sound_sync_enabled = 0;       // "/soundsync": the timeline follows the music
    int key_count = 0;                // logged key presses so far
    int32_t frame_count = 0;          // frame steps run since the show started
    float start_ms = 0.0f;            // clock reading when the show started
    float end_ms = 0.0f;              // clock reading when the loop ended
    Display* display = nullptr;       // null if the display could not be opened
    Show* show = nullptr;             // what the routines draw with, once set up
    float run_start_time = 0.0f;      // show time of the first frame, and where a loop starts again
    float run_end_time = -1.0f;       // stop after this show time; < 0: when the script ends
    ShowClock clock;                  // the show time of each frame; held while paused
    FrameCapture* capture = nullptr;  // takes each presented frame, if capturing
    VideoEncoder* video = nullptr;    // takes each frame and its sound, if rendering a video
    bool output_failed = false;       // a capture or video write failed: the run ends with code 1
    bool interrupted = false;         // stopped by a signal (headless): an unfinished video is not kept
    float last_frame_time = 0.0f;     // show time of the frame on the screen
    // Playing at one's own pace (the keys, and --loop).
    bool running = false;             // the show is set up and its frames run: keys may move it
    bool loop = false;                // the show starts again at run_start_time when it ends
    bool restart_pending = false;     // it ended with loop on: start again before the next frame
    bool seek_pending = false;        // rebuild the show's state at the clock's time before the next frame
    bool draw_held_frame = false;     // paused: draw the next frame once, then hold it
    bool music_moved = false;         // paused: the held time moved, so the music restarts there on resume
    bool seeks_to_prepare = true;     // the states seeks go on from are not all kept yet (real clock only)
};

// The body of the program, with the slash options read from the command line
// and our own options: sets the show up and hands its step to the platform's
// frame loop. Returns the process exit code (on the web, where the browser
// runs the frames, it does not return).
int demo_main(const SlashOptions& options, const ShowRun& run);

int create_main_window();
int frame_step(ShellState& shell);
// Handles one window message the way the window procedure does.
int main_window_proc(ShellState& shell, const WindowMessage& message);

// Show time in seconds from a millisecond reading and the start reading.
float show_time_from(uint32_t now_ms, float start_reading_ms);
// The current show time (timer clock, or fixed steps; held while paused).
float show_time(const ShellState& shell);

// Seeking: how far Left and Right move, and how early in an event Page Up
// goes to the event before instead of this event's start.
constexpr float SEEK_SECONDS = 5.0f;
constexpr float PREVIOUS_START_GRACE = 0.5f;

// What a key does to the playing show: Space pauses and resumes, Left and
// Right seek SEEK_SECONDS back and forward, Page Up and Page Down seek to the
// previous and next event start, Home to 0, and while paused Period and
// Comma step one frame forward and back. Nothing before the show runs.
void play_key(ShellState& shell, int key, bool repeat);
// The show time the run ends at: its end time, or the script's end.
float run_end(const ShellState& shell);
// Moves the show to time t (kept within 0 and the run's end): the state is
// rebuilt before the next frame, which is drawn at t, also while paused.
void jump_to(ShellState& shell, float t);
// Before a frame: rebuilds the show's state at the clock's time into the work
// frame, and restarts the music there unless paused.
void carry_out_seek(ShellState& shell, uint32_t* work_frame);
// The seek's work: show_seek to t (keeping states on its way when asked),
// and, when asked, seek_music to t on a second thread at the same time;
// returns when both are done.
void seek_show_and_music(Show& show, uint32_t* work_frame, float t, float step, bool restart_music, bool keep_states);
// Whether the show keeps the states its seeks go on from between its frames
// (show_prepare_seeks): on the real clock, which leaves time between them.
// Its seeks then keep none themselves.
bool prepares_seeks();
// The last frame ended the show: quit, or with loop start again.
void show_over(ShellState& shell);
