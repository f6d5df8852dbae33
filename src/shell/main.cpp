// Program entry: our own options first, then the platform back end, the data
// directory and the show itself with the remaining slash options.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "engine/data_path.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "shell/build_variant.h"
#include "shell/launch_options.h"
#include "shell/shell.h"
#include "shell/slash_options.h"

namespace {

bool is_directory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// data/ beside the executable, then ./data.
std::string default_data_dir()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string beside(self);
        beside = beside.substr(0, beside.rfind('/') + 1) + "data";
        if (is_directory(beside))
            return beside;
    }
    return "data";
}

} // namespace

int main(int argc, char** argv)
{
    const char* program = lite_build() ? "demo-lite" : "demo";
    LaunchOptions options;
    std::string error;
    if (!parse_launch_options(argc, argv, &options, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(launch_usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", program, CORVANE_VERSION);
        return 0;
    }

    std::string data = options.data_dir.empty() ? default_data_dir() : options.data_dir;
    if (!is_directory(data)) {
        std::fprintf(stderr, "%s: data directory '%s' not found (build the data set, or give --data DIR)\n",
                     program, data.c_str());
        return 1;
    }
    set_data_dir(data);

    const SlashOptions slash = read_slash_options(options.command_line.c_str(), lite_build());
    PlatformConfig config;
    config.backend = options.headless ? Backend::headless : Backend::sdl;
    config.windowed = options.window;
    config.vsync = slash.vblank;
    const char* platform_error = nullptr;
    if (!platform_init(config, &platform_error)) {
        std::fprintf(stderr, "%s: %s\n%s: there is no display to show the show on; run with --headless to render without one\n",
                     program, platform_error, program);
        return 1;
    }

    int fps = options.fixed_fps;
    if (fps < 0)
        fps = options.headless ? 60 : 0;
    clock_set_fixed_step(fps);

    if (!options.wav_path.empty())
        sound_device_set_wav_output(options.wav_path.c_str());

    ShowRun run;
    run.start_time = options.start;
    run.end_time = options.end;
    run.capture_dir = options.capture_dir;
    run.capture_at = options.capture_at;
    if (!run.capture_dir.empty() && !is_directory(run.capture_dir) && mkdir(run.capture_dir.c_str(), 0777) != 0) {
        std::fprintf(stderr, "%s: cannot create the capture directory '%s'\n", program, run.capture_dir.c_str());
        return 1;
    }

    int code = demo_main(options.command_line.c_str(), slash, run);
    platform_shutdown();
    return code;
}
