// The metaball mesher: the iso-surface of up to eight balls, marched through
// a fixed grid every frame straight into one mesh object of a scene, each
// surface triangle drawn once per ball that shares it (chained through the
// faces' next links) with that ball's share of the field as its shades.
#pragma once
#include <vector>

#include "engine/metaball_tables.h"
#include "engine/scene.h"

// Balls a pass meshes; a larger count is cut to this.
constexpr int METABALL_MAX_BALLS = 8;
// Grid points along x, y and z; point (ix, iy, iz) lies at
// ((ix - 10.5) cell, (iy - 6) cell, (iz - 10.5) cell).
constexpr int METABALL_GRID_X = 21;
constexpr int METABALL_GRID_Y = 12;
constexpr int METABALL_GRID_Z = 21;
constexpr int METABALL_GRID_POINTS = METABALL_GRID_X * METABALL_GRID_Y * METABALL_GRID_Z;
constexpr int METABALL_GRID_CELLS =
    (METABALL_GRID_X - 1) * (METABALL_GRID_Y - 1) * (METABALL_GRID_Z - 1);
// Faces a pass can chain behind the first face of its triangles.
constexpr int METABALL_POOL_FACES = 3000;

struct Metaball {
    Vec3 centre;
    float radius;
    float radius_sq;   // written by the mesher
    float strength;
    Material* material;   // the first face of a triangle drawn for this ball
    Material* material2;  // a face chained behind another ball's
    float spare[3];       // room the mesher does not use
};

// A vertex made on a grid edge this pass: its index in the object and the
// pass that made it.
struct MetaballEdgeVertex {
    int vertex;
    int stamp;
};

struct MetaballPoint {
    Vec3 position;
    Vec3 gradient;
    int gradient_stamp;  // the pass that computed the gradient
    float field_minus_iso;
    float field;
    float weight[METABALL_MAX_BALLS];  // each ball's share of the field, made positive
    int neighbour[3];                   // grid index of the +x, +y, +z point (itself at the border)
    MetaballEdgeVertex edge[3];         // vertices on its +x, +y, +z edges
};

struct MetaballCell {
    int corner[METABALL_CELL_CORNERS];  // grid indices
    // The edge records, as grid index * 3 + axis of the point that owns each.
    int edge[METABALL_CELL_EDGES];
};

// The grid, its cells and tables, built once, and the pool of chained faces,
// refilled by every pass. A pass reads nothing an earlier pass left that it
// does not overwrite first, so its mesh depends only on its balls.
struct MetaballMesher {
    MetaballMesher();

    float cell = 0.0f;  // grid spacing
    int ready = 0;      // metaball_init has built the tables and the grid
    int stamp = 0;      // the pass in progress
    MetaballTables tables{};
    std::vector<MetaballPoint> points;
    std::vector<MetaballCell> cells;
    std::vector<Face> pool;
    int pool_used = 0;
};

// Stores the spacing, builds the tables, the grid points' positions and
// neighbours and the cells' corners and edges, and sets every stamp to -1
// and the pass counter to 0. Returns 1, or 0 when the tables could not be
// built (the mesher then makes nothing).
int metaball_init(MetaballMesher& mesher, float cell);

// Rebuilds the object's vertices and faces as the surface where the field of
// the first min(count, 8) balls equals iso; each ball's radius_sq is written.
// The object must be the last of its scene: its old range is given back and
// the new one starts at the scene's counts. When the scene has no spare
// vertex or face for the next triangle, or the pool no room for its chain,
// the pass adds no further triangles and the mesh stays whole. Returns 1, or
// 0 when the pass stopped for want of room. A count of 0 or less, or a
// mesher not yet initialised, changes nothing and returns 1.
int metaball_mesh(MetaballMesher& mesher, Metaball* balls, int count, MeshObject* object,
                  float iso);
