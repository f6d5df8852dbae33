// The dance floor: the hall's reflection in the floor through the mirror
// pass, then the floor over it, then the hall and the dancer.
#include "parts/dancefloor.h"

#include "engine/animate.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/motion.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "parts/show.h"

namespace {

// The dark teal the hall stands in.
constexpr uint32_t BACKGROUND = 0x000F373F;

// object_transform for every object of the scene but `skip`.
void transform_all_but(Scene* scene, const MeshObject* skip, View* view)
{
    // `skip` is matched by address, so it must point into this scene's own object array; a copy of
    // the object would not be left out.
    for (int i = 0; i < scene->object_count && i < scene->object_capacity; ++i)
        if (&scene->objects[i] != skip)
            object_transform(&scene->objects[i], view);
}

} // namespace

void fill_background(Show&, const Cue& cue)
{
    for (int i = 0; i < FRAME_PIXELS; ++i)
        cue.frame[i] = BACKGROUND;
}

int dancefloor_pass(Rasterizer& raster, Motion& motion, MirrorQuad& quad, Scene* scene,
                    MeshObject* floor, View* view, int camera, float k)
{
    const Camera* cam = scene_camera(scene, camera);
    if (!cam)
        return 0;
    scene_animate(scene, k);
    // The view must be set before mirror_place and the facing test, which both read it.
    view_from_camera(view, cam);
    scene_copy_node_matrices(scene);
    motion_apply(&motion, scene, k);

    Plane plane;
    Matrix4 reflection;
    mirror_place(quad, floor, view, &plane, &reflection);
    // The floor's normal against itself turned into camera space.
    const Vec3 normal{plane.nx, plane.ny, plane.nz};
    Vec3 turned;
    mat_rotate_vector(&normal, &view->camera_matrix, &turned);
    int reflected = 0;
    // The portal is tried only when the floor faces the camera. If either test fails, the mirror
    // pass is skipped and the hall is still drawn directly.
    if (vec3_dot(&normal, &turned) > 0.0f && mirror_portal(quad, view)) {
        scene_premultiply(scene, &reflection);
        // A reflection reverses the winding of the triangles, so the opposite faces are culled
        // until the mirror pass ends.
        view_set_cull(view, CULL_FRONT);
        // The floor is the mirror itself and is left out of its own reflection.
        transform_all_but(scene, floor, view);
        view_draw(view, raster);
        view_clear(view);
        view_set_cull(view, CULL_BACK);
        reflected = 1;
    }

    // Sets up camera, matrices and pose again, because the mirror pass changed the view and
    // multiplied the reflection into the scene; without this the direct view would be drawn
    // mirrored.
    view_from_camera(view, cam);
    scene_copy_node_matrices(scene);
    motion_apply(&motion, scene, k);
    // Drawn and cleared on its own, so the floor goes over the reflection before the rest of the
    // hall.
    object_transform(floor, view);
    view_draw(view, raster);
    view_clear(view);
    transform_all_but(scene, floor, view);
    view_draw(view, raster);
    view_clear(view);
    return reflected;
}

void dancefloor_scene(Show& show, const Cue& cue)
{
    DanceFloorMemory& memory = show.memory.dancefloor;
    MirrorQuad& quad = show.memory.mirror_quad;
    motion_unbind(&show.memory.motion);
    if (!memory.floor_ready) {
        // Set before the search, so the search happens once. If the floor is not found the pointer
        // stays null and later calls draw no hall. When found, the pointer is kept between calls,
        // so the hall's objects must not move in memory.
        memory.floor_ready = true;
        motion_load(show, "3d\\motion05.vyn");
        memory.dance_floor = scene_find_object(&show.dance_hall, "DanceFloor");
        if (memory.dance_floor) {
            mirror_quad_from_object(quad, memory.dance_floor);
            if (Material* m = scene_find_material(&show.dance_hall, "mymat"))
                object_set_material(memory.dance_floor, m);
        }
    }
    float start = cue.start;
    int camera = cue.param;
    if (cue.param == 2) {
        // Moving the start back adds 7 s: with a cue start of 20, t = 21 plays camera 0 at 8 s.
        start -= 7.0f;
        camera = 0;
    }
    fill_buffer32(show.forms, show.depth_frame, 0, sizeof show.depth_frame);
    view_set_cull(&show.main_view, CULL_BACK);
    view_set_target(&show.main_view, cue.frame, show.depth_frame, FRAME_ROW_BYTES);
    if (memory.dance_floor)
        dancefloor_pass(show.raster, show.memory.motion, quad, &show.dance_hall, memory.dance_floor,
                        &show.main_view, camera, (cue.t - start) * KEYFRAME_RATE);
}
