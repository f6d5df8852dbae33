// The demo set-up: everything the show's routines draw with is loaded or
// built here, once, into the show object, before the display opens.
#pragma once
#include "platform/cpu.h"

struct Show;

// What the set-up takes from the command line and the build.
struct DemoOptions {
    // The pixel kernels' instruction set ("/nommx": plain) and the threads
    // they share a frame's rows over (the calling one counted).
    InstructionSet instruction_set = InstructionSet::plain;
    int threads = 1;
    bool lite = false;         // the demo-lite build: the older lagged rotation
};

// Runs the set-up into `show`; false when something could not be created.
// A missing or damaged file ends the program with the loaders' message.
bool demo_init(Show& show, const DemoOptions& options);
