// The mirror pass on small hand-built scenes: a cube over a floor mirror
// shows its underside in the reflection (drawn with reversed culling), a
// mirror out of sight draws no reflection, and the dance floor's facing
// test leaves the reflection out when it fails.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "../engine/render_scenes.h"
#include "../engine/scene_fixture.h"
#include "../engine/frame_png.h"
#include "../raster/raster_fixture.h"
#include "engine/animate.h"
#include "engine/motion.h"
#include "engine/render.h"
#include "engine/view.h"
#include "parts/dancefloor.h"
#include "parts/mirror.h"

namespace {

const uint32_t GREEN = rgb(40, 220, 40);
const uint32_t RED = rgb(230, 30, 30);
const uint32_t BLUE = rgb(40, 60, 230);

// Gives a scene one still camera at `eye` looking at `at`.
void add_camera(Scene* s, int key, Vec3 eye, Vec3 at, float roll)
{
    s->camera_count = 1;
    Camera& cam = s->cameras[0];
    set_keys(&cam.node, key, -1);
    set_keys(&cam.target_node, key + 1, -1);
    cam.node.has_position = 1;
    cam.node.position = make_vector_track({{0, eye}});
    cam.node.has_fov = 1;
    cam.node.fov = make_scalar_track({{0, 60}});
    cam.node.has_roll = 1;
    cam.node.roll = make_scalar_track({{0, roll}});
    cam.target_node.has_position = 1;
    cam.target_node.position = make_vector_track({{0, at}});
}

// A cube whose top is green, underside red and sides blue, floating 2
// units over a floor mirror at y = 0 (the top face of a thin slab), with a
// motion that plays nothing and the mirror's corners.
struct MirrorRig {
    SceneHolder dancer;
    SceneHolder mirror_scene;
    std::vector<uint32_t> green = solid_texture(32, GREEN);
    std::vector<uint32_t> red = solid_texture(32, RED);
    std::vector<uint32_t> blue = solid_texture(32, BLUE);
    Target target{320, 240};
    View view{};
    MeshObject* cube = nullptr;
    MeshObject* mirror = nullptr;
    Motion motion;
    MirrorQuad quad{};

