// One key from the console, without waiting for a line and without echo
// (Windows consoles: the C run time's unbuffered key read).
#include "platform/console.h"

#include <conio.h>
#include <cstdio>
#include <io.h>

void console_wait_key()
{
    std::fflush(stdout);
    if (!_isatty(_fileno(stdin)))
        return;
    _getch();
}
