// Start-up in the show's order, the message loop that runs one frame step per
// pass, and shutdown.
#include <cstdio>
#include <iterator>
#include <memory>

#include "display/display.h"
#include "music/music.h"
#include "parts/demo_setup.h"
#include "parts/show.h"
#include "parts/show_seek.h"
#include "platform/clock.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "shell/bench_report.h"
#include "shell/build_variant.h"
#include "shell/frame_capture.h"
#include "shell/shell.h"
#include "shell/slash_options.h"
#include "shell/video_encoder.h"
#include "timeline/timeline.h"

namespace {

const char* const CAPTION = "Corvane";
// How long a paused show on the real clock rests between two presentations.
constexpr int PAUSED_REST_MS = 10;

// Starts the encoder once the music plays, so that its sound rate is known.
std::unique_ptr<VideoEncoder> start_video(const ShowRun& run, std::string* error)
{
    VideoJob job;
    job.path = run.video_path;
    job.size = run.video_size;
    job.rate = run.frame_rate;
    job.start_time = run.start_time;
    job.end_time = run.end_time >= 0.0f ? run.end_time : last_event_end(timeline_events, TIMELINE_EVENT_COUNT);
    int rate = sound_device_stream_rate();
    // Without music the video still gets a sound track, of silence.
    return VideoEncoder::start(job, rate > 0 ? rate : 44100, error);
}

} // namespace

float show_time_from(uint32_t now_ms, float start_reading_ms)
{
    // The reading is taken whole; only the start reading was rounded to
    // single precision when it was stored.
    double elapsed = static_cast<double>(now_ms) - static_cast<double>(start_reading_ms);
    return static_cast<float>(elapsed * static_cast<double>(0.001f));
}

float show_time(const ShellState& shell)
{
    return shell.clock.now();
}

int create_main_window()
{
    return window_create(CAPTION) ? 1 : 0;
}

int frame_step(ShellState& shell)
{
    Display* display = shell.display;
    if (shell.restart_pending) {
        shell.restart_pending = false;
        jump_to(shell, shell.run_start_time);
    }
    // A paused show presents the frame it holds, drawing only when a step or
    // a seek asks for a new one.
    const bool draw = !shell.clock.paused() || shell.draw_held_frame;
    float timeline_time = shell.last_frame_time;
    if (display->begin_frame(display)) {
        if (shell.seek_pending)
            carry_out_seek(shell, display->pixels);
        shell.frame_count += 1;
        if (draw) {
            float t = show_time(shell);
            update_music(t);
            timeline_time = t;
            if (shell.sound_sync_enabled) {
                float music_seconds = 0.0f;
                if (music_time(&music_seconds))
                    timeline_time = music_seconds;
            }
            shell.last_frame_time = timeline_time;
            const bool script_over = !timeline_step(*shell.show, shell.show->forms, display->pixels, timeline_time);
            if (script_over || (shell.run_end_time >= 0.0f && t > shell.run_end_time))
                show_over(shell);
            if (shell.clock.paused()) {
                shell.clock.step(1);
                shell.draw_held_frame = false;
            }
        }
        display->end_frame(display);
    }
    std::string error;
    if (display->present(display) && shell.capture &&
        !shell.capture->frame_presented(shell.frame_count, timeline_time, &error)) {
        std::fprintf(stderr, "demo: %s\n", error.c_str());
        shell.output_failed = true;
        post_quit_message(0);
    }
    clock_advance_frame();
    // The video takes the frame with the sound played until the next one.
    if (shell.video && !shell.output_failed && !shell.video->add_frame(timeline_time, &error)) {
        std::fprintf(stderr, "\ndemo: %s\n", error.c_str());
        shell.output_failed = true;
        post_quit_message(0);
    }
    if (!draw)
        clock_rest_ms(PAUSED_REST_MS);
    return 1;
}

