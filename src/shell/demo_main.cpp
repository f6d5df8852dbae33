// Start-up in the show's order, the step the platform calls once per frame (one
// message, then one frame), and shutdown.
#include <cstdio>
#include <iterator>
#include <memory>

#include "display/display.h"
#include "music/music.h"
#include "parts/demo_setup.h"
#include "parts/show.h"
#include "parts/show_seek.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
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
// How long a show on the real clock may spend after a frame on the states
// its seeks will go on from (show_prepare_seeks): well inside a frame at
// 60 Hz, and about 20 such slices keep them all.
constexpr double SEEK_PREPARATION_SECONDS = 0.003;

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

bool prepares_seeks()
{
    return !clock_is_fixed();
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
            if (shell.clock.paused())
                shell.clock.step(1);
            shell.draw_held_frame = false;
        }
        display->end_frame(display);
    }
    std::string error;
    if (display->present(display) && shell.capture &&
        !shell.capture->frame_presented(shell.frame_count, timeline_time, &error)) {
        std::fprintf(stderr, "%s: %s\n", shell.program.c_str(), error.c_str());
        shell.output_failed = true;
        post_quit_message(0);
    }
    window_show_status(timeline_time, run_end(shell), shell.clock.paused());
    clock_advance_frame();
    // The video takes the frame with the sound played until the next one.
    if (shell.video && !shell.output_failed && !shell.video->add_frame(timeline_time, &error)) {
        std::fprintf(stderr, "\n%s: %s\n", shell.program.c_str(), error.c_str());
        shell.output_failed = true;
        post_quit_message(0);
    }
    // A show played at the real clock's pace has time between its frames:
    // it keeps the states a seek needs before anyone seeks.
    if (shell.running && shell.seeks_to_prepare && prepares_seeks())
        shell.seeks_to_prepare = show_prepare_seeks(*shell.show, shell.clock.step_seconds(), SEEK_PREPARATION_SECONDS);
    if (!draw)
        clock_rest_ms(PAUSED_REST_MS);
    return 1;
}

