// A small scene drawn from its animated camera through the whole pipeline:
// a quartered floor and two lit boxes, checked for coverage, depth order and
// texture orientation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../raster/raster_fixture.h"
#include "engine/animate.h"
#include "engine/render.h"
#include "engine/view.h"
#include "raster/mode_word.h"
#include "frame_png.h"
#include "render_scenes.h"
#include "scene_fixture.h"

namespace {

struct ShowScene {
    SceneHolder scene;
    std::vector<uint32_t> floor_tex = quartered_texture();
    std::vector<uint32_t> near_tex = solid_texture(64, rgb(230, 70, 50));
    std::vector<uint32_t> far_tex = solid_texture(64, rgb(50, 110, 230));
    MeshObject *floor, *near_box, *far_box;

    ShowScene()
    {
        Scene* s = scene.scene;
        scene_create(s, 64, 64, 3, 1, 1, 0);
        scene_add_material(s, "floor");
        scene_add_material(s, "near");
        scene_add_material(s, "far");
        material_bind_texture(s, "floor", floor_tex.data(), 768, 0, 1);
        material_bind_texture(s, "near", near_tex.data(), 770, 0, 3);
        material_bind_texture(s, "far", far_tex.data(), 770, 0, 3);

        floor = add_object(s, "floor", {{-4, -1, 0}, {4, -1, 0}, {4, -1, 8}, {-4, -1, 8}},
                           {{0, 255}, {255, 255}, {255, 0}, {0, 0}}, {{0, 1, 2}, {0, 2, 3}});
        near_box = add_box(s, "near", {-0.6f, -0.4f, 1.5f}, {0.5f, 0.5f, 0.5f});
        far_box = add_box(s, "far", {0.2f, 0.0f, 5.0f}, {1.2f, 1.0f, 1.0f});
        object_set_material(floor, scene_find_material(s, "floor"));
        object_set_material(near_box, scene_find_material(s, "near"));
        object_set_material(far_box, scene_find_material(s, "far"));

        // Camera sliding sideways over 20 frames, looking at the middle.
        s->camera_count = 1;
        Camera& cam = s->cameras[0];
        set_keys(&cam.node, 4, -1);
        set_keys(&cam.target_node, 5, -1);
        cam.node.has_position = 1;
        cam.node.position = make_vector_track({{0, {0, 2, -6}}, {20, {3, 2.5f, -5}}});
        cam.node.has_fov = 1;
        cam.node.fov = make_scalar_track({{0, 60}});
        cam.node.has_roll = 1;
        cam.node.roll = make_scalar_track({{0, 0}});
        cam.target_node.has_position = 1;
        cam.target_node.position = make_vector_track({{0, {0, -0.5f, 3}}});

        s->light_count = 1;
        Light& light = s->lights[0];
        set_keys(&light.node, 6, -1);
        set_keys(&light.target_node, 7, -1);
        light.node.has_position = 1;
        light.node.position = make_vector_track({{0, {-3, 5, -4}}});
        light.node.has_colour = 1;
        light.node.colour = make_vector_track({{0, {0.8f, 0.8f, 0.8f}}});
        s->kf_end = 20;
        EXPECT_EQ(scene_link_hierarchy(s), 1);
    }
};

struct Frame {
    Target target{320, 240, 0};
    View view{};
    Frame()
    {
        view_create(&view, 3000, 320, 240);
        view_set_target(&view, target.view.pixels, target.view.depth_buffer, 1280);
        view_set_ambient(&view, 0.3f, 0.3f, 0.3f);
        view_set_cull(&view, CULL_BACK);
    }
    ~Frame() { std::free(view.face_list); }

    // One frame as a demo part draws it.
    void draw(ShowScene& show, float t, bool forward, bool sort = true)
    {
        Scene* s = show.scene.scene;
        target.clear(rgb(0, 0, 0), 0);
        scene_animate(s, t);
        view_from_camera(&view, &s->cameras[0]);
        scene_copy_node_matrices(s);
        scene_update_lights(s, &view);
        scene_transform(s, &view);
        view_sort(&view, sort ? 1 : 0);
        if (forward)
            view_draw_forward(&view, target.raster);
        else
            view_draw(&view, target.raster);
        view_clear(&view);
    }

