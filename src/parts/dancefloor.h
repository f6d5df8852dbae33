// The dancer on the dance floor, mirrored in its polished floor, over a dark
// teal background.
#pragma once
#include <cstdint>

struct Scene;
struct MeshObject;
struct View;

// Timeline routines: the background fill, and the hall with the floor's
// reflection; parameter 0 and 1 are the camera, 2 continues camera 0 seven
// seconds on.
int fill_background(uint32_t* frame, float t, float start, float end, float progress, int param);
int dancefloor_scene(uint32_t* frame, float t, float start, float end, float progress, int param);

// The hall of `scene` from camera `camera` at keyframe time k with the
// reflection in `floor`, drawn when the floor faces the camera. The view's
// target, culling and depth buffer are set up by the caller. Returns 1 when
// the reflection was drawn.
int dancefloor_pass(Scene* scene, MeshObject* floor, View* view, int camera, float k);
