// Our own command-line options (--data, --window, --headless, ...). They are
// taken out of the argument list first; what remains is joined into the
// command-line text that the show's slash options are found in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/window.h"
#include "platform/worker_pool.h"

// Frames per second as a fraction (60000/1001 for the video rates).
struct FrameRate {
    int64_t numerator = 0;    // 0: the real clock
    int64_t denominator = 1;
};

// The picture size of a rendered video.
struct VideoSize {
    int width = 960;
    int height = 720;
};

struct LaunchOptions {
    std::string data_dir;            // empty: data/ beside the executable, then ./data
    bool window = false;             // windowed instead of full screen
    bool headless = false;           // no window, no sound device
    bool fixed_fps_given = false;    // not given: headless, video and bench runs use 60, a screen the real clock
    FrameRate fixed_fps;             // numerator 0: real clock
    float start = 0.0f;              // show time at which to begin
    float end = -1.0f;               // show time after which to stop; < 0: the script's end
    std::string capture_dir;         // write presented frames as PNG here
    std::vector<float> capture_at;   // with capture_dir: only the first frame at or after each time
    std::string wav_path;            // headless: write the played sound here
    std::string video_path;          // render the show headless into this video file through ffmpeg
    VideoSize video_size;            // the video's picture size
    bool video_size_given = false;
    bool bench = false;              // time the show headless and print one JSON line
    bool stretch = false;            // fill the screen with the aspect kept, not only by whole multiples
    bool loop = false;               // start again from --start (or 0) whenever the show ends, until Escape
    std::vector<ScriptedKey> keys;   // keys pressed by script, in seconds since the run began
    bool cpu_given = false;          // --cpu: the pixel kernels' instruction set, forced
    InstructionSet cpu = InstructionSet::plain;
    int threads = 0;                 // --threads: threads drawing a frame; 0: the cores but one
    bool help = false;
    bool version = false;
    std::string command_line;        // the remaining arguments, joined by single blanks
};

// Parses argv. On a bad option or value returns false with a message in *error
// (the caller exits with code 2). --video and --bench imply --headless.
bool parse_launch_options(int argc, const char* const* argv, LaunchOptions* options, std::string* error);

// "N" or "N/D" with whole N and D: false for anything else, for a zero
// denominator, and for rates above 1000 frames per second.
bool parse_frame_rate(const std::string& text, FrameRate* rate);
// "T1:KEY,T2:KEY,...": times in seconds (0 or more) since the run began, and
// keys named as key_code_from_name knows them; false for anything else.
bool parse_key_script(const std::string& text, std::vector<ScriptedKey>* keys);
// "WxH": even sizes from 320 x 240 up to 7680 x 4320; false for anything else.
bool parse_video_size(const std::string& text, VideoSize* size);

// The frame rate the run steps at: the one given, else 60 for headless runs
// and the real clock (numerator 0) on a screen.
FrameRate effective_frame_rate(const LaunchOptions& options);

// The usage text for --help, for the program run as `program`.
std::string launch_usage(const std::string& program);
