// The one channel for engine and loader messages (standard output), and the
// fatal path that a loader takes when its file is missing or of the wrong kind.
#pragma once

// printf-style message on standard output.
void diag_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Prints the message on standard output and ends the process with exit code 1
// through exit(), so open streams are flushed.
[[noreturn]] void fatal_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Test and fuzz harnesses only: a routine that fatal_error calls after the
// message instead of ending the process. It must not return (it throws); if
// it does, the process ends as usual. The programs never set one.
using FatalHook = void (*)();
void set_fatal_hook(FatalHook hook);
