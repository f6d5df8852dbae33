// The list of registered generator steps.
#include "datagen/registry.h"

#include <vector>

namespace {
std::vector<StepEntry>& steps()
{
    // Built on the first call, so static Steps in other files can register before main, whatever
    // order those files initialise in.
    static std::vector<StepEntry> list;
    return list;
}
}

Step::Step(const char* name, int order, bool is_check, GeneratorFunction function)
{
    steps().push_back({name, order, is_check, function});
}

const StepEntry* registered_steps(int* count)
{
    *count = static_cast<int>(steps().size());
    return steps().data();
}
