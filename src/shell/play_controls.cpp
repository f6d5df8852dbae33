// Playing at one's own pace: the keys that pause, step, seek and restart the
// show, the seek itself (the show's state rebuilt while the music restarts
// beside it), and starting again at the end with --loop.
#include <algorithm>
#include <system_error>
#include <thread>

#include "music/music.h"
#include "parts/show_seek.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "timeline/timeline.h"

namespace {

void toggle_pause(ShellState& shell)
{
    if (!shell.clock.paused()) {
        shell.clock.pause(shell.last_frame_time, shell.frame_count > 0);
        pause_music();
        return;
    }
    // Frames stepped or a seek while paused moved the picture away from the
    // sound: the sound starts again where the picture goes on.
    if (shell.music_moved)
        seek_music(shell.clock.now());
    shell.music_moved = false;
    shell.draw_held_frame = false;
    resume_music();
    shell.clock.resume();
}

} // namespace

float run_end(const ShellState& shell)
{
    return shell.run_end_time >= 0.0f ? shell.run_end_time : last_event_end(timeline_events, TIMELINE_EVENT_COUNT);
}

void jump_to(ShellState& shell, float t)
{
    shell.clock.restart_at(std::clamp(t, 0.0f, run_end(shell)));
    shell.seek_pending = true;
    if (shell.clock.paused()) {
        shell.draw_held_frame = true;
        shell.music_moved = true;
    }
}

void play_key(ShellState& shell, int key, bool repeat)
{
    if (!shell.running)
        return;
    const float now = shell.clock.now();
    const int rows = TIMELINE_EVENT_COUNT;
    switch (key) {
    case KEY_SPACE:
        if (!repeat)
            toggle_pause(shell);
        break;
    case KEY_LEFT:
        jump_to(shell, now - SEEK_SECONDS);
        break;
    case KEY_RIGHT:
        jump_to(shell, now + SEEK_SECONDS);
        break;
    case KEY_PAGE_UP:
        jump_to(shell, latest_event_start(timeline_events, rows, now - PREVIOUS_START_GRACE));
        break;
    case KEY_PAGE_DOWN: {
        const float next = next_event_start(timeline_events, rows, now);
        if (next >= 0.0f)
            jump_to(shell, next);
        break;
    }
    case KEY_HOME:
        jump_to(shell, 0.0f);
        break;
    case KEY_PERIOD:
        if (shell.clock.paused()) {
            shell.draw_held_frame = true;
            shell.music_moved = true;
        }
        break;
    case KEY_COMMA:
        // The held time is the frame after the one on the screen.
        if (shell.clock.paused()) {
            shell.clock.step(-2);
            shell.seek_pending = true;
            shell.draw_held_frame = true;
            shell.music_moved = true;
        }
        break;
    default:
        break;
    }
}

void seek_show_and_music(Show& show, uint32_t* work_frame, float t, float step, bool restart_music, bool keep_states)
{
    // The music's decoding and the show's unseen frames share nothing: the
    // music restarts on a second thread while this one rebuilds the show.
    std::thread music;
    if (restart_music) {
        try {
            music = std::thread(seek_music, t);
        } catch (const std::system_error&) {
            seek_music(t);   // no thread to be had: one after the other
        }
    }
    show_seek(show, work_frame, t, step, keep_states);
    if (music.joinable())
        music.join();
}

void carry_out_seek(ShellState& shell, uint32_t* work_frame)
{
    shell.seek_pending = false;
    const float t = shell.clock.now();
    seek_show_and_music(*shell.show, work_frame, t, shell.clock.step_seconds(), !shell.clock.paused(),
                        !prepares_seeks());
    if (shell.clock.paused())
        return;
    // The real clock does not count the time the seek took.
    shell.clock.restart_at(t);
}

void show_over(ShellState& shell)
{
    if (shell.loop)
        shell.restart_pending = true;
    else
        post_quit_message(0);
}
