// The instruction sets this processor runs, for tests that compare every
// form of a kernel with the plain one.
#pragma once
#include <string>
#include <vector>

#include "platform/cpu.h"

inline std::vector<InstructionSet> runnable_instruction_sets()
{
    std::vector<InstructionSet> sets;
    for (InstructionSet set : {InstructionSet::plain, InstructionSet::sse2, InstructionSet::avx2})
        if (cpu_runs(set))
            sets.push_back(set);
    return sets;
}

// A test-name suffix for a parameter of that kind.
struct InstructionSetName {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return instruction_set_name(info.param);
    }
};
