// Engine and loader messages go to standard output; fatal ones end the process.
#include "engine/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void diag_print(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vprintf(fmt, args);
    va_end(args);
}

void fatal_error(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vprintf(fmt, args);
    va_end(args);
    std::exit(1);
}
