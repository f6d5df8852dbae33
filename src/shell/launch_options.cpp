// Parsing of our own "--" options; everything else is left for find_option.
#include "shell/launch_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool parse_float(const std::string& text, float* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(parsed) || std::fabs(parsed) > 1e7)
        return false;
    *value = static_cast<float>(parsed);
    return true;
}

bool parse_int(const std::string& text, int lo, int hi, int* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || parsed < lo || parsed > hi)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool parse_time_list(const std::string& text, std::vector<float>* times)
{
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t comma = text.find(',', begin);
        if (comma == std::string::npos)
            comma = text.size();
        float t = 0;
        if (!parse_float(text.substr(begin, comma - begin), &t))
            return false;
        times->push_back(t);
        begin = comma + 1;
    }
    return !times->empty();
}

} // namespace

bool parse_launch_options(int argc, const char* const* argv, LaunchOptions* options, std::string* error)
{
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            rest.push_back(arg);
            continue;
        }
        // Accept both "--name value" and "--name=value".
        std::string name = arg, inline_value;
        bool has_inline = false;
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
            has_inline = true;
        }
        auto take_value = [&](std::string* value) {
            if (has_inline) {
                *value = inline_value;
                return true;
            }
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            *value = argv[++i];
            return true;
        };
        auto no_value = [&]() {
            if (has_inline) {
                *error = name + " takes no value";
                return false;
            }
            return true;
        };
        std::string value;
        if (name == "--help") {
            if (!no_value())
                return false;
            options->help = true;
        } else if (name == "--version") {
            if (!no_value())
                return false;
            options->version = true;
        } else if (name == "--window") {
            if (!no_value())
                return false;
            options->window = true;
        } else if (name == "--headless") {
            if (!no_value())
                return false;
            options->headless = true;
        } else if (name == "--data") {
            if (!take_value(&value))
                return false;
            if (value.empty()) {
                *error = "--data needs a directory";
                return false;
            }
            options->data_dir = value;
        } else if (name == "--fixed-fps") {
            if (!take_value(&value))
                return false;
            if (!parse_int(value, 0, 1000, &options->fixed_fps)) {
                *error = "--fixed-fps needs a whole number of frames per second from 0 to 1000, not '" + value + "'";
                return false;
            }
        } else if (name == "--start" || name == "--end") {
            if (!take_value(&value))
                return false;
            float t = 0;
            if (!parse_float(value, &t) || t < 0) {
                *error = name + " needs a show time in seconds (0 or more), not '" + value + "'";
                return false;
            }
            (name == "--start" ? options->start : options->end) = t;
        } else if (name == "--capture") {
            if (!take_value(&value))
                return false;
            if (value.empty()) {
                *error = "--capture needs a directory";
                return false;
            }
            options->capture_dir = value;
        } else if (name == "--capture-at") {
            if (!take_value(&value))
                return false;
            if (!parse_time_list(value, &options->capture_at)) {
                *error = "--capture-at needs show times in seconds separated by commas, not '" + value + "'";
                return false;
            }
        } else if (name == "--wav") {
            if (!take_value(&value))
                return false;
            if (value.empty()) {
                *error = "--wav needs a file name";
                return false;
            }
            options->wav_path = value;
        } else {
            *error = "unknown option " + name + " (see --help)";
            return false;
        }
    }
    if (!options->capture_at.empty() && options->capture_dir.empty()) {
        *error = "--capture-at needs --capture DIR";
        return false;
    }
    if (!options->wav_path.empty() && !options->headless) {
        *error = "--wav needs --headless (the sound card plays the sound otherwise)";
        return false;
    }
    if (options->end >= 0 && options->end < options->start) {
        *error = "--end must not be before --start";
        return false;
    }
    for (size_t k = 0; k < rest.size(); ++k) {
        if (k)
            options->command_line += ' ';
        options->command_line += rest[k];
    }
    return true;
}

const char* launch_usage()
{
    return "Usage: demo [options] [slash options]\n"
           "\n"
           "Options:\n"
           "  --data DIR          data directory (default: data/ beside the program, then ./data)\n"
           "  --window            play in a window three times the display mode's size\n"
           "  --headless          no window and no sound device (for tests and capture)\n"
           "  --fixed-fps N       show time advances exactly 1/N s per frame (headless default 60;\n"
           "                      0 runs on the real clock)\n"
           "  --start S           begin at S seconds of show time\n"
           "  --end S             stop after S seconds of show time\n"
           "  --capture DIR       write every presented frame to DIR as PNG\n"
           "  --capture-at T,...  with --capture: only the first frame at or after each time\n"
           "  --wav FILE          headless: write the sound that plays to FILE (16-bit stereo WAV)\n"
           "  --help, --version\n"
           "\n"
           "Slash options:\n"
           "  /v N     display mode: -1 automatic, 0-2 320x240 in 32/24/16 bits, 3-5 640x480\n"
           "  /b N     640x480 modes: 0 frame in the corner, 1 pixel doubling, 2 interpolating\n"
           "  /vblank  wait for the display's refresh before each frame\n"
           "  /soundsync  follow the music's play position\n"
           "  /fps     show the average frame rate at the end\n"
           "  /log     append key presses to debug.txt\n"
           "  /nosound /mp3_8bit /mp3_mono /mp3_d1 /mp3_d2 /mp3_d4 /nommx\n";
}
