// Parsing of our own "--" options; everything else is left for find_option.
#include "shell/launch_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A finite number of at most 1e7 in size, the whole text.
bool parse_double(const std::string& text, double* value)
{
    // strtod reads nothing from an empty text and leaves end on the terminating zero, which would
    // pass the test below as a valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    // Each test stops something different: *end a tail such as the s in "12s", errno a number out
    // of range such as 1e400, isfinite the words inf and nan, which strtod accepts.
    if (*end != '\0' || errno != 0 || !std::isfinite(parsed) || std::fabs(parsed) > 1e7)
        return false;
    *value = parsed;
    return true;
}

// Parses in double precision and narrows at the end; the size limit in parse_double keeps the
// result well inside float's range. *value is untouched on failure.
bool parse_float(const std::string& text, float* value)
{
    double parsed = 0;
    if (!parse_double(text, &parsed))
        return false;
    *value = static_cast<float>(parsed);
    return true;
}

// Hands each comma-separated item of `text` to `take` until one is refused;
// false then, or when the text is empty.
template <typename Take>
bool for_each_item(const std::string& text, Take take)
{
    size_t begin = 0;
    // The test is <= so that an item after the last comma is handed over even when it is empty.
    // "1," gives "1" and then "", and an empty text gives one empty item; the refusal comes from
    // `take`, as both callers reject an empty item.
    while (begin <= text.size()) {
        size_t comma = text.find(',', begin);
        if (comma == std::string::npos)
            comma = text.size();
        if (!take(text.substr(begin, comma - begin)))
            return false;
        begin = comma + 1;
    }
    return true;
}

// Reads a decimal whole number between lo and hi, both included. *value is written only on
// success.
bool parse_whole(const std::string& text, int64_t lo, int64_t hi, int64_t* value)
{
    // strtoll would skip leading blanks and accept a sign; asking for a digit first rules out "
    // 5", "+5" and "-5".
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || parsed < lo || parsed > hi)
        return false;
    *value = parsed;
    return true;
}

// Appends to *times as it goes, so a second --capture-at adds to the first one's times, and items
// read before a bad one stay in the list. The order does not matter, as FrameCapture sorts them.
bool parse_time_list(const std::string& text, std::vector<float>* times)
{
    return for_each_item(text, [times](const std::string& item) {
        float t = 0;
        if (!parse_float(item, &t))
            return false;
        times->push_back(t);
        return true;
    }) && !times->empty();
}

} // namespace

// Reads items such as "0.5:Space", split at the first colon into 0.5 seconds and the key name. The
// list is built aside and replaces *keys only when every item is good, so a refused script leaves
// the old one whole and a second --keys replaces the first instead of adding to it.
bool parse_key_script(const std::string& text, std::vector<ScriptedKey>* keys)
{
    std::vector<ScriptedKey> parsed;
    const bool read = for_each_item(text, [&parsed](const std::string& item) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos)
            return false;
        // Times are read in double precision, so that a time of whole frames
        // (0.1 at 60 steps a second) falls on its frame.
        double seconds = 0;
        if (!parse_double(item.substr(0, colon), &seconds) || seconds < 0)
            return false;
        // key_code_from_name gives 0 for a name it does not know, so 0 cannot be used as a key's
        // code.
        const int key = key_code_from_name(item.substr(colon + 1));
        if (key == 0)
            return false;
        parsed.push_back(ScriptedKey{seconds, key});
        return true;
    });
    if (!read)
        return false;
    *keys = std::move(parsed);
    return true;
}

// Accepts "N" or "N/D" and keeps the fraction as written, not reduced. A numerator of 0 is allowed
// and stands for the real clock; a denominator of 0 is refused by the lower bound of 1.
bool parse_frame_rate(const std::string& text, FrameRate* rate)
{
    constexpr int64_t limit = 1000000;
    size_t slash = text.find('/');
    int64_t numerator = 0, denominator = 1;
    // When there is no slash, substr(0, npos) is the whole text. The numerator may reach 1000
    // times the denominator's limit, so that every rate up to 1000 can be written with any allowed
    // denominator.
    if (!parse_whole(text.substr(0, slash), 0, limit * 1000, &numerator))
        return false;
    if (slash != std::string::npos && !parse_whole(text.substr(slash + 1), 1, limit, &denominator))
        return false;
    // Compares without dividing, so fractions are judged exactly: 60000/1001 passes because 60000
    // is at most 1001000, while 1001 alone exceeds 1000 * 1 and is refused.
    if (numerator > 1000 * denominator)
        return false;
    *rate = FrameRate{numerator, denominator};
    return true;
}

