// The ten span operations. One loop shape serves them all: per pixel an
// optional depth test, one texel fetch, the combination, an optional depth
// write, and the steps of every value the operation uses (taken whether or not
// the pixel was drawn). Only table lookups, shifts, masks and additions run
// per pixel.
#include "raster/span_ops.h"

#include "raster/span_kernels.h"
#if CORVANE_AVX2_FORMS
#include "raster/span_ops_avx2.h"
#endif

void span_copy_depth(SpanState& span)
{
    run_span<TEST_DEPTH | WRITE_DEPTH>(span, copy);
}

void span_copy(SpanState& span)
{
    run_span<0>(span, copy);
}

void span_shade(SpanState& span)
{
    run_span<STEP_SHADE>(span, shade);
}

void span_rgb_depth(SpanState& span)
{
    run_span<TEST_DEPTH | WRITE_DEPTH | STEP_RGB>(span, colour);
}

void span_rgb(SpanState& span)
{
    run_span<STEP_RGB>(span, colour);
}

void span_half_depth(SpanState& span)
{
    run_span<TEST_DEPTH | WRITE_DEPTH>(span, half);
}

void span_add_shade_test(SpanState& span)
{
    run_span<TEST_DEPTH | STEP_SHADE>(span, add_shade);
}

void span_add_shade_depth(SpanState& span)
{
    run_span<TEST_DEPTH | WRITE_DEPTH | STEP_SHADE>(span, add_shade);
}

void span_add_opacity(SpanState& span)
{
    run_span<0>(span, add_opacity(span.opacity_row));
}

void span_add_opacity_depth(SpanState& span)
{
    run_span<TEST_DEPTH | WRITE_DEPTH>(span, add_opacity(span.opacity_row));
}

namespace {

constexpr SpanForms plain_forms{
    span_copy_depth,     span_copy,       span_shade,          span_rgb_depth,
    span_rgb,            span_half_depth, span_add_shade_test, span_add_shade_depth,
    span_add_opacity,    span_add_opacity_depth,
};

#if CORVANE_AVX2_FORMS
// SSE2 has no gather: the texel fetch stays one pixel at a time, and the
// plain forms are as fast as any other.
constexpr SpanForms avx2_forms{
    span_copy_depth_avx2,  span_copy_avx2,       span_shade_avx2,          span_rgb_depth_avx2,
    span_rgb_avx2,         span_half_depth_avx2, span_add_shade_test_avx2, span_add_shade_depth_avx2,
    span_add_opacity_avx2, span_add_opacity_depth_avx2,
};
#endif

} // namespace

const SpanForms& span_forms(InstructionSet set)
{
#if CORVANE_AVX2_FORMS
    if (set == InstructionSet::avx2)
        return avx2_forms;
#endif
    (void)set;
    return plain_forms;
}
