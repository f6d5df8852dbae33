// The triangle rasterizer's interface: the current-triangle inputs a caller
// writes before draw_triangle, the two blend tables, the filler selection
// cached by mode word, and the set-up every walker starts from.
#pragma once
#include <cstdint>

#include "raster/span_ops.h"

struct View;
struct Material;
struct Vertex;

// Current-triangle inputs. The set-up sorts cur_a, cur_b, cur_c top to bottom
// in place and may move a corner's screen_y (a corner above row 1 goes to 0),
// so a caller sets all three again for every triangle.
extern View* cur_view;
extern Material* cur_material;
extern Vertex* cur_a;
extern Vertex* cur_b;
extern Vertex* cur_c;

// Index 256 * a + b: mul_table = trunc(a * b / 256), add_table = min(a + b, 255).
extern uint8_t mul_table[65536];
extern uint8_t add_table[65536];

using TriangleRoutine = void (*)();
using RowWalker = void (*)();

// Selection state: the mode word the current routines were chosen for, the
// routines, and the colour of the flat fill.
extern int32_t cached_mode;
extern TriangleRoutine triangle_routine;
extern RowWalker row_walker;
extern SpanOperation span_operation;
extern uint32_t flat_colour;

// Written by setup_triangle for the walkers.
struct TriangleSetup {
    int32_t row_a, row_b, row_c;  // first row at or below each sorted corner
    float dx_ab, dy_ab, dx_ac, dy_ac, dx_bc, dy_bc;
    float inv_area;
    float slope_ab, slope_ac, slope_bc;  // x per row; set only when the edge's dy > 0
    int32_t long_right;                  // 1 when the edge A-C is the right-hand edge
};

extern TriangleSetup tri_setup;

// First call only: builds the tables, selects the fillers of mode 0 and
// clears the corner pointers. Later calls (each view_create makes one) do
// nothing and keep the current selection.
void init_raster_tables();

// Re-selects when the current material's mode word differs from the cached
// one, then runs the current triangle routine.
void draw_triangle();

// Chooses the triangle routine, row walker and span operation for a mode word
// (first matching line of the selection table wins) and caches the mode word.
void select_fillers(int32_t mode);

// Sorts and measures the current triangle; 0 when it is to be drawn, 1 when
// it covers no pixel.
int setup_triangle();
