// The span operations: the innermost loops that fill one run of pixels on one
// row from the span values the walkers set, with the shared texel fetch.
#pragma once
#include <cstdint>

#include "platform/cpu.h"

// Span values. The walker sets them before a call; the operation advances
// them and leaves them advanced, so a following run on the same row goes on
// where this one stopped. 16.16 values (u, v, shade, r, g, b) are stepped with
// wrapping arithmetic; depth values compare as signed.
struct SpanState {
    uint32_t* dst;    // next frame pixel
    int32_t* zptr;    // its depth entry
    int32_t count;    // pixels to draw, at least 1
    int32_t z, dz;    // depth value and step per pixel
    int32_t u, v, du, dv;
    int32_t shade, dshade;
    int32_t r, g, b, dr, dg, db;
    // Per-triangle copies from the material and the view.
    const uint32_t* texels;
    int32_t u_shift, u_mask, v_shift, v_mask;
    uint32_t* pixels;
    int32_t* depth_buffer;
    int32_t pitch;
    // Row of mul_table for the opacity level of the current selection.
    const uint8_t* opacity_row;
};

using SpanOperation = void (*)(SpanState& span);

void span_copy_depth(SpanState& span);
void span_copy(SpanState& span);
void span_shade(SpanState& span);
void span_rgb_depth(SpanState& span);
void span_rgb(SpanState& span);
void span_half_depth(SpanState& span);
void span_add_shade_test(SpanState& span);
void span_add_shade_depth(SpanState& span);
void span_add_opacity(SpanState& span);
void span_add_opacity_depth(SpanState& span);

// The ten operations of one instruction set, as the filler selection takes them.
struct SpanForms {
    SpanOperation copy_depth, copy, shade, rgb_depth, rgb, half_depth, add_shade_test, add_shade_depth,
        add_opacity, add_opacity_depth;
};

// The operations of `set`: the AVX2 forms for AVX2 (only to be asked for on a
// processor that runs it), the plain forms otherwise. Every form gives the
// same pixels, depth values and span values.
const SpanForms& span_forms(InstructionSet set);
