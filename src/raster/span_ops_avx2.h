// The AVX2 forms of the span operations: eight pixels a step (the last step
// masked), the texels gathered, the combinations in 16-bit lanes. Same
// pixels, depth values and span values as the plain forms. Built with -mavx2 and called only on a processor that has it.
#pragma once
#include "raster/span_ops.h"

void span_copy_depth_avx2(SpanState& span);
void span_copy_avx2(SpanState& span);
void span_shade_avx2(SpanState& span);
void span_rgb_depth_avx2(SpanState& span);
void span_rgb_avx2(SpanState& span);
void span_half_depth_avx2(SpanState& span);
void span_add_shade_test_avx2(SpanState& span);
void span_add_shade_depth_avx2(SpanState& span);
void span_add_opacity_avx2(SpanState& span);
void span_add_opacity_depth_avx2(SpanState& span);
