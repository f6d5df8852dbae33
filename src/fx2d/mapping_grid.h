// The coarse mapping grid (41 x 31 points of texture coordinates, one per
// 8 x 8 block corner of the frame) and its two builders: a double twirl
// over a repeating texture and a rotating fish-eye over a frame.
#pragma once
#include <cstdint>

constexpr int grid_columns = 41;
constexpr int grid_rows = 31;

struct GridPoint {
    int32_t u, v;   // 16.16 texture coordinates
    int32_t extra;  // further value: 0 from grid_build_zoom, kept by grid_build_wave
};

// The grid the builders fill and the grid mappers read. Point (i, j) at
// index j * 41 + i stands for frame pixel (8i, 8j); all zero at the start.
struct MappingGrid {
    GridPoint points[grid_columns * grid_rows] = {};
};

// Two rotations about moving centres; the first two arguments have no effect.
void grid_build_wave(MappingGrid& grid, float unused_a, float unused_b, float phase, float amplitude, float time);

// A fish-eye of strength amount (clamped to 0..1) turned by angle radians,
// over a 320 x 240 source frame: u stays within 1..318, v within 1..238.
void grid_build_zoom(MappingGrid& grid, float amount, float angle);
