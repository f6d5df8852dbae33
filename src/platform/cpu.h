// The processor's features: the one place that asks the CPU directly what it
// can do.
#pragma once

struct CpuFeatures {
    bool cpuid = false;  // the CPUID instruction is available
    bool mmx = false;    // MMX instruction set
    bool sse2 = false;   // SSE2 instruction set (the 128-bit integer forms of the fast kernels)
};

// Reads the feature flags once (CPUID function 1) and returns the cached answer.
const CpuFeatures& cpu_features();