// Splits at the first lower-case x, so "960x720" gives 960 and 720; an upper-case X is refused.
// The ranges are checked before the cast to int, and *size is written only when both numbers pass.
bool parse_video_size(const std::string& text, VideoSize* size)
{
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    int64_t width = 0, height = 0;
    if (!parse_whole(text.substr(0, x), 320, 7680, &width) || !parse_whole(text.substr(x + 1), 240, 4320, &height))
        return false;
    // The encoder's colour subsampling halves both sizes.
    if (width % 2 != 0 || height % 2 != 0)
        return false;
    *size = VideoSize{static_cast<int>(width), static_cast<int>(height)};
    return true;
}

// An explicit rate wins even when it is 0, so --headless --fixed-fps 0 runs on the real clock.
// Otherwise headless runs get 60 and windowed ones 0. Call it after parse_launch_options, which
// turns headless on for --video and --bench.
FrameRate effective_frame_rate(const LaunchOptions& options)
{
    if (options.fixed_fps_given)
        return options.fixed_fps;
    return options.headless ? FrameRate{60, 1} : FrameRate{0, 1};
}

// Goes through the arguments once, storing each "--" option as it is met, and then checks the
// combinations. It stops at the first error with a message in *error; what was stored before that
// stays in *options, so a caller must not use the options after a false return.
bool parse_launch_options(int argc, const char* const* argv, LaunchOptions* options, std::string* error)
{
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // rfind from position 0 can match only at the start, so this is a prefix test. Other
        // arguments, the slash options and their values among them, are set aside and joined at
        // the end.
        if (arg.rfind("--", 0) != 0) {
            rest.push_back(arg);
            continue;
        }
        // Accept both "--name value" and "--name=value".
        std::string name = arg, inline_value;
        bool has_inline = false;
        // Only the first = splits, so a value may contain more of them: --data=a=b gives the
        // directory a=b.
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
            has_inline = true;
        }
        // Moves the loop's own i past the value it takes, so it must be called once per option.
        // The next argument is taken whatever it looks like: in "--data --loop" the directory is
        // --loop. An inline value may be empty, which is why options with a path test for that
        // themselves.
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
        // Refuses forms such as --loop=1, which would otherwise be accepted with the value
        // ignored.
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
        } else if (name == "--stretch") {
            if (!no_value())
                return false;
            options->stretch = true;
        } else if (name == "--loop") {
            if (!no_value())
                return false;
            options->loop = true;
        } else if (name == "--keys") {
            if (!take_value(&value))
                return false;
            if (!parse_key_script(value, &options->keys)) {
                *error = "--keys needs TIME:KEY pairs separated by commas (times in seconds, keys Escape, Space, "
                         "Left, Right, PageUp, PageDown, Home, Period, Comma), not '" + value + "'";
                return false;
            }
        } else if (name == "--bench") {
            if (!no_value())
                return false;
            options->bench = true;
        } else if (name == "--fixed-fps") {
            if (!take_value(&value))
                return false;
            if (!parse_frame_rate(value, &options->fixed_fps)) {
                *error = "--fixed-fps needs frames per second from 0 to 1000, whole or as a fraction "
                         "like 60000/1001, not '" + value + "'";
                return false;
            }
            // Tells an explicit 0 from no option at all; effective_frame_rate and the check for
            // --video and --bench below depend on the difference.
            options->fixed_fps_given = true;
        } else if (name == "--video") {
            if (!take_value(&value))
                return false;
            if (value.empty()) {
                *error = "--video needs a file name";
                return false;
            }
            options->video_path = value;
        } else if (name == "--video-size") {
            if (!take_value(&value))
                return false;
            if (!parse_video_size(value, &options->video_size)) {
                *error = "--video-size needs WIDTHxHEIGHT in even numbers from 320x240 to 7680x4320, not '" +
                         value + "'";
                return false;
            }
            options->video_size_given = true;
        } else if (name == "--start" || name == "--end") {
            if (!take_value(&value))
                return false;
            float t = 0;
            // Negative times are refused because a negative end means "no end" to the rest of the
            // program.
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
        } else if (name == "--cpu") {
            if (!take_value(&value))
                return false;
            if (!parse_instruction_set(value, &options->cpu)) {
                *error = "--cpu needs plain, sse2, avx2 or best, not '" + value + "'";
                return false;
            }
            options->cpu_given = true;
        } else if (name == "--threads") {
            if (!take_value(&value))
                return false;
            // parse_whole writes an int64_t, so the count is checked in that type and narrowed
            // only once it is known to be in range.
            int64_t threads = 0;
            if (!parse_whole(value, 1, MAX_POOL_THREADS, &threads)) {
                *error = "--threads needs a whole number from 1 to " + std::to_string(MAX_POOL_THREADS) + ", not '" +
                         value + "'";
                return false;
            }
            options->threads = static_cast<int>(threads);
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
    // The combinations are checked after the loop so that the order of the options on the command
    // line makes no difference.
    const bool video = !options->video_path.empty();
    if (video && options->bench) {
        *error = "--video and --bench are two different runs; give one of them";
        return false;
    }
    if ((video || options->bench) && options->window) {
        *error = std::string(video ? "--video" : "--bench") + " runs without a window; leave out --window";
        return false;
    }
    if (options->video_size_given && !video) {
        *error = "--video-size needs --video FILE";
        return false;
    }
    // Only an explicit 0 is refused: without --fixed-fps these runs are made headless below and
    // get 60 from effective_frame_rate.
    if ((video || options->bench) && options->fixed_fps_given && options->fixed_fps.numerator == 0) {
        *error = std::string(video ? "--video" : "--bench") + " needs a fixed frame rate above 0";
        return false;
    }
    if ((video || options->bench) && options->loop) {
        *error = std::string(video ? "--video" : "--bench") + " would never end with --loop; leave it out";
        return false;
    }
    if (options->bench && !options->keys.empty()) {
        *error = "--bench times the show as it plays by itself; leave out --keys";
        return false;
    }
    // Must come before the --wav check, which asks for headless: --bench --wav FILE is accepted
    // without --headless because of this line.
    if (video || options->bench)
        options->headless = true;
    if (!options->capture_at.empty() && options->capture_dir.empty()) {
        *error = "--capture-at needs --capture DIR";
        return false;
    }
    if (!options->wav_path.empty() && !options->headless) {
        *error = "--wav needs --headless (the sound card plays the sound otherwise)";
        return false;
    }
    // The check is skipped while end is negative, meaning not given. Equal times pass: --start 10
    // --end 10 is accepted, --start 10 --end 5 is not.
    if (options->end >= 0 && options->end < options->start) {
        *error = "--end must not be before --start";
        return false;
    }
    // Rebuilds one text with single spaces for find_option and read_option_value, which scan text
    // and not an argument list: the arguments "/v" and "3" become "/v 3".
    for (size_t k = 0; k < rest.size(); ++k) {
        if (k)
            options->command_line += ' ';
        options->command_line += rest[k];
    }
    return true;
}

