// The flash and fade envelope laid over every finished frame, read from a key
// table by the show time.
#pragma once
#include <cstdint>

#include "platform/kernel_forms.h"

struct EnvelopeKey {
    float time;   // seconds
    float flash;  // 0..1: brighten toward white
    float fade;   // 0..1: darken toward black (1 = black)
};

// The show's keys, in ascending order of time.
constexpr int ENVELOPE_KEY_COUNT = 110;
extern const EnvelopeKey envelope_keys[ENVELOPE_KEY_COUNT];

// Interpolates flash and fade at t, then brightens the frame's first
// `pixels` pixels with the flash blender and darkens them with the fade
// blender, in the forms given. Returns 1 while t is not beyond the last key,
// else 0 and leaves the frame alone.
int apply_envelope(const KernelForms& forms, uint32_t* frame, int pixels, const EnvelopeKey* keys, int key_count,
                   float t);
