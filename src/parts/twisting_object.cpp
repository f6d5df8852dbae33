// The twisting object: lights written in camera space, the camera pulled
// back and forth, the lagged rotation, the grow-in and flatten-out scale,
// environment mapping and the two flares.
#include "parts/twisting_object.h"

#include <cmath>

#include "engine/lag_rotation.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "maths/exact_math.h"
#include "parts/show.h"

namespace {

constexpr float PI = 3.1415926535f;
// The lag's turn per ring of the object, radians.
constexpr float LAG_STEP_X = 0.03f;
constexpr float LAG_STEP_Y = 0.025f;
constexpr float LAG_STEP_Z = 0.02f;

// Light `index` of the scene, or null when the scene has fewer lights.
Light* scene_light(Scene* scene, int index)
{
    return index < records_in_use(scene->light_count, scene->light_capacity)
               ? &scene->lights[index]
               : nullptr;
}

// The two lights, in camera space, into the dings scene and the cube scene
// (which keeps them for the metaballs).
void place_lights(Show& show, float t)
{
    const Vec3 position[2] = {{0.0f, 0.0f, 0.0f},
                              {180.0f * exact_sin(-t), 160.0f * exact_cos(0.1f * t),
                               180.0f * exact_cos(t)}};
    const Vec3 colour[2] = {{0.6f, 0.9f, 0.4f}, {0.6f, 0.4f, 0.8f}};
    for (Scene* scene : {&show.dings, &show.cube_room})
        for (int i = 0; i < 2; ++i)
            if (Light* light = scene_light(scene, i)) {
                light->position = position[i];
                light->colour = colour[i];
            }
}

} // namespace

Matrix4 dings_fade_matrix(float p)
{
    Matrix4 fade;
    mat_scaling(&fade, p > 0.9f ? 1.0f - (p - 0.9f) * 10.0f : 1.0f, p < 0.1f ? 10.0f * p : 1.0f, 1.0f);
    return fade;
}

void dings_scene(Show& show, const Cue& cue)
{
    Scene* scene = &show.dings;
    DingsMemory& memory = show.memory.dings;
    if (records_in_use(scene->object_count, scene->object_capacity) < 1)
        return;
    const float t = cue.t, p = cue.progress;
    if (!memory.flares_ready) {
        memory.flares_ready = true;
        memory.flare_a = {scene_light(scene, 1), 1, 0.0f, 200.0f, 200.0f};
        memory.flare_b = {scene_light(scene, 0), 0, 0.0f, 0.0f, 300.0f};
    }

    View* view = &show.main_view;
    fill_buffer32(show.forms, show.depth_frame, 0, sizeof show.depth_frame);
    view_set_ambient(view, 0.2f, 0.2f, 0.2f);
    view_set_cull(view, CULL_BACK);
    view_set_target(view, cue.frame, show.depth_frame, FRAME_ROW_BYTES);
    view_set_fov(view, 100.0f);
    place_lights(show, t);
    mat_identity(&view->camera_matrix);
    view->camera_matrix[14] = 120.0f + 180.0f * exact_sin(0.8f * PI * p);

    MeshObject* object = &scene->objects[0];
    lag_set_angles(show.effects.lag, LAG_STEP_X, LAG_STEP_Y, LAG_STEP_Z, t - cue.start);
    lag_apply(show.effects.lag, object);
    object_compute_bounds(object);
    mat_euler(&object->world_matrix, 10.0f * p, 2.0f * p, p);
    object_prepare(object);
    const Matrix4 fade = dings_fade_matrix(p);
    scene_premultiply(scene, &fade);

    object_transform(object, view);
    object_env_map_uvs(object);
    view_sort(view, 1);
    view_draw_forward(view, show.raster);
    view_clear(view);

    const FlareSet& flares = show.effects.flares;
    if (memory.flare_a.light)
        draw_flare(show.forms, flares, cue.frame, &memory.flare_a, view, t, 1);
    if (memory.flare_b.light)
        draw_flare(show.forms, flares, cue.frame, &memory.flare_b, view, t, 0);
}
