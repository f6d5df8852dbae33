// The triangle rasterizer: one object holds the current triangle (target,
// material, corners), the filler selection cached by mode word, the set-up,
// the edge state and the span state. Callers hand it each triangle.
#pragma once
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/materials.h"
#include "engine/scene.h"
#include "platform/kernel_forms.h"
#include "raster/blend_tables.h"
#include "raster/span_ops.h"

struct View;
struct Rasterizer;

using TriangleRoutine = void (*)(Rasterizer& r);
using RowWalker = void (*)(Rasterizer& r);

// Most interpolants a walker carries (u, v, r, g, b, w).
constexpr int MAX_INTERPOLANTS = 6;

// Written by setup_triangle for the walkers.
struct TriangleSetup {
    int32_t row_a, row_b, row_c;  // first row at or below each sorted corner
    float dx_ab, dy_ab, dx_ac, dy_ac, dx_bc, dy_bc;
    float inv_area;
    float slope_ab, slope_ac, slope_bc;  // x per row; set only when the edge's dy > 0
    int32_t long_right;                  // 1 when the edge A-C is the right-hand edge
};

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

// A triangle kept for drawing in bands: its own copies of what the walkers
// read of its corners and material, and the fillers chosen for it when it
// was handed over.
struct RecordedTriangle {
    const View* view;
    Material material;  // the texture fields only
    Vertex corner[3];   // screen position, depth, u, v, shade and colour only
    int32_t first_row, end_row;  // rows it may cover, from its corners' heights
    TriangleRoutine triangle_routine;
    RowWalker row_walker;
    SpanOperation span_operation;
    const uint8_t* opacity_row;
    uint32_t flat_colour;
};

struct Rasterizer {
    // The current triangle. The set-up sorts a, b, c top to bottom in place
    // and may move a corner's screen_y (a corner above row 1 goes to 0).
    const View* view = nullptr;
    const Material* material = nullptr;
    Vertex* a = nullptr;
    Vertex* b = nullptr;
    Vertex* c = nullptr;

    // The instruction set of the span operations it selects, and the
    // workers a view's triangles are drawn over in bands of rows.
    KernelForms forms;

    // The rows this rasterizer draws: the walkers step every row of a
    // triangle from its first but fill only these.
    int32_t band_begin = INT32_MIN;
    int32_t band_end = INT32_MAX;

    // While recording, draw_triangle keeps each triangle (selecting its
    // fillers as it would to draw it) and raster_draw_bands draws them.
    bool recording = false;
    std::vector<RecordedTriangle> recorded;
    int32_t recorded_rows = 0;  // the tallest target among them

    // Selection: the mode word the current routines were chosen for, the
    // routines, and the colour of the flat fill.
    int32_t cached_mode = 0;
    TriangleRoutine triangle_routine = nullptr;
    RowWalker row_walker = nullptr;
    SpanOperation span_operation = nullptr;
    uint32_t flat_colour = 0;

    TriangleSetup setup{};
    EdgeState edge{};
    // Per-triangle screen gradients of the interpolants.
    float grad_x[MAX_INTERPOLANTS]{};
    float grad_y[MAX_INTERPOLANTS]{};
    SpanState span{};

    // Starts with the fillers of mode 0 selected.
    Rasterizer();
};

// Draws the triangle a, b, c with the material into the view's target:
// re-selects the fillers when the material's mode word differs from the
// cached one, then runs the current triangle routine. The corners' records
// may be changed (see Rasterizer::a).
void draw_triangle(Rasterizer& r, const View* view, const Material* material, Vertex* a, Vertex* b,
                   Vertex* c);

// Chooses the triangle routine, row walker and span operation for a mode word
// (first matching line of the selection table wins) and caches the mode word.
// Opacity fills take their level from r.material.
void select_fillers(Rasterizer& r, int32_t mode);

// Takes the span operations of the forms' instruction set from now on, and
// selects again for the cached mode word in them.
void rasterizer_use_forms(Rasterizer& r, const KernelForms& forms);

// With more than one thread in the forms, starts recording the triangles
// handed over from now on; otherwise they go on being drawn at once.
void raster_begin_bands(Rasterizer& r);

// Draws the recorded triangles and stops recording: the target's rows are
// cut into one band per thread, and each band draws every triangle in the
// order it was handed over, stepping its edges from its own first row, so
// every pixel and depth value is the one a single thread writes.
void raster_draw_bands(Rasterizer& r);

// Sorts and measures the current triangle; 0 when it is to be drawn, 1 when
// it covers no pixel.
int setup_triangle(Rasterizer& r);
