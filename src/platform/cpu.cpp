// CPU feature flags through the compiler's CPUID wrapper.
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
