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
#include "engine/motion.h"
#include "parts/show.h"
#include "raster/raster.h"

namespace {

// The corners of the box's top face, in outline order.
constexpr int QUAD_CORNERS[4] = {1, 0, 7, 6};

// A new parameter brings its motion file; 3.0 is the frame length unless
// the file says otherwise. Returns 1 when the parameter changed.
int select_motion(Show& show, int* last, int param)
{
    if (param == *last)
        return 0;
    Motion& motion = show.memory.motion;
    motion.frame_length = MOTION_DEFAULT_FRAME_LENGTH;
    switch (param) {
    case 0:
        motion_load(show, "3d\\motion03.vyn");
        break;
    case 1:
        motion_load(show, "3d\\motion04.vyn");
        motion.frame_length = 1.0f;
        break;
    case 2:
        motion_load(show, "3d\\motion05.vyn");
        break;
    default:
        break;
    }
    *last = param;
    return 1;
}

// The dancer animated by its keyframes and posed by the motion at time k,
// seen from the camera. 0 when the scene has no such camera.
int pose_dancer(Motion& motion, Scene* dancer, View* view, int camera, float k)
{
    const Camera* cam = scene_camera(dancer, camera);
    if (!cam)
        return 0;
    scene_animate(dancer, k);
    view_from_camera(view, cam);
    scene_copy_node_matrices(dancer);
    motion_apply(&motion, dancer, k);
    return 1;
}

// Depth, culling, light and target as both routines start.
void prepare_view(Show& show, uint32_t* frame)
{
    motion_unbind(&show.memory.motion);
    view_set_ambient(&show.main_view, 0.7f, 0.7f, 0.7f);
    view_set_fog(&show.main_view, 0);
    fill_buffer32(show.forms, show.depth_frame, 0, sizeof show.depth_frame);
    view_set_cull(&show.main_view, CULL_BACK);
    view_set_target(&show.main_view, frame, show.depth_frame, FRAME_ROW_BYTES);
}

} // namespace

void mirror_quad_from_object(MirrorQuad& quad, const MeshObject* object)
{
    for (int i = 0; i < 4; ++i)
        quad[i].position = object->bounds[QUAD_CORNERS[i]];
}

void mirror_place(MirrorQuad& quad, const MeshObject* object, const View* view, Plane* world_plane,
                  Matrix4* reflection)
{
    Vec3 world[4];
    for (int i = 0; i < 4; ++i)
        mat_transform_point(&quad[i].position, &object->world_matrix, &world[i]);
    plane_from_points(&world[0], &world[1], &world[2], world_plane);
    mat_mirror(world_plane, reflection);

    Matrix4 to_camera;
    mat_mul(&object->world_matrix, &view->camera_matrix, &to_camera);
    for (Vertex& v : quad)
        mat_transform_point(&v.position, &to_camera, &v.view_position);
}

int mirror_portal(MirrorQuad& quad, View* view)
{
    Vertex* corners[4] = {&quad[0], &quad[1], &quad[2], &quad[3]};
    Vertex* const* clipped;
    int n = clip_polygon(view, corners, 4, ~0u, &clipped);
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
    plane_from_points(&quad[0].view_position, &quad[1].view_position, &quad[2].view_position,
                      &view->planes[n]);
    view->plane_count = n + 1;
    return 1;
}

void box_dancer_pass(Rasterizer& raster, Motion& motion, Scene* dancer, View* view, int camera,
                     float k)
{
    if (!pose_dancer(motion, dancer, view, camera, k))
        return;
    scene_transform(dancer, view);
    view_sort(view, 1);
    view_draw_forward(view, raster);
    view_clear(view);
}

void mirror_dancer_pass(Rasterizer& raster, Motion& motion, MirrorQuad& quad, Scene* dancer,
                        Scene* mirror_scene, MeshObject* mirror, View* view, int camera, float k)
{
    if (!pose_dancer(motion, dancer, view, camera, k))
        return;
    scene_animate(mirror_scene, k);
    scene_copy_node_matrices(mirror_scene);

    Plane plane;
    Matrix4 reflection;
    mirror_place(quad, mirror, view, &plane, &reflection);
    if (mirror_portal(quad, view)) {
        // The reflection turns the winding round: cull the other side.
        scene_premultiply(dancer, &reflection);
        view_set_cull(view, CULL_FRONT);
        scene_transform(dancer, view);
        view_draw(view, raster);
        view_clear(view);
        view_set_cull(view, CULL_BACK);
    }

    // The camera's own planes again; the mirror over its reflection.
    view_from_camera(view, scene_camera(dancer, camera));
    object_transform(mirror, view);
    view_draw(view, raster);
    view_clear(view);

    scene_copy_node_matrices(dancer);
    motion_apply(&motion, dancer, k);
    scene_transform(dancer, view);
    view_sort(view, 1);
    view_draw_forward(view, raster);
    view_clear(view);
}

void box_dancer_scene(Show& show, const Cue& cue)
{
    select_motion(show, &show.memory.mirror.box_last_param, cue.param);
    prepare_view(show, cue.frame);
    box_dancer_pass(show.raster, show.memory.motion, &show.box_dancer, &show.main_view, cue.param,
                    (cue.t - cue.start) * KEYFRAME_RATE);
}

void mirror_dancer_scene(Show& show, const Cue& cue)
{
    MirrorMemory& memory = show.memory.mirror;
    MirrorQuad& quad = show.memory.mirror_quad;
    if (select_motion(show, &memory.mirror_last_param, cue.param)) {
        memory.mirror_object = scene_find_object(&show.mirror_room, "Box02");
        if (memory.mirror_object) {
            mirror_quad_from_object(quad, memory.mirror_object);
            if (Material* m = scene_find_material(&show.mirror_room, "mymat"))
                object_set_material(memory.mirror_object, m);
        }
    }
    prepare_view(show, cue.frame);
    const float k = (cue.t - cue.start) * KEYFRAME_RATE;
    if (memory.mirror_object)
        mirror_dancer_pass(show.raster, show.memory.motion, quad, &show.box_dancer,
                           &show.mirror_room, memory.mirror_object, &show.main_view, cue.param, k);
    else
        box_dancer_pass(show.raster, show.memory.motion, &show.box_dancer, &show.main_view,
                        cue.param, k);
}
