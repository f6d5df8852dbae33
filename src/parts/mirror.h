// The dancer in the box, plainly and with a mirror, and the mirror pass the
// dance floor shares: the mirror's outline on screen becomes clip planes
// through the eye, the mirror plane one more, and the scene is drawn again
// reflected through the mirror plane.
#pragma once
#include <cstdint>

#include "engine/matrix.h"
#include "engine/scene.h"

struct View;
struct Rasterizer;
struct Motion;
struct Show;
struct Cue;

// What the box and mirror routines remember: the parameter whose motion
// each loaded last, and the mirror object once found.
struct MirrorMemory {
    int box_last_param;     // -1 before the first call
    int mirror_last_param;  // -1 before the first call
    MeshObject* mirror_object;
};

// The set-up's values: no parameter seen yet.
constexpr MirrorMemory MIRROR_MEMORY_AT_START = {-1, -1, nullptr};

// The mirror's four corners: positions in the mirror object's space, and
// camera-space positions written by mirror_place.
using MirrorQuad = Vertex[4];

// Takes corners 1, 0, 7 and 6 of the object's bounding box (its face at the
// largest y) as the mirror quad.
void mirror_quad_from_object(MirrorQuad& quad, const MeshObject* object);

// Puts the quad in the world and in the view's camera space through the
// object's world matrix: the world mirror plane (through world corners 0, 1,
// 2) and the reflection through it.
void mirror_place(MirrorQuad& quad, const MeshObject* object, const View* view, Plane* world_plane,
                  Matrix4* reflection);

// Clips the camera-space quad against the view's planes. When at least a
// triangle of it is in sight, replaces the view's planes by one plane
// through the eye per edge of the clipped outline and the mirror plane in
// camera space, and returns 1; otherwise leaves the view as it is and
// returns 0.
int mirror_portal(MirrorQuad& quad, View* view);

// The box-dancer scene of the box scene's camera `camera` at keyframe time
// k into the view's target, posed by the motion, and the same with the
// mirror object of the mirror scene and the dancer reflected in it. The
// view's target, culling, light and depth buffer are set up by the caller.
void box_dancer_pass(Rasterizer& raster, Motion& motion, Scene* dancer, View* view, int camera,
                     float k);
void mirror_dancer_pass(Rasterizer& raster, Motion& motion, MirrorQuad& quad, Scene* dancer,
                        Scene* mirror_scene, MeshObject* mirror, View* view, int camera, float k);

// Timeline routines: the parameter picks the dancer's motion file and the
// camera.
void box_dancer_scene(Show& show, const Cue& cue);
void mirror_dancer_scene(Show& show, const Cue& cue);
