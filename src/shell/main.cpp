// Program entry: our own options first, then the platform back end, the data
// directory and the show itself with the remaining slash options.
#include <cstdio>
#include <string>

#include "engine/data_path.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cpu.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/sound_device.h"
#include "platform/worker_pool.h"
#include "shell/build_variant.h"
#include "shell/data_dir.h"
#include "shell/launch_options.h"
#include "shell/shell.h"
#include "shell/slash_options.h"
#include "shell/video_encoder.h"

namespace {

// The name the program was run as (corvane once installed, demo in the build
// tree, demo.exe on Windows), for its messages; the build's own name when there is none.
std::string program_name(int argc, char** argv)
{
    std::string name = argc > 0 && argv[0] && argv[0][0] ? argv[0] : "";
#ifdef __EMSCRIPTEN__
    name.clear();   // a page's program has no name of its own ("this.program")
#endif
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // Windows names the program with its extension; the messages say "demo"
    // there as everywhere.
    const std::string extension = ".exe";
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.erase(name.size() - extension.size());
    if (name.empty())
        name = lite_build() ? "demo-lite" : "demo";
    return name;
}

}  // namespace

int main(int argc, char** argv)
{
    gather_messages_without_console();
    const std::string name = program_name(argc, argv);
    const char* program = name.c_str();
    LaunchOptions options;
    std::string error;
    if (!parse_launch_options(argc, argv, &options, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(launch_usage(name).c_str(), stdout);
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
    // Found before the long set-up, so that a missing encoder is said at once.
    if (!options.video_path.empty() && find_program_on_path("ffmpeg").empty()) {
        std::fprintf(stderr, "%s: %s\n", program, ffmpeg_missing_message().c_str());
        return 1;
    }

    const SlashOptions slash = read_slash_options(options.command_line.c_str(), lite_build());
    PlatformConfig config;
    config.backend = options.headless ? Backend::headless : screen_backend();
    config.windowed = options.window;
    config.stretch = options.stretch;
    config.vsync = slash.vblank;
    const char* platform_error = nullptr;
    if (!platform_init(config, &platform_error)) {
        std::fprintf(stderr, "%s: %s\n%s: there is no display to show the show on; run with --headless to render without one\n",
                     program, platform_error, program);
        return 1;
    }

    ShowRun run;
    run.program = name;
    run.start_time = options.start;
    run.end_time = options.end;
    run.capture_dir = options.capture_dir;
    run.capture_at = options.capture_at;
    run.video_path = options.video_path;
    run.video_size = options.video_size;
    run.frame_rate = effective_frame_rate(options);
    run.bench = options.bench;
    run.loop = options.loop;
    run.keys = options.keys;
    clock_set_fixed_rate(run.frame_rate.numerator, run.frame_rate.denominator);
    // "/nommx" means the plain forms; --cpu forces a set; otherwise the best
    // the processor runs.
    if (options.cpu_given && slash.no_mmx && options.cpu != InstructionSet::plain) {
        std::fprintf(stderr, "%s: /nommx asks for the plain forms and --cpu for %s; give one of them\n", program,
                     instruction_set_name(options.cpu));
        return 2;
    }
    run.instruction_set = options.cpu_given ? options.cpu
                          : slash.no_mmx    ? InstructionSet::plain
                                            : best_instruction_set();
    if (!cpu_runs(run.instruction_set)) {
        std::fprintf(stderr, "%s: this processor cannot run the %s forms; using %s\n", program,
                     instruction_set_name(run.instruction_set), instruction_set_name(best_instruction_set()));
        run.instruction_set = best_instruction_set();
    }
    run.threads = options.threads > 0 ? options.threads : default_threads();

    if (!options.wav_path.empty())
        sound_device_set_wav_output(options.wav_path.c_str());
    if (!run.capture_dir.empty() && !is_directory(run.capture_dir) && !make_directory(run.capture_dir)) {
        std::fprintf(stderr, "%s: cannot create the capture directory '%s'\n", program, run.capture_dir.c_str());
        return 1;
    }

    int code = demo_main(slash, run);
    platform_shutdown();
    return code;
}
