// The picture morph: two 320 x 240 pictures warped triangle by triangle
// onto a grid between their two grids of control points, then cross-faded.
#pragma once
#include <cstdint>

#include "loaders/morph.h"
#include "parts/demo_assets.h"
#include "platform/kernel_forms.h"

// Warps A (its features at grid A) and B (at grid B) onto the grid a
// fraction x of the way from A's grid to B's (x clamped to 0..1): A into
// `out`, B into `work`, then `out` becomes their cross-fade at level
// trunc(255 x). Pixels outside the grid keep what the frames held.
void picture_morph(const KernelForms& forms, const MorphGrids& grids, const WarpRowTable& rows, uint32_t* out,
                   uint32_t* work, const uint32_t* a, const uint32_t* b, float x);

// One side of a triangle from its upper to its lower corner, at the current
// row: its x, and the source position (u, v) along it in pixels.
struct WarpEdge {
    float x, dx;   // per row
    float u, du;
    float v, dv;
};

// What warp_rows walks: the left and right edges, the per-pixel steps of
// the source position in 16.16, and the source picture's row offsets.
struct WarpWalk {
    WarpEdge left, right;
    int32_t du_dx, dv_dx;
    float du_dx_f, dv_dx_f;
    const WarpRowTable* rows;
};

// Fills the triangle c1 c2 c3 of `destination` (a 320 x 240 frame) with the
// pixels of `source` (a 320 x 240 picture, addressed through `rows`) at the
// corners' source positions, without filtering. Destination corners are
// clamped to the frame first (x below 1 to 0, above 319 to 320; y below 1
// to 0, from 239 on to 240); a triangle whose corners start on one row, or
// of no area, draws nothing. Nothing is written outside the frame, and
// source positions off the picture read its nearest edge pixel.
void warp_triangle(const WarpRowTable& rows, const MorphCorner* c1, const MorphCorner* c2, const MorphCorner* c3,
                   uint32_t* destination, const uint32_t* source);

// The rows first_row .. end_row - 1 of the triangle that warp_triangle set
// up in `walk`, which they move on row by row.
void warp_rows(WarpWalk& walk, int first_row, int end_row, uint32_t* destination, const uint32_t* source);
