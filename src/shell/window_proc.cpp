// What the window does with its messages: quit on Escape or when destroyed,
// hide the pointer, with "/log" write each other key to the key log, and hand
// the keys and the seeks of a page's controls to the playing controls.
#include <cstdio>

#include "platform/window.h"
#include "shell/shell.h"

namespace {

void append_key_line(const ShellState& shell)
{
    // Opened and closed for every line; a file that cannot be opened loses the line.
    FILE* log = std::fopen("debug.txt", "at");
    if (!log)
        return;
    std::fprintf(log, "key: %i time: %f\n", shell.key_count, static_cast<double>(show_time(shell)));
    std::fclose(log);
}

} // namespace

int main_window_proc(ShellState& shell, const WindowMessage& message)
{
    switch (message.type) {
    case MessageType::destroy:
        post_quit_message(0);
        return 0;
    case MessageType::interrupt:
        // The shell's convention for a run ended by a signal: 128 + its number.
        shell.interrupted = true;
        post_quit_message(128 + message.signal_number);
        return 0;
    case MessageType::set_cursor:
        window_hide_cursor();
        return 1;
    case MessageType::key_down:
        if (message.key == KEY_ESCAPE) {
            post_quit_message(0);
            return 0;
        }
        if (shell.log_enabled) {
            append_key_line(shell);
            shell.key_count += 1;
        }
        play_key(shell, message.key, message.repeat);
        return 0;
    case MessageType::seek:
        if (shell.running)
            jump_to(shell, message.seconds);
        return 0;
    default:
        return 0;
    }
}
