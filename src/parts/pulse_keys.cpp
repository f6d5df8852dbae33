// Building and reading the pulse key tables.
#include "parts/pulse_keys.h"

void pulse_keys_build(PulseKey* keys, int count, float period, float rise, float fall, float peak, float base)
{
    for (int i = 0; i < count; ++i) {
        const float at = period * static_cast<float>(i);
        PulseKey* record = keys + PULSE_KEYS_PER_RECORD * i;
        record[0] = {at, base};
        record[1] = {rise + at, peak};
        record[2] = {fall + at, base};
    }
}

float pulse_keys_eval(const PulseKey* keys, int count, float t, float start)
{
    const int n = count * PULSE_KEYS_PER_RECORD;
    if (n <= 0)
        return 0.0f;
    const float x = t - start;
    // Not above the first key (a time that is not a number included).
    if (!(x > keys[0].time))
        return keys[0].value;
    if (x > keys[n - 1].time)
        return keys[n - 1].value;
    // Every key passed over lies below x, so the interval is never empty.
    int i = 1;
    while (keys[i].time < x)
        ++i;
    const PulseKey& a = keys[i - 1];
    const PulseKey& b = keys[i];
    return a.value + (x - a.time) * (b.value - a.value) / (b.time - a.time);
}
