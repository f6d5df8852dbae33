// The one channel for engine and loader messages (standard output), and the
// fatal path that a loader takes when its file is missing or of the wrong kind.
#pragma once

// printf-style message on standard output.
void diag_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Prints the message on standard output and ends the process with exit code 1
// through exit(), so open streams are flushed.
[[noreturn]] void fatal_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
