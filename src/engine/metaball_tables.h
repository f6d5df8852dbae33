// The marching-cubes tables of the metaball mesher: how a cell's corners and
// edges are numbered, which edges the surface crosses in each of the 256
// corner cases, and the triangles each case is cut into.
#pragma once
#include <cstdint>

constexpr int METABALL_CASES = 256;
constexpr int METABALL_CELL_CORNERS = 8;
constexpr int METABALL_CELL_EDGES = 12;
// A case's row: up to five triangles of edge numbers, closed by -1.
constexpr int METABALL_TRIANGLE_ROW = 16;
// Every case's edge triples followed by -1, case 0 first.
constexpr int METABALL_PACKED_TRIANGLE_BYTES = 2716;

// Offsets of a cell's corners from its low corner.
struct MetaballCorner {
    int x, y, z;
};
constexpr MetaballCorner METABALL_CORNERS[METABALL_CELL_CORNERS] = {
    {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1},
};

// A cell's edge: its two corners and the axis it runs along (0 x, 1 y, 2 z).
struct MetaballEdge {
    int a, b;
    int axis;
};
constexpr MetaballEdge METABALL_EDGES[METABALL_CELL_EDGES] = {
    {0, 1, 0}, {1, 2, 2}, {2, 3, 0}, {0, 3, 2}, {4, 5, 0}, {5, 6, 2},
    {6, 7, 0}, {4, 7, 2}, {0, 4, 1}, {1, 5, 1}, {2, 6, 1}, {3, 7, 1},
};

// The standard marching-cubes triangle list for the numbering above, packed.
extern const int8_t METABALL_PACKED_TRIANGLES[METABALL_PACKED_TRIANGLE_BYTES];

struct MetaballTables {
    // Bit e set when the corners of edge e lie on different sides in the case.
    uint16_t edge_mask[METABALL_CASES];
    // Each case's edge triples, closed by -1.
    int8_t triangles[METABALL_CASES][METABALL_TRIANGLE_ROW];
};

// Builds the edge masks from their rule and expands the packed triangle
// list into rows. Returns 1, or 0 when the packed list does not hold 256
// closed rows that fit (the rows are then left empty).
int metaball_build_tables(MetaballTables* tables);
