// Lagged rotation of a mesh: the object's vertices turn about its origin,
// the farther from the origin the further behind, so the object twists as
// if it were soft. Each LagRotation serves the one object it was set up for.
#pragma once
#include <memory>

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

// The saved rest shape of one object and its ring of rotation slots. Empty
// (no vertices, no slots) until lag_init; then the calls below rewrite the
// object frame by frame.
struct LagRotation {
    std::unique_ptr<LagVertex[]> saved;  // one per vertex of the object
    int saved_count = 0;
    std::unique_ptr<LagSlot[]> slots;
    int slot_count = 0;
    // The demo-lite form grows the lag by one step per call rather than
    // following the event time: whether its first call has been made, and
    // the total angles put into slot 0.
    bool lite = false;
    bool lite_started = false;
    Vec3 lite_total = {0.0f, 0.0f, 0.0f};
};

// Saves the object's rest positions and normals and sizes the ring of slots;
// `lite` chooses the demo-lite form of lag_set_angles. Returns 1, or 0 when
// memory is missing (the rotation then keeps what it had).
int lag_init(LagRotation& lag, MeshObject* object, bool lite);

// Sets every slot's angles from the per-slot step and the seconds elapsed in
// the calling event (30 steps a second); slot 0 is the furthest turned. In
// the demo-lite form the lag grows by one step per call instead.
void lag_set_angles(LagRotation& lag, float ax, float ay, float az, float elapsed);

// Rewrites the object's vertex positions and normals from the saved ones,
// each turned by its slot's rotation; builds each slot's matrix the first
// time a vertex needs it after lag_set_angles.
void lag_apply(LagRotation& lag, MeshObject* object);