namespace {

// One run of the show from set-up to shutdown. It lives on the heap, not in
// demo_main's frame: the browser's platform returns from the program before
// the first frame and calls the step from its own animation callback.
struct ShowSession {
    ShowSession(const SlashOptions& slash, const ShowRun& show_run)
        : options(slash), run(show_run), frame_capture(show_run.capture_dir, show_run.capture_at)
    {
    }
    SlashOptions options;
    ShowRun run;
    ShellState shell;
    FrameCapture frame_capture;
    std::unique_ptr<Show> show;
    std::unique_ptr<VideoEncoder> video;
    BenchRecorder bench;
    bool quit_requested = false;      // a start-up error asked to quit: no frame is run
    double real_start_seconds = 0.0;
};

// Start-up in the show's order; false when not even the window could be made.
bool start_session(ShowSession& session)
{
    const SlashOptions& options = session.options;
    const ShowRun& run = session.run;
    ShellState& shell = session.shell;
    shell.log_enabled = options.log ? 1 : 0;
    shell.sound_sync_enabled = options.sound_sync ? 1 : 0;
    shell.program = run.program;
    shell.run_start_time = run.start_time;
    shell.run_end_time = run.end_time;
    shell.last_frame_time = run.start_time;
    shell.loop = run.loop;
    shell.capture = session.frame_capture.enabled() ? &session.frame_capture : nullptr;

    if (!create_main_window()) {
        std::fprintf(stderr, "%s: cannot create the window\n", run.program.c_str());
        return false;
    }

    bool& quit_requested = session.quit_requested;
    MusicOptions music = options.music;
    music.start_seconds = run.start_time;
    if (!open_music(nullptr, music))
        show_message_box(CAPTION, "Warning! Unable to init Direct Sound, using nosound.");
    session.show = std::make_unique<Show>();
    shell.show = session.show.get();
    DemoOptions demo_options;
    demo_options.instruction_set = run.instruction_set;
    demo_options.threads = run.threads;
    demo_options.lite = lite_build();
    if (!demo_init(*session.show, demo_options)) {
        show_message_box(CAPTION, "Error! Unable to init demo, (out of memory?).");
        post_quit_message(1);   // a start-up failure is not a successful run
        quit_requested = true;
    }
    // A failed set-up only asks to quit: the display is still opened, and the
    // loop sees the quit before any frame.
    DisplaySettings display_settings;
    display_settings.lite_build = lite_build();
    display_settings.vblank = options.vblank;
    shell.display = open_display(options.mode, options.doubling, session.show->forms.fast(), display_settings);
    if (!shell.display) {
        show_message_box(CAPTION, "Error! Unable to init Direct Draw.");
        post_quit_message(1);
        quit_requested = true;
    }
    // The state at the start time is built as a seek builds it, so that a
    // run started at T and a seek to T show the same frames.
    if (!quit_requested)
        show_seek(*session.show, shell.display->work_frame, run.start_time, shell.clock.step_seconds(),
                  !prepares_seeks());
    start_music();

    if (!run.video_path.empty() && !quit_requested) {
        std::string error;
        session.video = start_video(run, &error);
        if (!session.video) {
            std::fprintf(stderr, "%s: %s\n", run.program.c_str(), error.c_str());
            shell.output_failed = true;
            post_quit_message(1);
            quit_requested = true;
        }
        shell.video = session.video.get();
    }

    shell.start_ms = static_cast<float>(clock_ms());
    shell.clock.start(run.start_time);
    // The first frame shows the start time, also when a key pauses the show
    // before it is drawn.
    shell.draw_held_frame = true;
    session.real_start_seconds = clock_real_seconds();
    shell.running = !quit_requested;
    window_script_keys(run.keys);
    const std::vector<float> starts = script_stretch_starts(timeline_events, TIMELINE_EVENT_COUNT);
    window_set_marks(starts.data(), static_cast<int>(starts.size()));
    return true;
}

// Shutdown and the reports at the end; returns the exit code.
int finish_session(ShowSession& session, int exit_code)
{
    ShellState& shell = session.shell;
    const ShowRun& run = session.run;
    const double real_seconds = clock_real_seconds() - session.real_start_seconds;

    shell.running = false;
    shell.end_ms = static_cast<float>(clock_ms());
    if (session.video && shell.interrupted)
        std::fprintf(stderr, "\n%s: stopped before the end; no video was written\n", run.program.c_str());
    if (session.video && !shell.output_failed && !shell.interrupted) {
        std::string error;
        if (!session.video->finish(&error)) {
            std::fprintf(stderr, "%s: %s\n", run.program.c_str(), error.c_str());
            shell.output_failed = true;
        }
    }
    session.video.reset();   // one not finished is abandoned: its encoder stopped, its partial file removed
    shell.video = nullptr;
    stop_music();
    close_display(shell.display);
    shell.display = nullptr;
    shell.show = nullptr;
    session.show.reset();
    if (session.options.fps) {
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
    if (run.bench && !session.quit_requested && !shell.interrupted) {
        std::string line = session.bench.json(real_seconds, session.real_start_seconds, run.instruction_set, run.threads,
                                              timeline_events, static_cast<int>(std::size(timeline_events)));
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    shell.capture = nullptr;
    if (shell.output_failed)
        return 1;
    return exit_code;
}

// One pass of the message loop: at most one message, then one frame. When the
// run has ended, shuts it down and returns the exit code.
int session_step(void* context)
{
    ShowSession* session = static_cast<ShowSession*>(context);
    ShellState& shell = session->shell;
    WindowMessage message;
    if (window_peek_message(&message)) {
        if (message.type == MessageType::quit) {
            const int code = finish_session(*session, message.quit_code);
            delete session;
            return code;
        }
        main_window_proc(shell, message);
    }
    // Once a start-up error has asked to quit, no frame is run.
    if (session->quit_requested)
        return FRAME_LOOP_GO_ON;
    double before = session->run.bench ? clock_real_seconds() : 0.0;
    frame_step(shell);
    if (session->run.bench)
        session->bench.frame(shell.last_frame_time, clock_real_seconds() - before);
    return FRAME_LOOP_GO_ON;
}

} // namespace

int demo_main(const SlashOptions& options, const ShowRun& run)
{
    auto session = std::make_unique<ShowSession>(options, run);
    if (!start_session(*session))
        return 1;
    // From here the step owns the session and frees it when the run ends.
    return platform_run_frames(session_step, session.release());
}
