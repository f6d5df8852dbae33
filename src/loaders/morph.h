// The morph grid file: two matching 9 x 7 grids of control points, one over
// each of two 320 x 240 pictures, and the triangles that warp one picture
// towards the other's shape.
#pragma once
#include <cstdint>

constexpr int MORPH_COLUMNS = 9;
constexpr int MORPH_ROWS = 7;

struct MorphPoint {
    int32_t x, y;
};

struct MorphGrid {
    MorphPoint point[MORPH_ROWS][MORPH_COLUMNS];
};

// One corner of a warped triangle, in pixels.
struct MorphCorner {
    float dest_x, dest_y;
    float src_x, src_y;
};

// Draws one triangle of `source` (a 320 x 240 picture) into `destination`
// (a 320 x 240 frame); the picture morph supplies it.
using MorphTriangleDrawer = void (*)(const MorphCorner* c1, const MorphCorner* c2,
                                     const MorphCorner* c3, uint32_t* destination,
                                     const uint32_t* source);

// Reads the grids from the data file `path`. A file that cannot be opened or
// does not start with the magic leaves the grids as they were, silently.
// Rows past 7 and columns past 9 are read and dropped; a file whose counts
// do not fit its bytes ends the program with a message. Returns 1 when the
// grids were read, else 0.
int morph_load(const char* path);

// morph_load for the show, which needs the grids: a file that cannot be
// opened or does not start with the magic ends the program with a message
// naming it, as a damaged one does.
void morph_load_required(const char* path);

// The grids as last read (all zero before any load). Grid B's x coordinates
// are as stored, 320 to the right of the second picture's own.
const MorphGrid* morph_grid_a();
const MorphGrid* morph_grid_b();

// The routine the draw calls below hand their triangles to.
void morph_set_drawer(MorphTriangleDrawer drawer);

// t clamped to 0..1; two triangles for each of the 8 x 6 cells, row by row.
// Forward: corners move from grid A towards B, sampled at A in `source`.
// Backward: corners move from B towards A, sampled at B in `source`.
void morph_draw_forward(float t, const uint32_t* source, uint32_t* destination);
void morph_draw_backward(float t, const uint32_t* source, uint32_t* destination);
