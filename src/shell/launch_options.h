// Our own command-line options (--data, --window, --headless, ...). They are
// taken out of the argument list first; what remains is joined into the
// command-line text that the show's slash options are found in.
#pragma once
#include <string>
#include <vector>

struct LaunchOptions {
    std::string data_dir;            // empty: data/ beside the executable, then ./data
    bool window = false;             // windowed instead of full screen
    bool headless = false;           // no window, no sound device
    int fixed_fps = -1;              // -1: not given (headless then uses 60); 0: real clock
    float start = 0.0f;              // show time at which to begin
    float end = -1.0f;               // show time after which to stop; < 0: the script's end
    std::string capture_dir;         // write presented frames as PNG here
    std::vector<float> capture_at;   // with capture_dir: only the first frame at or after each time
    std::string wav_path;            // headless: write the played sound here
    bool help = false;
    bool version = false;
    std::string command_line;        // the remaining arguments, joined by single blanks
};

// Parses argv. On a bad option or value returns false with a message in *error
// (the caller exits with code 2).
bool parse_launch_options(int argc, const char* const* argv, LaunchOptions* options, std::string* error);

// The usage text for --help.
const char* launch_usage();