    // Screen position of a world point under the current camera.
    std::array<int, 2> project(Vec3 p)
    {
        Vec3 c;
        mat_transform_point(&p, &view.camera_matrix, &c);
        return {static_cast<int>(c.x * view.scale_x / c.z + view.centre_x),
                static_cast<int>(view.centre_y - c.y * view.scale_y / c.z)};
    }
};

bool reddish(uint32_t p)
{
    return ((p >> 16) & 0xFF) > 2 * (p & 0xFF) && ((p >> 16) & 0xFF) > 40;
}
bool bluish(uint32_t p)
{
    return (p & 0xFF) > 2 * ((p >> 16) & 0xFF) && (p & 0xFF) > 40;
}

TEST(RenderScene, CoverageDepthOrderAndTextureOrientation)
{
    ShowScene show;
    for (bool forward : {false, true})
        for (bool sort : {true, false}) {
            Frame f;
            f.draw(show, 0, forward, sort);
            EXPECT_TRUE(f.target.guards_intact());

            // The near box's centre covers part of the far box; the near one
            // shows whatever the drawing order.
            const auto n = f.project({-0.6f, -0.4f, 1.0f});
            EXPECT_TRUE(reddish(f.target.pixel(n[0], n[1]))) << forward << sort << std::hex << " "
                                                              << f.target.pixel(n[0], n[1]);
            const auto far = f.project({1.0f, 0.5f, 4.0f});
            EXPECT_TRUE(bluish(f.target.pixel(far[0], far[1]))) << std::hex << f.target.pixel(far[0], far[1]);

            // The floor shows its quarters the right way round: red far left,
            // green far right, blue near left, yellow near right.
            const auto fl = f.project({-3.2f, -1, 7.2f}), fr = f.project({3.2f, -1, 7.2f});
            const auto nl = f.project({-1.5f, -1, 0.6f}), nr = f.project({3.0f, -1, 0.6f});
            EXPECT_EQ(f.target.pixel(fl[0], fl[1]), 0xE04030u);
            EXPECT_EQ(f.target.pixel(fr[0], fr[1]), 0x40C040u);
            EXPECT_EQ(f.target.pixel(nl[0], nl[1]), 0x4060E0u);
            EXPECT_EQ(f.target.pixel(nr[0], nr[1]), 0xE0D040u);

            // Above the horizon of the floor nothing is drawn.
            EXPECT_EQ(f.target.pixel(5, 5), 0u);
            EXPECT_EQ(f.target.pixel(315, 5), 0u);
            if (!forward && sort)
                save_frame_png(f.target.view.pixels, 320, 240, 320, "scene_t0");
        }

    // The far box alone shows blue where the near box covered it.
    Frame f;
    for (Vec3& b : show.near_box->bounds)
        b = {0, 0, -100};
    f.draw(show, 0, false);
    const auto n = f.project({-0.6f, -0.4f, 1.0f});
    EXPECT_TRUE(bluish(f.target.pixel(n[0], n[1]))) << std::hex << f.target.pixel(n[0], n[1]);
}

TEST(RenderScene, AnimatedCameraFrames)
{
    ShowScene show;
    for (int t : {5, 10, 15}) {
        Frame f;
        f.draw(show, static_cast<float>(t), false);
        EXPECT_TRUE(f.target.guards_intact());
        int drawn = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                drawn += f.target.pixel(x, y) != 0;
        EXPECT_GT(drawn, 20000) << t;
        const std::string name = "scene_t" + std::to_string(t);
        save_frame_png(f.target.view.pixels, 320, 240, 320, name.c_str());
    }
}

// Every fill the show uses, one box each over the quartered floor, for a
// person to look at; the drawing stays on the target.
TEST(RenderScene, EveryFill)
{
    ShowScene show;
    Scene* s = show.scene.scene;
    const int32_t modes[] = {512, 514, 516, 544, 768, 770, 864, 1792, 0x110, 96, 32, MODE_FLAT};
    std::vector<uint32_t> box_tex = quartered_texture();
    Frame f;
    for (int32_t mode : modes) {
        // The near box takes each fill in turn; the floor and the far box
        // stay as they are.
        Material* m = scene_find_material(s, "near");
        material_set_texture(m, box_tex.data(), mode, 0, 1);
        m->opacity = 0.7f;
        f.draw(show, 10, true);
        EXPECT_TRUE(f.target.guards_intact()) << mode;
        char name[32];
        std::snprintf(name, sizeof name, "fill_%d", mode);
        save_frame_png(f.target.view.pixels, 320, 240, 320, name);
    }
}

} // namespace
