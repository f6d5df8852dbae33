// CPU feature flags through the compiler's CPUID wrapper and its processor
// checks.
#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

CpuFeatures read_features()
{
    CpuFeatures features;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid fails when the processor has no CPUID instruction (on
    // 32-bit x86 it tests the ID flag first) or no function 1.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        features.cpuid = true;
        features.mmx = (edx & bit_MMX) != 0;
        features.sse2 = (edx & bit_SSE2) != 0;
    }
    // The compiler's check also asks whether the operating system saves the
    // 256-bit registers.
    __builtin_cpu_init();
    features.avx2 = __builtin_cpu_supports("avx2") != 0;
#elif defined(__wasm_simd128__)
    // WebAssembly SIMD runs the SSE2 forms (a browser without it cannot load
    // the program at all).
    features.cpuid = true;
    features.mmx = true;
    features.sse2 = true;
#endif
    return features;
}

}

const CpuFeatures& cpu_features()
{
    static const CpuFeatures features = read_features();
    return features;
}

bool cpu_runs(InstructionSet set)
{
    const CpuFeatures& cpu = cpu_features();
    switch (set) {
    case InstructionSet::plain: return true;
    case InstructionSet::sse2: return cpu.cpuid && cpu.mmx && cpu.sse2;
    case InstructionSet::avx2: return cpu.cpuid && cpu.sse2 && cpu.avx2;
    }
    return false;
}

InstructionSet best_instruction_set()
{
    for (InstructionSet set : {InstructionSet::avx2, InstructionSet::sse2})
        if (cpu_runs(set))
            return set;
    return InstructionSet::plain;
}

const char* instruction_set_name(InstructionSet set)
{
    switch (set) {
    case InstructionSet::plain: return "plain";
    case InstructionSet::sse2: return "sse2";
    case InstructionSet::avx2: return "avx2";
    }
    return "plain";
}

bool parse_instruction_set(const std::string& text, InstructionSet* set)
{
    if (text == "best") {
        *set = best_instruction_set();
        return true;
    }
    for (InstructionSet s : {InstructionSet::plain, InstructionSet::sse2, InstructionSet::avx2})
        if (text == instruction_set_name(s)) {
            *set = s;
            return true;
        }
    return false;
}
