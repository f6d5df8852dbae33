// The box dancer, the mirror scene and the mirror pass: reflection first,
// through a portal of clip planes, then the mirror laid over it, then the
// real scene.
#include "parts/mirror.h"

#include <algorithm>

#include "engine/animate.h"
#include "engine/clipper.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "fx2d/motion.h"
#include "parts/demo_assets.h"

Vertex mirror_quad[4];

namespace {

// The corners of the box's top face, in outline order.
constexpr int QUAD_CORNERS[4] = {1, 0, 7, 6};

int box_last_param = -1;
int mirror_last_param = -1;
MeshObject* mirror_object = nullptr;

// A new parameter brings its motion file; 3.0 is the frame length unless
// the file says otherwise. Returns 1 when the parameter changed.
int select_motion(int* last, int param)
{
    if (param == *last)
        return 0;
    motion_frame_length = 3.0f;
    switch (param) {
    case 0:
        motion_load_required("3d\\motion03.vyn");
        break;
    case 1:
        motion_load_required("3d\\motion04.vyn");
        motion_frame_length = 1.0f;
        break;
    case 2:
        motion_load_required("3d\\motion05.vyn");
        break;
    default:
        break;
    }
    *last = param;
    return 1;
}

// The dancer animated by its keyframes and posed by the motion at time k,
// seen from the camera. 0 when the scene has no such camera.
int pose_dancer(Scene* dancer, View* view, int camera, float k)
{
    const Camera* cam = scene_camera(dancer, camera);
    if (!cam)
        return 0;
    scene_animate(dancer, k);
    view_from_camera(view, cam);
    scene_copy_node_matrices(dancer);
    motion_apply(dancer, k);
    return 1;
}

// Depth, culling, light and target as both routines start.
void prepare_view(uint32_t* frame)
{
    motion_unbind();
    view_set_ambient(&main_view, 0.7f, 0.7f, 0.7f);
    view_set_fog(&main_view, 0);
    fill_buffer32(depth_frame, 0, FRAME_PIXELS * 4);
    view_set_cull(&main_view, CULL_BACK);
    view_set_target(&main_view, frame, depth_frame, 1280);
}

} // namespace

void mirror_quad_from_object(const MeshObject* object)
{
    for (int i = 0; i < 4; ++i)
        mirror_quad[i].position = object->bounds[QUAD_CORNERS[i]];
}

void mirror_place(const MeshObject* object, const View* view, Plane* world_plane,
                  Matrix4* reflection)
{
    Vec3 world[4];
    for (int i = 0; i < 4; ++i)
        mat_transform_point(&mirror_quad[i].position, &object->world_matrix, &world[i]);
    plane_from_points(&world[0], &world[1], &world[2], world_plane);
    mat_mirror(world_plane, reflection);

    Matrix4 to_camera;
    mat_mul(&object->world_matrix, &view->camera_matrix, &to_camera);
    for (Vertex& v : mirror_quad)
        mat_transform_point(&v.position, &to_camera, &v.view_position);
}

int mirror_portal(View* view)
{
    Vertex* quad[4] = {&mirror_quad[0], &mirror_quad[1], &mirror_quad[2], &mirror_quad[3]};
    Vertex* const* clipped;
    int n = clip_polygon(view, quad, 4, ~0u, &clipped);
    if (n < 3)
        return 0;
    // One plane per edge and the mirror plane must fit the view's planes.
    n = std::min(n, MAX_CLIP_PLANES - 1);
    Vec3 outline[MAX_CLIP_PLANES];
    for (int i = 0; i < n; ++i)
        outline[i] = clipped[i]->view_position;
    const Vec3 eye{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i)
        plane_from_points(&eye, &outline[i], &outline[(i + 1) % n], &view->planes[i]);
    plane_from_points(&mirror_quad[0].view_position, &mirror_quad[1].view_position,
                      &mirror_quad[2].view_position, &view->planes[n]);
    view->plane_count = n + 1;
    return 1;
}

void box_dancer_pass(Scene* dancer, View* view, int camera, float k)
{
    if (!pose_dancer(dancer, view, camera, k))
        return;
    scene_transform(dancer, view);
    view_sort(view, 1);
    view_draw_forward(view);
    view_clear(view);
}

void mirror_dancer_pass(Scene* dancer, Scene* mirror_scene, MeshObject* mirror, View* view,
                        int camera, float k)
{
    if (!pose_dancer(dancer, view, camera, k))
        return;
    scene_animate(mirror_scene, k);
    scene_copy_node_matrices(mirror_scene);

    Plane plane;
    Matrix4 reflection;
    mirror_place(mirror, view, &plane, &reflection);
    if (mirror_portal(view)) {
        // The reflection turns the winding round: cull the other side.
        scene_premultiply(dancer, &reflection);
        view_set_cull(view, CULL_FRONT);
        scene_transform(dancer, view);
        view_draw(view);
        view_clear(view);
        view_set_cull(view, CULL_BACK);
    }

    // The camera's own planes again; the mirror over its reflection.
    view_from_camera(view, scene_camera(dancer, camera));
    object_transform(mirror, view);
    view_draw(view);
    view_clear(view);

    scene_copy_node_matrices(dancer);
    motion_apply(dancer, k);
    scene_transform(dancer, view);
    view_sort(view, 1);
    view_draw_forward(view);
    view_clear(view);
}

int box_dancer_scene(uint32_t* frame, float t, float start, float, float, int param)
{
    select_motion(&box_last_param, param);
    prepare_view(frame);
    box_dancer_pass(&box_dancer, &main_view, param, (t - start) * 22.5f);
    return 0;
}

int mirror_dancer_scene(uint32_t* frame, float t, float start, float, float, int param)
{
    if (select_motion(&mirror_last_param, param)) {
        mirror_object = scene_find_object(&mirror_room, "Box02");
        if (mirror_object) {
            mirror_quad_from_object(mirror_object);
            if (Material* m = scene_find_material(&mirror_room, "mymat"))
                object_set_material(mirror_object, m);
        }
    }
    prepare_view(frame);
    const float k = (t - start) * 22.5f;
    if (mirror_object)
        mirror_dancer_pass(&box_dancer, &mirror_room, mirror_object, &main_view, param, k);
    else
        box_dancer_pass(&box_dancer, &main_view, param, k);
    return 0;
}
