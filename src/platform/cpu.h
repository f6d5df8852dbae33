// The processor's features: the one place that asks the CPU directly what it
// can do, and the instruction sets the pixel kernels come in.
#pragma once
#include <string>

struct CpuFeatures {
    bool cpuid = false;  // the CPUID instruction is available
    bool mmx = false;    // MMX instruction set
    bool sse2 = false;   // SSE2 instruction set (the 128-bit integer forms of the fast kernels)
    bool avx2 = false;   // AVX2 instruction set (the 256-bit forms), usable by the operating system
};

// Reads the feature flags once and returns the cached answer.
const CpuFeatures& cpu_features();

// The forms a pixel kernel comes in, in order of preference. Every form gives
// the same bytes; they differ only in speed.
enum class InstructionSet { plain, sse2, avx2 };

// The best set this processor runs.
InstructionSet best_instruction_set();
// True when this processor runs `set`.
bool cpu_runs(InstructionSet set);
// "plain", "sse2", "avx2".
const char* instruction_set_name(InstructionSet set);
// "plain", "sse2", "avx2" or "best" (the best this processor runs); false
// for anything else.
bool parse_instruction_set(const std::string& text, InstructionSet* set);
