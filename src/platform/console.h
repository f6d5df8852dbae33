// The console the program may have been started from: the one key wait the
// scene loader makes when a file names a node it cannot place, and where the
// program's messages go when there is no console.
#pragma once

// Flushes standard output, then waits for one key press when standard input
// is a terminal. Returns at once when it is not (a pipe, a file, nothing), so
// a run without a console never stops here.
void console_wait_key();

// Called first thing: a program started without a console of its caller's
// (on Windows, from a double-click) gathers what it writes to standard output
// and error, hides the console the system made for it, and shows the
// messages in a message box captioned "Corvane" when it ends. Started from a
// console, or with its output redirected, the messages go where they always
// go; POSIX systems always have them there.
void gather_messages_without_console();
