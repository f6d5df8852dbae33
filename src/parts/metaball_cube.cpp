// The metaball cube: the balls placed and faded, meshed, and drawn chained
// inside the spinning cube room.
#include "parts/metaball_cube.h"

#include <cmath>

#include "engine/animate.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "maths/exact_math.h"
#include "parts/show.h"

namespace {

constexpr float BALL_RADIUS = 25.0f;
constexpr float BALL_STRENGTH = 15.0f;
// Where the balls circle, about the y axis.
constexpr float ORBIT = 25.0f;
// The field level of the surface, and the grid's spacing.
constexpr float SURFACE_LEVEL = 10.0f;
constexpr float GRID_CELL = 4.0f;

} // namespace

float cube_ball_strength(float p)
{
    // Both ramps meet the constant 15 at their inner ends, so the strength never jumps: p = 0.025
    // and p = 0.975 each give 7.5.
    if (p < 0.05f)
        return BALL_STRENGTH * 20.0f * p;
    if (p > 0.95f)
        return BALL_STRENGTH * (1.0f - (p - 0.95f) * 20.0f);
    return BALL_STRENGTH;
}

void cube_place_balls(Metaball (&balls)[CUBE_BALLS], Scene* metaball_scene, float t, float p)
{
    // 1 / 1.7 as written in single precision.
    const float angle[CUBE_BALLS] = {t + 128.0f, -2.3f * t, t * 0.5882353f, -t};
    const float strength = cube_ball_strength(p);
    for (int i = 0; i < CUBE_BALLS; ++i) {
        Metaball& b = balls[i];
        b.radius = BALL_RADIUS;
        b.strength = strength;
        b.material = scene_find_material(metaball_scene, CUBE_BALL_MATERIALS[i][0]);
        b.material2 = scene_find_material(metaball_scene, CUBE_BALL_MATERIALS[i][1]);
        // All centres stay in the plane y = 0. At t = 0 the last three angles are 0, so those
        // balls coincide at (25, 0, 0) and part as their rates differ.
        b.centre = {ORBIT * exact_cos(angle[i]), 0.0f, ORBIT * exact_sin(angle[i])};
    }
}

void cube_scene(Show& show, const Cue& cue)
{
    CubeMemory& memory = show.memory.cube;
    Scene* metaballs = &show.metaballs;
    // The balls' mesh goes into the scene's first object. Returning before the set-up below leaves
    // mesher_ready unset, so a later call can still do it.
    if (metaballs->object_capacity < 1)
        return;
    MeshObject* object = &metaballs->objects[0];
    View* view = &show.main_view;
    // Done once: the object starts with no vertices or faces before the first meshing. The field
    // of view is also set on this first call alone.
    if (!memory.mesher_ready) {
        memory.mesher_ready = true;
        object->first_vertex = object->vertex_count = 0;
        object->first_face = object->face_count = 0;
        metaball_init(show.metaball_mesher, GRID_CELL);
        view_set_fov(view, 100.0f);
    }
    cube_place_balls(memory.balls, metaballs, cue.t, cue.progress);

    // Culling, light and fog stay as the part before left them.
    fill_buffer32(show.forms, show.depth_frame, 0, sizeof show.depth_frame);
    view_set_target(view, cue.frame, show.depth_frame, FRAME_ROW_BYTES);
    const Vec3 eye{-15.0f, -22.5f, -15.0f}, centre{0.0f, 0.0f, 0.0f};
    mat_look_at(&eye, &centre, -0.2f, &view->camera_matrix);

    // The mesh is new each frame, so the bounds are computed after it. The balls are placed in
    // world coordinates already, hence the identity matrix.
    metaball_mesh(show.metaball_mesher, memory.balls, CUBE_BALLS, object, SURFACE_LEVEL);
    object_compute_bounds(object);
    mat_identity(&object->world_matrix);

    view_clear(view);
    Scene* room = &show.cube_room;
    scene_animate(room, cue.t);
    // The spin is the whole angle for this time, 2 at t = 3, not a step added to the last frame's,
    // so it goes onto matrices taken afresh from the nodes. It turns the room alone.
    scene_copy_node_matrices(room);
    Matrix4 spin;
    mat_euler(&spin, 0.0f, 2.0f * cue.t / 3.0f, 0.0f);
    scene_premultiply(room, &spin);
    scene_transform(room, view);
    // Room and balls both enter the view before the sort, so that one chained draw handles them
    // together.
    object_transform(object, view);
    object_env_map_uvs(object);
    view_sort(view, 1);
    view_draw_chained(view, show.raster);
    view_clear(view);
}
