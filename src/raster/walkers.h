// The triangle walkers: each is a triangle routine (set-up, gradients, edge
// starts, the two halves) with its own row loop that finds every row's first
// and last column, pre-steps the interpolants and calls the span operation.
#pragma once
#include <cstdint>

// Most interpolants a walker carries (u, v, r, g, b, w).
constexpr int MAX_INTERPOLANTS = 6;

// Edge state shared by a triangle routine and its row loop. The left edge
// carries the interpolants, the right edge only x.
struct EdgeState {
    float left_x, left_slope;
    float right_x, right_slope;
    float q[MAX_INTERPOLANTS];   // interpolants on the left edge
    float dq[MAX_INTERPOLANTS];  // their steps per row along it
    int32_t row, end_row;        // current row, end row (exclusive)
    uint32_t* pixel_row;         // frame row of the current row
    int32_t* depth_row;          // depth row of the current row
};

extern EdgeState edge_state;

// Per-triangle screen gradients of the interpolants.
extern float grad_x[MAX_INTERPOLANTS];
extern float grad_y[MAX_INTERPOLANTS];

// Triangle routines, selected by select_fillers.
void walk_flat();
void walk_affine();
void walk_affine_depth();
void walk_affine_shade();
void walk_affine_shade_depth();
void walk_affine_rgb_depth();
void walk_persp_depth();
void walk_persp_rgb_depth();

// Their row loops: each draws the rows from edge_state.row up to end_row.
void rows_affine();
void rows_affine_depth();
void rows_affine_shade();
void rows_affine_shade_depth();
void rows_affine_rgb_depth();
void rows_persp_depth();
void rows_persp_rgb_depth();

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
