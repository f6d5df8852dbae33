// Engine and loader messages go to standard output; fatal ones end the process.
#include "engine/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
// One per process: the program ends on a fatal error, and a harness that
// must survive it (the fuzzers, the inspector) installs its own ending.
FatalHook fatal_hook = nullptr;
}

void set_fatal_hook(FatalHook hook)
{
    fatal_hook = hook;
}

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
    if (fatal_hook) {
        std::fflush(stdout);
        fatal_hook();
    }
    std::exit(1);
}
