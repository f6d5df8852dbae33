// The projected light: a light that casts the picture in the light buffer
// onto a scene, with shadows, drawn with the engine's own views, clipper and
// rasterizer.
#pragma once

struct Light;
struct Scene;
struct View;

// Polygons waiting to be blacked out into the light buffer come from a ring
// of this many records.
constexpr int PROJECTED_RING_SIZE = 1500;
// Room of one record: a triangle clipped by the light view's planes.
constexpr int PROJECTED_POLYGON_VERTICES = 32;

// Adds the light buffer's picture, as the light at `light` (position, target,
// projector_fov, projector_roll) sees the scene, onto every surface the
// light reaches, into main_view's target, depth-tested against the scene
// already drawn there. Surfaces are taken from the light outwards; each is
// blacked out of the light buffer once its neighbours have been lit, so it
// shadows what lies behind it. The caller has drawn the scene into
// main_view and loaded the light buffer (view_load_projector_image);
// light_view's target is set here. intensity is clamped to 0..1.
void draw_projected_light(const Light* light, Scene* scene, View* main_view, View* light_view,
                          float intensity);

// Blackout polygons drawn ahead of time because the ring came round to a
// record still waiting, since the program started (for tests).
int projected_light_early_flushes();
