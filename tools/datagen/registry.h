// The data generator's steps. Each generator (soundtrack, pictures, scenes,
// ...) registers itself with a static Step; main runs them in order, then
// the checks.
#pragma once
#include <string>

struct GeneratorContext {
    std::string out_dir;   // the data directory being written
    bool quick = false;    // tests: skip the slow steps' expensive parts where a step allows it
};

using GeneratorFunction = bool (*)(const GeneratorContext& context);

// Registers a step. Steps run in ascending `order`; kind "generate" runs
// before kind "check". A step returns false (after printing why) to fail.
struct Step {
    Step(const char* name, int order, bool is_check, GeneratorFunction function);
};

struct StepEntry {
    const char* name;
    int order;
    bool is_check;
    GeneratorFunction function;
};

const StepEntry* registered_steps(int* count);
