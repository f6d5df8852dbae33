// The record of the pixel kernels' forms in use: which instruction set they
// run in and the workers they may share a frame's rows with. Chosen once at
// start-up (from the processor, "/nommx", --cpu and --threads), held by the
// show and handed to every kernel; nothing else decides it.
#pragma once
#include "platform/cpu.h"

class WorkerPool;

struct KernelForms {
    InstructionSet set = InstructionSet::plain;
    // Rows of the whole-frame kernels are shared out over it; null: every
    // kernel runs on the calling thread.
    WorkerPool* pool = nullptr;

    bool fast() const { return set != InstructionSet::plain; }
};
