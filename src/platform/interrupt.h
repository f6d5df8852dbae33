// Ctrl+C (and SIGTERM on POSIX, Ctrl+Break on Windows) handed to the program as a call, so that a run can end cleanly.
#pragma once
#include <functional>
#include <thread>

// `on_interrupt` is called with the signal's number (SIGINT for both
// console events on Windows) the first time one arrives; it may only set a
// flag. A second one ends the program as if nothing were caught.
void catch_interrupts(void (*on_interrupt)(int signal_number));

// Runs `body` on a new thread that never takes the interrupts, so that they
// stay with the thread whose loop handles them (POSIX: the thread starts with
// every signal blocked; Windows hands console events to a thread of its own).
std::thread start_thread_without_interrupts(std::function<void()> body);
