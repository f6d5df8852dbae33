// CPU feature flags and the floating-point mode the drawing code relies on.
#include "platform/cpu.h"

#include <gtest/gtest.h>

namespace {

TEST(Cpu, FeatureFlags)
{
    const CpuFeatures& cpu = cpu_features();
#if defined(__x86_64__)
    // Every x86-64 processor has CPUID, MMX and SSE2.
    EXPECT_TRUE(cpu.cpuid);
    EXPECT_TRUE(cpu.mmx);
    EXPECT_TRUE(cpu.sse2);
#endif
    EXPECT_EQ(&cpu, &cpu_features()) << "read once";
}

// The drawing code relies on float arithmetic in single precision rounded to
// nearest and on (int)x truncating toward zero, with no mode to switch.
TEST(Cpu, SinglePrecisionWithTruncatingConversions)
{
    volatile float one = 1.0f, tiny = 1.0f / 33554432.0f;  // 2^-25: lost in single precision
    volatile float three = 3.0f;
    EXPECT_EQ(one + tiny, 1.0f);
    EXPECT_EQ(one / three, 0.333333343f);  // nearest, not truncated (0.333333313)
    volatile float pos = 2.99f, neg = -2.99f;
    EXPECT_EQ(static_cast<int>(pos), 2);
    EXPECT_EQ(static_cast<int>(neg), -2);
}

}
