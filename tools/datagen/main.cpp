// corvane-datagen: writes the show's data set into a directory and checks it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "datagen/registry.h"
#include "engine/data_path.h"

// Returns 0 when the steps it ran succeeded, 1 at the first one that fails, and 2 for bad
// arguments.
int main(int argc, char** argv)
{
    GeneratorContext context;
    context.out_dir = "data";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value but comes last fails the i + 1 test and falls through to
        // the usage message.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            context.out_dir = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--quick"))
            context.quick = true;
        else {
            std::fprintf(stderr, "usage: corvane-datagen [--out DIR] [--only STEP] [--quick]\n");
            return 2;
        }
    }
    // The checks read the data back through the program's own file services.
    set_data_dir(context.out_dir);

    int count = 0;
    const StepEntry* registered = registered_steps(&count);
    std::vector<StepEntry> steps(registered, registered + count);
    // All generators run before any check, whatever their numbers: a check of order 300 still
    // follows a generator of order 304. Steps with equal keys keep their order of registration, as
    // the sort is stable.
    std::stable_sort(steps.begin(), steps.end(), [](const StepEntry& a, const StepEntry& b) {
        if (a.is_check != b.is_check)
            return !a.is_check;
        return a.order < b.order;
    });
    for (const StepEntry& step : steps) {
        if (!only.empty() && only != step.name)
            continue;
        auto begin = std::chrono::steady_clock::now();
        // The first failure ends the program, so later steps never work on data from a failed one.
        if (!step.function(context)) {
            std::fprintf(stderr, "datagen: step '%s' failed\n", step.name);
            return 1;
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("datagen: %-24s %6.2f s\n", step.name, seconds);
    }
    return 0;
}
