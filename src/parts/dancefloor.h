// The dancer on the dance floor, mirrored in its polished floor, over a dark
// teal background.
#pragma once
#include <cstdint>

#include "parts/mirror.h"

struct Scene;
struct MeshObject;
struct View;
struct Rasterizer;
struct Motion;
struct Show;
struct Cue;

// What the dance-floor routine remembers: its first call has run (the dance
// loaded, the floor found and made a mirror).
struct DanceFloorMemory {
    bool floor_ready;
    MeshObject* dance_floor;
};

// Timeline routines: the background fill, and the hall with the floor's
// reflection; parameter 0 and 1 are the camera, 2 continues camera 0 seven
// seconds on.
void fill_background(Show& show, const Cue& cue);
void dancefloor_scene(Show& show, const Cue& cue);

// The hall of `scene` from camera `camera` at keyframe time k, posed by the
// motion, with the reflection in `floor` (whose corners are the quad), drawn
// when the floor faces the camera. The view's target, culling and depth
// buffer are set up by the caller. Returns 1 when the reflection was drawn.
int dancefloor_pass(Rasterizer& raster, Motion& motion, MirrorQuad& quad, Scene* scene,
                    MeshObject* floor, View* view, int camera, float k);
