// The demo set-up: everything the show's routines draw with is loaded or
// built here, once, before the display opens.
#pragma once

// Runs the set-up; false when something could not be created.
bool demo_init(const char* command_line);
// The demo keeps everything until the process ends: nothing to do.
void demo_shutdown();
