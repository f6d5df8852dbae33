// Pulse keys: the layout of a built table, and its value at the local times
// around the first pulse, past the last and before the first.
#include "parts/pulse_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The spark overlay's pulses: every 0.8 s up to 0.06 within 0.05 s and back
// to 0 by 0.5 s, twenty of them.
struct SparkPulses {
    PulseKey keys[20 * PULSE_KEYS_PER_RECORD];
    SparkPulses() { pulse_keys_build(keys, 20, 0.8f, 0.05f, 0.5f, 0.06f, 0.0f); }
};

TEST(PulseKeys, EachRecordStartsRisesAndEndsOnePeriodAfterTheLast)
{
    const SparkPulses p;
    const float expected[][2] = {{0.0f, 0.0f}, {0.05f, 0.06f}, {0.5f, 0.0f},
                                 {0.8f, 0.0f}, {0.85f, 0.06f}, {1.3f, 0.0f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(p.keys[i].time, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(p.keys[i].value, expected[i][1]) << i;
    }
    EXPECT_FLOAT_EQ(p.keys[59].time, 0.5f + 0.8f * 19);
}

TEST(PulseKeys, ValueAtLocalTimes)
{
    const SparkPulses p;
    struct Case {
        float local, value;
    };
    const Case cases[] = {
        {0.0f, 0.0f},     {0.025f, 0.03f}, {0.05f, 0.06f}, {0.275f, 0.03f},  {0.5f, 0.0f},
        {0.65f, 0.0f},    {0.825f, 0.03f}, {15.25f, 0.06f}, {15.7f, 0.0f},   {15.75f, 0.0f},
        {100.0f, 0.0f},   {-3.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(pulse_keys_eval(p.keys, 20, c.local, 0.0f), c.value, 1e-5f) << c.local;
    // Past the last key the last value holds exactly.
    EXPECT_EQ(pulse_keys_eval(p.keys, 20, 15.71f, 0.0f), 0.0f);
    // The local time is taken from the event's start.
    EXPECT_NEAR(pulse_keys_eval(p.keys, 20, 180.625f, 180.6f), 0.03f, 1e-4f);
}

TEST(PulseKeys, BeforeTheFirstKeyOrAtNoTimeTheFirstValue)
{
    PulseKey keys[3 * PULSE_KEYS_PER_RECORD];
    pulse_keys_build(keys, 3, 1.0f, 0.25f, 0.5f, 2.0f, 0.5f);
    EXPECT_EQ(pulse_keys_eval(keys, 3, -1.0f, 0.0f), 0.5f);
    EXPECT_EQ(pulse_keys_eval(keys, 3, std::numeric_limits<float>::quiet_NaN(), 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(pulse_keys_eval(keys, 3, 1.125f, 0.0f), 1.25f);
    EXPECT_EQ(pulse_keys_eval(keys, 0, 1.0f, 0.0f), 0.0f);
}

} // namespace
