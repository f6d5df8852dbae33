// Lagged rotation of a mesh: the object's vertices turn about its origin,
// the farther from the origin the further behind, so the object twists as
// if it were soft. One object at a time uses the effect.
#pragma once
#include "engine/matrix.h"
#include "engine/scene.h"
#include "engine/vec_math.h"

struct LagVertex {
    Vec3 position;  // rest position
    Vec3 normal;    // rest normal
    int slot;       // ring of 1 / 0.65 units around the origin
};

struct LagSlot {
    float ax, ay, az;  // Euler angles, radians
    int valid;         // matrix built for these angles
    Matrix4 matrix;
};

// Saves the object's rest positions and normals and sizes the ring of slots.
// Returns 1, or 0 when memory is missing.
int lag_init(MeshObject* object);

// Sets every slot's angles from the per-slot step and the seconds elapsed in
// the calling event (30 steps a second); slot 0 is the furthest turned. In
// demo-lite the lag grows by one step per call instead.
void lag_set_angles(float ax, float ay, float az, float elapsed);

// Rewrites the object's vertex positions and normals from the saved ones,
// each turned by its slot's rotation.
void lag_apply(MeshObject* object);

// The state lag_init built, for inspection.
int lag_slot_count();
const LagSlot* lag_slots();
const LagVertex* lag_vertices();
