// One key from the terminal, without waiting for a line and without echo (POSIX
// terminals: raw mode for one read).
#include "platform/console.h"

#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

void gather_messages_without_console() {}

void console_wait_key()
{
    std::fflush(stdout);
#ifdef __EMSCRIPTEN__
    // A page has no console to wait on: the message is on the page, and the
    // set-up goes on as it does when started without a terminal.
    return;
#else
    if (!isatty(STDIN_FILENO))
        return;
    termios saved;
    const bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
        termios keys = saved;
        keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    char c;
    while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    if (raw)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
#endif
}
