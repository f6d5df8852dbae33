// The triangle walkers: each is a triangle routine (set-up, gradients, edge
// starts, the two halves) with its own row loop that finds every row's first
// and last column, pre-steps the interpolants and calls the span operation.
#pragma once
#include <cstdint>

struct Rasterizer;

// Triangle routines, selected by select_fillers.
void walk_flat(Rasterizer& r);
void walk_affine(Rasterizer& r);
void walk_affine_depth(Rasterizer& r);
void walk_affine_shade(Rasterizer& r);
void walk_affine_shade_depth(Rasterizer& r);
void walk_affine_rgb_depth(Rasterizer& r);
void walk_persp_depth(Rasterizer& r);
void walk_persp_rgb_depth(Rasterizer& r);

// Their row loops: each draws the rows from r.edge.row up to end_row.
void rows_affine(Rasterizer& r);
void rows_affine_depth(Rasterizer& r);
void rows_affine_shade(Rasterizer& r);
void rows_affine_shade_depth(Rasterizer& r);
void rows_affine_rgb_depth(Rasterizer& r);
void rows_persp_depth(Rasterizer& r);
void rows_persp_rgb_depth(Rasterizer& r);

// n / d truncated toward zero for d from 1 to 15 (the length of a short
// perspective run), without a division instruction.
int32_t divide_short(int32_t n, int32_t d);

// The first integer at or above x (the start rule), for x well inside the
// int range.
inline int32_t ceil_int(float x)
{
    int32_t i = static_cast<int32_t>(x);
    if (static_cast<float>(i) < x)
        ++i;
    return i;
}
