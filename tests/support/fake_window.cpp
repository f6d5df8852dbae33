// The message box for tests that run before the window layer is linked in:
// a weak stand-in that prints the box, replaced by the real one when present.
#include <cstdio>

#include "platform/window.h"

__attribute__((weak)) void show_message_box(const char* caption, const char* text)
{
    std::fprintf(stderr, "[%s] %s\n", caption, text);
}