    // With `floor_in_dancer`, the slab belongs to the dancer's scene (the
    // dance floor); otherwise to a scene of its own (the box's mirror).
    MirrorRig(Vec3 eye, Vec3 at, bool floor_in_dancer = false, float mirror_x = 0, float roll = 0)
    {
        Scene* d = dancer.scene;
        scene_create(d, 64, 64, 2, 0, 1, 0);
        scene_add_material(d, "top");
        scene_add_material(d, "bottom");
        scene_add_material(d, "side");
        material_bind_texture(d, "top", green.data(), 512, 0, 4);
        material_bind_texture(d, "bottom", red.data(), 512, 0, 4);
        material_bind_texture(d, "side", blue.data(), 512, 0, 4);
        cube = add_box(d, "Dancer", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
        object_set_material(cube, scene_find_material(d, "side"));
        Face* faces = &d->faces[cube->first_face];
        faces[8].material = faces[9].material = scene_find_material(d, "top");
        faces[10].material = faces[11].material = scene_find_material(d, "bottom");

        Scene* m = floor_in_dancer ? d : mirror_scene.scene;
        if (!floor_in_dancer)
            scene_create(m, 64, 64, 1, 0, 0, 0);
        // An untextured slab: the reflection shows through it.
        mirror = add_box(m, "Box02", {mirror_x, -0.1f, 0}, {3, 0.1f, 3});
        add_camera(d, 10, eye, at, roll);
        EXPECT_EQ(scene_link_hierarchy(d), 1);
        if (!floor_in_dancer) {
            EXPECT_EQ(scene_link_hierarchy(m), 1);
        }
        mirror_quad_from_object(quad, mirror);

        view_create(&view, 3000, 320, 240);
        view_set_ambient(&view, 1, 1, 1);
        view_set_cull(&view, CULL_BACK);
        view_set_target(&view, target.view.pixels, target.view.depth_buffer, 1280);
    }
    ~MirrorRig() { std::free(view.face_list); }

    // The passes at keyframe 0 from the dancer scene's camera `camera`, with
    // this rig's rasterizer, motion and mirror quad.
    void mirror_pass(int camera)
    {
        mirror_dancer_pass(target.raster, motion, quad, dancer.scene, mirror_scene.scene, mirror,
                           &view, camera, 0);
    }
    int floor_pass(int camera)
    {
        return dancefloor_pass(target.raster, motion, quad, dancer.scene, mirror, &view, camera, 0);
    }

    std::array<int, 2> project(Vec3 p) const
    {
        Vec3 c;
        mat_transform_point(&p, &view.camera_matrix, &c);
        return {static_cast<int>(c.x * view.scale_x / c.z + view.centre_x),
                static_cast<int>(view.centre_y - c.y * view.scale_y / c.z)};
    }
    uint32_t at(Vec3 p)
    {
        const auto s = project(p);
        return target.pixel(s[0], s[1]);
    }
    int count(uint32_t colour)
    {
        int n = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                n += target.pixel(x, y) == colour;
        return n;
    }
};

TEST(MirrorPass, TheReflectionShowsTheCubesUnderside)
{
    MirrorRig rig({0, 4, -6}, {0, 0, 0});
    rig.mirror_pass(0);
    save_frame_png(rig.target.view.pixels, 320, 240, 320, "mirror_pass");
    EXPECT_TRUE(rig.target.guards_intact());
    // The real cube shows its top; its reflection under the floor shows the
    // underside, which the camera cannot see directly.
    EXPECT_EQ(rig.at({0, 2.5f, 0}), GREEN);
    EXPECT_EQ(rig.at({0, -1.5f, 0}), RED);
    EXPECT_GT(rig.count(RED), 200);
    // The camera's own planes are back.
    EXPECT_EQ(rig.view.plane_count, 5);
}

TEST(MirrorPass, TheReflectionIsCutToTheMirrorsOutline)
{
    // A mirror that begins at x = 0.2: only the part of the reflection seen
    // through it is drawn.
    MirrorRig rig({0, 4, -6}, {0, 0, 0}, false, 3.2f);
    rig.mirror_pass(0);
    EXPECT_TRUE(rig.target.guards_intact());
    EXPECT_EQ(rig.at({0.4f, -1.5f, 0}), RED);
    EXPECT_EQ(rig.at({-0.3f, -1.5f, 0}), 0u);
}

TEST(MirrorPass, AMirrorOutOfSightDrawsNoReflection)
{
    MirrorRig rig({0, 4, -6}, {0, 0, 0}, false, 60);
    rig.mirror_pass(0);
    EXPECT_TRUE(rig.target.guards_intact());
    EXPECT_EQ(rig.at({0, 2.5f, 0}), GREEN);
    EXPECT_EQ(rig.count(RED), 0);
    EXPECT_EQ(rig.at({0, -1.5f, 0}), 0u);
    // The portal itself refuses such a mirror and leaves the planes alone.
    Plane plane;
    Matrix4 reflection;
    mirror_place(rig.quad, rig.mirror, &rig.view, &plane, &reflection);
    EXPECT_EQ(mirror_portal(rig.quad, &rig.view), 0);
    EXPECT_EQ(rig.view.plane_count, 5);
}

TEST(MirrorPass, PortalPlanesPassThroughTheEyeAndTheMirror)
{
    MirrorRig rig({0, 4, -6}, {0, 0, 0});
    scene_animate(rig.dancer.scene, 0);
    view_from_camera(&rig.view, &rig.dancer->cameras[0]);
    scene_animate(rig.mirror_scene.scene, 0);
    scene_copy_node_matrices(rig.mirror_scene.scene);
    Plane plane;
    Matrix4 reflection;
    mirror_place(rig.quad, rig.mirror, &rig.view, &plane, &reflection);
    // The world plane is the slab's top; the reflection maps y to -y.
    EXPECT_NEAR(plane.ny * plane.d, 0.0f, 1e-6f);
    Vec3 p{1, 2, 3}, q;
    mat_transform_point(&p, &reflection, &q);
    EXPECT_NEAR(q.x, 1, 1e-5f);
    EXPECT_NEAR(q.y, -2, 1e-5f);
    EXPECT_NEAR(q.z, 3, 1e-5f);

    ASSERT_EQ(mirror_portal(rig.quad, &rig.view), 1);
    const int n = rig.view.plane_count - 1;
    EXPECT_GE(n, 3);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(rig.view.planes[i].d, 0.0f);
    // The middle of the slab's top in camera space lies inside every
    // portal plane; a point over the floor lies outside the mirror plane.
    const auto inside = [&](Vec3 world) {
        Vec3 c;
        mat_transform_point(&world, &rig.view.camera_matrix, &c);
        for (int i = 0; i <= n; ++i)
            if (c.x * rig.view.planes[i].nx + c.y * rig.view.planes[i].ny + c.z * rig.view.planes[i].nz <
                rig.view.planes[i].d - 1e-4f) {
                return false;
            }
        return true;
    };
    EXPECT_TRUE(inside({0, -0.5f, 0}));
    EXPECT_FALSE(inside({0, 0.5f, 0}));
}

TEST(DanceFloorPass, TheFloorMirrorsTheSceneItBelongsTo)
{
    MirrorRig rig({0, 4, -6}, {0, 0, 0}, true);
    EXPECT_EQ(rig.floor_pass(0), 1);
    save_frame_png(rig.target.view.pixels, 320, 240, 320, "dancefloor_pass");
    EXPECT_TRUE(rig.target.guards_intact());
    EXPECT_EQ(rig.at({0, 2.5f, 0}), GREEN);
    EXPECT_EQ(rig.at({0, -1.5f, 0}), RED);
}

TEST(DanceFloorPass, WhenTheFacingTestFailsNoReflectionIsDrawn)
{
    // Rolled upside down, the floor's normal turned into camera space points
    // against itself.
    MirrorRig rig({0, 4, -6}, {0, 0, 0}, true, 0, 180);
    EXPECT_EQ(rig.floor_pass(0), 0);
    EXPECT_TRUE(rig.target.guards_intact());
    EXPECT_EQ(rig.at({0, 2.5f, 0}), GREEN);
    EXPECT_EQ(rig.count(RED), 0);
}

TEST(MirrorPass, AMissingCameraDrawsNothing)
{
    MirrorRig rig({0, 4, -6}, {0, 0, 0});
    rig.mirror_pass(3);
    box_dancer_pass(rig.target.raster, rig.motion, rig.dancer.scene, &rig.view, -1, 0);
    EXPECT_EQ(rig.floor_pass(7), 0);
    EXPECT_EQ(rig.count(0), 320 * 240);
}

} // namespace