// Only the program name is filled in; the rest is fixed text. Options, limits, defaults and key
// names are repeated here by hand, so a change in the parser above needs the same change here, and
// the key names also stand in the --keys error message.
std::string launch_usage(const std::string& program)
{
    return "Usage: " + program + " [options] [slash options]\n"
           "\n"
           "Options:\n"
           "  --data DIR          data directory (default: ../share/corvane/data from the program,\n"
           "                      then data/ beside it or in the folder above, then ./data)\n"
           "  --window            play in a window three times the display mode's size\n"
           "  --headless          no window and no sound device (for tests and capture)\n"
           "  --stretch           fill the screen with the aspect kept (default: whole multiples)\n"
           "  --fixed-fps N[/D]   show time advances exactly D/N s per frame, e.g. 60 or 60000/1001\n"
           "                      (headless, video and bench default 60; 0 runs on the real clock)\n"
           "  --start S           begin at S seconds of show time\n"
           "  --end S             stop after S seconds of show time\n"
           "  --capture DIR       write every presented frame to DIR as PNG\n"
           "  --capture-at T,...  with --capture: only the first frame at or after each time\n"
           "  --wav FILE          headless: write the sound that plays to FILE (16-bit stereo WAV)\n"
           "  --video FILE        render the show with its sound into a video file through ffmpeg\n"
           "                      (with --start, --end, --fixed-fps)\n"
           "  --video-size WxH    the video's picture size (default 960x720); the frame is scaled\n"
           "                      by the largest whole multiple that fits, and centred\n"
           "  --bench             play the show headless as fast as possible and print one JSON\n"
           "                      line of timings (with --start, --end)\n"
           "  --loop              start again from --start (or 0) whenever the show ends, until Escape\n"
           "  --keys T:KEY,...    press keys by script, T seconds after the run began (whole frames\n"
           "                      of the fixed step); KEY is one of the keys below, named Escape,\n"
           "                      Space, Left, Right, PageUp, PageDown, Home, Period, Comma\n"
           "  --cpu SET           the pixel kernels' instruction set: plain, sse2, avx2 or best\n"
           "                      (default best; /nommx is plain); every set draws the same frames\n"
           "  --threads N         threads that draw each frame (default: the machine's cores but one)\n"
           "  --help, --version\n"
           "\n"
           "Keys while playing:\n"
           "  Escape             end the show\n"
           "  Space              pause and resume, picture and sound together\n"
           "  Left, Right        5 seconds back, forward\n"
           "  Page Up, Page Down the previous, next event start of the script (Page Up in the\n"
           "                     first half second of an event goes to the one before)\n"
           "  Home               from the beginning\n"
           "  . and ,            while paused: one frame forward, back\n"
           "  Alt+Enter          full screen or a window\n"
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
