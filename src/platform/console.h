// The console the program may have been started from: the one key wait the
// scene loader makes when a file names a node it cannot place.
#pragma once

// Flushes standard output, then waits for one key press when standard input
// is a terminal. Returns at once when it is not (a pipe, a file, nothing), so
// a run without a console never stops here.
void console_wait_key();
