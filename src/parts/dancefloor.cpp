// The dance floor: the hall's reflection in the floor through the mirror
// pass, then the floor over it, then the hall and the dancer.
#include "parts/dancefloor.h"

#include "engine/animate.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "fx2d/motion.h"
#include "parts/demo_assets.h"
#include "parts/mirror.h"

namespace {

bool floor_ready = false;
MeshObject* dance_floor = nullptr;

// object_transform for every object of the scene but `skip`.
void transform_all_but(Scene* scene, const MeshObject* skip, View* view)
{
    for (int i = 0; i < scene->object_count && i < scene->object_capacity; ++i)
        if (&scene->objects[i] != skip)
            object_transform(&scene->objects[i], view);
}

} // namespace

int fill_background(uint32_t* frame, float, float, float, float, int)
{
    for (int i = 0; i < FRAME_PIXELS; ++i)
        frame[i] = 0x000F373F;
    return 0;
}

int dancefloor_pass(Scene* scene, MeshObject* floor, View* view, int camera, float k)
{
    const Camera* cam = scene_camera(scene, camera);
    if (!cam)
        return 0;
    scene_animate(scene, k);
    view_from_camera(view, cam);
    scene_copy_node_matrices(scene);
    motion_apply(scene, k);

    Plane plane;
    Matrix4 reflection;
    mirror_place(floor, view, &plane, &reflection);
    // The floor's normal against itself turned into camera space.
    const Vec3 normal{plane.nx, plane.ny, plane.nz};
    Vec3 turned;
    mat_rotate_vector(&normal, &view->camera_matrix, &turned);
    int reflected = 0;
    if (vec3_dot(&normal, &turned) > 0.0f && mirror_portal(view)) {
        scene_premultiply(scene, &reflection);
        view_set_cull(view, CULL_FRONT);
        transform_all_but(scene, floor, view);
        view_draw(view);
        view_clear(view);
        view_set_cull(view, CULL_BACK);
        reflected = 1;
    }

    view_from_camera(view, cam);
    scene_copy_node_matrices(scene);
    motion_apply(scene, k);
    object_transform(floor, view);
    view_draw(view);
    view_clear(view);
    transform_all_but(scene, floor, view);
    view_draw(view);
    view_clear(view);
    return reflected;
}

int dancefloor_scene(uint32_t* frame, float t, float start, float, float, int param)
{
    motion_unbind();
    if (!floor_ready) {
        floor_ready = true;
        motion_load_required("3d\\motion05.vyn");
        dance_floor = scene_find_object(&dance_hall, "DanceFloor");
        if (dance_floor) {
            mirror_quad_from_object(dance_floor);
            if (Material* m = scene_find_material(&dance_hall, "mymat"))
                object_set_material(dance_floor, m);
        }
    }
    int camera = param;
    if (param == 2) {
        start -= 7.0f;
        camera = 0;
    }
    fill_buffer32(depth_frame, 0, FRAME_PIXELS * 4);
    view_set_cull(&main_view, CULL_BACK);
    view_set_target(&main_view, frame, depth_frame, 1280);
    if (dance_floor)
        dancefloor_pass(&dance_hall, dance_floor, &main_view, camera, (t - start) * 22.5f);
    return 0;
}
