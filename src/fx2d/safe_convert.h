// Float-to-integer conversions that stay defined for any float: the effects
// truncate toward zero as the rest of the program does, but a value out of
// the integer's range (or NaN) must not be undefined behaviour.
#pragma once
#include <cstdint>

// trunc(v) clamped to [lo, hi]; NaN gives lo.
inline int32_t clamped_trunc(double v, int32_t lo, int32_t hi)
{
    if (!(v > lo))
        return lo;
    if (!(v < hi))
        return hi;
    return static_cast<int32_t>(v);
}

// trunc(v) for any finite value that fits, saturating at the int32 range
// (NaN gives 0).
inline int32_t saturating_trunc(double v)
{
    if (v != v)
        return 0;
    return clamped_trunc(v, INT32_MIN, INT32_MAX);
}

// trunc(v) taken modulo 2^32: the low 32 bits of the integer part, for
// fixed-point values whose low bits alone matter (wrapping texture
// coordinates). Exact while |v| < 2^63; beyond that, and for NaN, 0.
inline uint32_t wrapping_trunc(double v)
{
    if (!(v > -9.2e18 && v < 9.2e18))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(v));
}