int demo_main(const SlashOptions& options, const ShowRun& run)
{
    ShellState shell;
    shell.log_enabled = options.log ? 1 : 0;
    shell.sound_sync_enabled = options.sound_sync ? 1 : 0;
    shell.run_start_time = run.start_time;
    shell.run_end_time = run.end_time;
    shell.last_frame_time = run.start_time;
    shell.loop = run.loop;
    FrameCapture frame_capture(run.capture_dir, run.capture_at);
    shell.capture = frame_capture.enabled() ? &frame_capture : nullptr;

    if (!create_main_window()) {
        std::fprintf(stderr, "demo: cannot create the window\n");
        return 1;
    }

    bool quit_requested = false;
    MusicOptions music = options.music;
    music.start_seconds = run.start_time;
    if (!open_music(nullptr, music))
        show_message_box(CAPTION, "Warning! Unable to init Direct Sound, using nosound.");
    auto show = std::make_unique<Show>();
    shell.show = show.get();
    DemoOptions demo_options;
    demo_options.instruction_set = run.instruction_set;
    demo_options.threads = run.threads;
    demo_options.lite = lite_build();
    if (!demo_init(*show, demo_options)) {
        show_message_box(CAPTION, "Error! Unable to init demo, (out of memory?).");
        post_quit_message(1);   // a start-up failure is not a successful run
        quit_requested = true;
    }
    // A failed set-up only asks to quit: the display is still opened, and the
    // loop sees the quit before any frame.
    DisplaySettings display_settings;
    display_settings.lite_build = lite_build();
    display_settings.vblank = options.vblank;
    shell.display = open_display(options.mode, options.doubling, show->forms.fast(), display_settings);
    if (!shell.display) {
        show_message_box(CAPTION, "Error! Unable to init Direct Draw.");
        post_quit_message(1);
        quit_requested = true;
    }
    // The state at the start time is built as a seek builds it, so that a
    // run started at T and a seek to T show the same frames.
    if (!quit_requested)
        show_seek(*show, shell.display->work_frame, run.start_time, shell.clock.step_seconds());
    start_music();

    std::unique_ptr<VideoEncoder> video;
    if (!run.video_path.empty() && !quit_requested) {
        std::string error;
        video = start_video(run, &error);
        if (!video) {
            std::fprintf(stderr, "demo: %s\n", error.c_str());
            shell.output_failed = true;
            post_quit_message(1);
            quit_requested = true;
        }
        shell.video = video.get();
    }
    BenchRecorder bench;

    shell.start_ms = static_cast<float>(clock_ms());
    shell.clock.start(run.start_time);
    const double real_start_seconds = clock_real_seconds();
    shell.running = !quit_requested;
    window_script_keys(run.keys);

    WindowMessage message;
    int exit_code = 0;
    for (;;) {
        if (window_peek_message(&message)) {
            if (message.type == MessageType::quit) {
                exit_code = message.quit_code;
                break;
            }
            main_window_proc(shell, message);
        }
        // Once a start-up error has asked to quit, no frame is run.
        if (quit_requested)
            continue;
        double before = run.bench ? clock_real_seconds() : 0.0;
        frame_step(shell);
        if (run.bench)
            bench.frame(shell.last_frame_time, clock_real_seconds() - before);
    }
    const double real_seconds = clock_real_seconds() - real_start_seconds;

    shell.running = false;
    shell.end_ms = static_cast<float>(clock_ms());
    if (video && shell.interrupted)
        std::fprintf(stderr, "\ndemo: stopped before the end; no video was written\n");
    if (video && !shell.output_failed && !shell.interrupted) {
        std::string error;
        if (!video->finish(&error)) {
            std::fprintf(stderr, "demo: %s\n", error.c_str());
            shell.output_failed = true;
        }
    }
    video.reset();   // one not finished is abandoned: its encoder stopped, its partial file removed
    shell.video = nullptr;
    stop_music();
    close_display(shell.display);
    shell.display = nullptr;
    shell.show = nullptr;
    show.reset();
    if (options.fps) {
        char text[128];
        double seconds = (static_cast<double>(shell.end_ms) - shell.start_ms) * static_cast<double>(0.001f);
        // With fixed steps the show clock is not the machine's: report how fast
        // the frames were really made.
        if (clock_is_fixed())
            seconds = real_seconds;
        double fps = seconds > 0 ? static_cast<double>(shell.frame_count) / seconds : 0.0;
        std::snprintf(text, sizeof text, "Average fps: %f\n", fps);
        show_message_box(CAPTION, text);
    }
    // A benchmark stopped early times only part of the script: no report.
    if (run.bench && !quit_requested && !shell.interrupted) {
        std::string line = bench.json(real_seconds, real_start_seconds, run.instruction_set, run.threads, timeline_events,
                                      static_cast<int>(std::size(timeline_events)));
        std::printf("%s\n", line.c_str());
    }
    shell.capture = nullptr;
    if (shell.output_failed)
        return 1;
    return exit_code;
}
