// The projected light: a light that casts the picture in its light buffer
// onto a scene, with shadows, drawn with the engine's own views, clipper and
// rasterizer.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/materials.h"
#include "engine/scene.h"
#include "engine/view.h"

struct Rasterizer;

// Polygons waiting to be blacked out into the light buffer come from a ring
// of this many records.
constexpr int PROJECTED_RING_SIZE = 1500;
// Room of one record: a triangle clipped by the light view's planes.
constexpr int PROJECTED_POLYGON_VERTICES = 32;
constexpr int LIGHT_BUFFER_PIXELS = LIGHT_BUFFER_SIDE * LIGHT_BUFFER_SIDE;

// A face as the light saw it, waiting to be blacked out of the light buffer.
struct LightPolygon {
    Vertex vertices[PROJECTED_POLYGON_VERTICES];  // clipped and projected by the light view
    int count;
    Vertex* source[3];  // the face's corners: it may go once the last of them is freed
    LightPolygon* next;
    LightPolygon* prev;
    int drawn;
    unsigned taken;     // times the record was taken from the ring
};

// A polygon waiting for the step at which its last corner is freed; the
// waiting list of a step runs from its newest polygon to its oldest.
struct LightPolygonWait {
    int record;         // index in the ring
    unsigned taken;     // the record's `taken` when it waited: stale when it differs
    int next;           // the next older wait of the same step, or -1
};

// Everything the projected light keeps between calls.
struct ProjectedLight {
    // The light buffer: the picture being projected, which is also the light
    // view's target, and the light view's depth buffer.
    uint32_t pixels[LIGHT_BUFFER_PIXELS];
    int32_t depth[LIGHT_BUFFER_PIXELS];
    // The ring of polygon records, the next one to take, and the pending list.
    LightPolygon ring[PROJECTED_RING_SIZE];
    unsigned ring_next;
    LightPolygon* pending;
    // Blackout polygons drawn ahead of time because the ring came round to a
    // record still waiting (for tests).
    int early_flushes;
    Material projection_material;
    Material blackout_material;
    // Scratch of one call, kept for its room: per scene vertex, the step at
    // which its last face is taken; per step, its newest wait; the waits.
    std::vector<int> freed_at;
    std::vector<int> waits_of_step;
    std::vector<LightPolygonWait> waits;

    // Every record drawn, nothing pending, the light buffer black.
    ProjectedLight();
};

// Copies the 256 x 256 picture at the view's projector_image into the light
// buffer; a view without one leaves the buffer as it is.
void view_load_projector_image(const View* view, ProjectedLight& projector);

// Adds the light buffer's picture, as the light at `light` (position, target,
// projector_fov, projector_roll) sees the scene, onto every surface the
// light reaches, into main_view's target, depth-tested against the scene
// already drawn there. Surfaces are taken from the light outwards; each is
// blacked out of the light buffer once its neighbours have been lit, so it
// shadows what lies behind it. The caller has drawn the scene into
// main_view and loaded the light buffer (view_load_projector_image);
// light_view's target is set here. intensity is clamped to 0..1.
void draw_projected_light(ProjectedLight& projector, Rasterizer& raster, const Light* light,
                          Scene* scene, View* main_view, View* light_view, float intensity);
