// Frame filters of the demo parts, on 320 x 240 frames of 0x00RRGGBB: a
// horizontal smear, a four-neighbour softener and a radial blur.
#pragma once
#include <cstdint>

#include "platform/kernel_forms.h"

// One-pole low-pass of factor strength / 128 (strength clamped to 1..127)
// over the frame as one long line, backwards and then forwards; in place.
// Follows the forms in use; both forms give the same pixels.
void smear_frame(const KernelForms& forms, uint32_t* frame, int strength);
void smear_frame_plain(uint32_t* frame, int strength);
void smear_frame_mmx(uint32_t* frame, int strength);

// Rows 1..238 become the sum of each pixel's four neighbours, each a
// quarter (per channel, rounded down); rows 0 and 239 are copied. Pixels
// are visited from the end backwards, so in place a pixel sees its right
// and lower neighbours already softened. destination is the source or a
// separate frame. Follows the forms in use; both forms give the same pixels.
void soften_frame(const KernelForms& forms, uint32_t* destination, const uint32_t* source);
void soften_frame_plain(uint32_t* destination, const uint32_t* source);
void soften_frame_mmx(uint32_t* destination, const uint32_t* source);

// In place: every pixel becomes self_weight times itself plus inner_weight
// times the pixel a fraction `step` of the way toward the centre, visited
// outward from the centre so the blur streams along rays. Weights are
// scaled to 0..255, a negative step counts as 0. Follows the forms in use; both
// forms give the same pixels.
void radial_blur(const KernelForms& forms, uint32_t* frame, float centre_x, float centre_y, float step, float self_weight, float inner_weight);
void radial_blur_plain(uint32_t* frame, float centre_x, float centre_y, float step, float self_weight,
                       float inner_weight);
void radial_blur_mmx(uint32_t* frame, float centre_x, float centre_y, float step, float self_weight,
                     float inner_weight);
