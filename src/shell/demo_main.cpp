// Start-up in the show's order, the message loop that runs one frame step per
// pass, and shutdown.
#include <cstdio>
#include <memory>

#include "display/display.h"
#include "display/present.h"
#include "music/music.h"
#include "parts/demo_setup.h"
#include "parts/show.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/build_variant.h"
#include "shell/find_option.h"
#include "shell/frame_capture.h"
#include "shell/shell.h"
#include "timeline/blenders.h"
#include "timeline/timeline.h"

int sound_sync_enabled = 0;
int32_t frame_count = 0;
float start_ms = 0.0f;
float end_ms = 0.0f;

namespace {

const char* const CAPTION = "Corvane";

Display* display = nullptr;
std::unique_ptr<Show> show;
float run_start_time = 0.0f;
float run_end_time = -1.0f;
FrameCapture* capture = nullptr;
bool capture_failed = false;
double real_start_seconds = 0.0;

} // namespace

float show_time_from(uint32_t now_ms, float start_reading_ms)
{
    // The reading is taken whole; only the start reading was rounded to
    // single precision when it was stored.
    double elapsed = static_cast<double>(now_ms) - static_cast<double>(start_reading_ms);
    return static_cast<float>(elapsed * static_cast<double>(0.001f));
}

float show_time()
{
    if (clock_fixed_fps() > 0)
        return static_cast<float>(run_start_time + clock_seconds());
    return run_start_time + show_time_from(clock_ms(), start_ms);
}

int create_main_window()
{
    return window_create(CAPTION) ? 1 : 0;
}

int frame_step()
{
    float timeline_time = 0.0f;
    if (display->begin_frame(display)) {
        float t = show_time();
        update_music(t);
        frame_count += 1;
        timeline_time = t;
        if (!lite_build() && sound_sync_enabled) {
            float music_seconds = 0.0f;
            if (music_time(&music_seconds))
                timeline_time = music_seconds;
        }
        if (!timeline_step(*show, display->pixels, timeline_time))
            post_quit_message(0);
        if (run_end_time >= 0.0f && t > run_end_time)
            post_quit_message(0);
        display->end_frame(display);
    }
    if (display->present(display) && capture) {
        std::string error;
        if (!capture->frame_presented(frame_count, timeline_time, &error)) {
            std::fprintf(stderr, "demo: %s\n", error.c_str());
            capture_failed = true;
            post_quit_message(0);
        }
    }
    clock_advance_frame();
    return 1;
}

int demo_main(const char* command_line, const ShowRun& run)
{
    run_start_time = run.start_time;
    run_end_time = run.end_time;
    FrameCapture frame_capture(run.capture_dir, run.capture_at);
    capture = frame_capture.enabled() ? &frame_capture : nullptr;

    if (!lite_build()) {
        vblank_enabled = find_option(command_line, "/vblank");
        sound_sync_enabled = find_option(command_line, "/soundsync");
    }
    if (find_option(command_line, "/log"))
        log_enabled = 1;
    if (!create_main_window()) {
        std::fprintf(stderr, "demo: cannot create the window\n");
        return 1;
    }

    bool quit_requested = false;
    if (!open_music(nullptr, command_line))
        show_message_box(CAPTION, "Warning! Unable to init Direct Sound, using nosound.");
    show = std::make_unique<Show>();
    DemoOptions demo_options;
    demo_options.fast_kernels = find_option(command_line, "/nommx") == 0;
    demo_options.lite = lite_build();
    if (!demo_init(*show, demo_options)) {
        show_message_box(CAPTION, "Error! Unable to init demo, (out of memory?).");
        post_quit_message(1);   // a start-up failure is not a successful run
        quit_requested = true;
    }
    // A failed set-up only asks to quit: the display is still opened, and the
    // loop sees the quit before any frame.
    int mode = -1, doubling = 0;
    read_option_value(command_line, find_option(command_line, "/v"), &mode);
    read_option_value(command_line, find_option(command_line, "/b"), &doubling);
    display = open_display(mode, doubling, mmx_enabled);
    if (!display) {
        show_message_box(CAPTION, "Error! Unable to init Direct Draw.");
        post_quit_message(1);
        quit_requested = true;
    }
    start_music();
    start_ms = static_cast<float>(clock_ms());
    real_start_seconds = clock_real_seconds();

    WindowMessage message;
    int exit_code = 0;
    for (;;) {
        if (window_peek_message(&message)) {
            if (message.type == MessageType::quit) {
                exit_code = message.quit_code;
                break;
            }
            main_window_proc(message);
        }
        // Once a start-up error has asked to quit, no frame is run.
        if (!quit_requested)
            frame_step();
    }

    end_ms = static_cast<float>(clock_ms());
    stop_music();
    close_display(display);
    show.reset();
    if (find_option(command_line, "/fps")) {
        char text[128];
        double seconds = (static_cast<double>(end_ms) - start_ms) * static_cast<double>(0.001f);
        // With fixed steps the show clock is not the machine's: report how fast
        // the frames were really made.
        if (clock_fixed_fps() > 0)
            seconds = clock_real_seconds() - real_start_seconds;
        double fps = seconds > 0 ? static_cast<double>(frame_count) / seconds : 0.0;
        std::snprintf(text, sizeof text, "Average fps: %f\n", fps);
        show_message_box(CAPTION, text);
    }
    capture = nullptr;
    if (capture_failed)
        return 1;
    return exit_code;
}
