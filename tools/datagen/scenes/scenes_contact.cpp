// The key moment of every scene drawn with the program's pipeline the way
// the show's parts draw it (the mirror and floor reflections included),
// written as contact/scenes.png in the output directory for looking at.
#include "datagen/scenes/scenes_contact.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "datagen/output.h"
#include "datagen/scenes/engine_draw.h"
#include "datagen/scenes/show_data.h"
#include "engine/animate.h"
#include "engine/data_path.h"
#include "loaders/picture.h"
#include "engine/clipper.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "fx2d/motion.h"
#include "loaders/visibility.h"
#include "shell/frame_capture.h"

namespace {
// The reflection through a mirror object's top face, drawn through the
// portal its outline makes on the screen; objects other than `skip`.
void reflection(EngineFrame* f, Scene* scene, MeshObject* mirror, const MeshObject* skip)
{
    View* view = f->view();
    const int corner_order[4] = {1, 0, 7, 6};
    Vec3 world[4];
    Vertex quad[4] = {};
    Matrix4 mv;
    mat_mul(&mirror->world_matrix, &view->camera_matrix, &mv);
    for (int i = 0; i < 4; ++i) {
        mat_transform_point(&mirror->bounds[corner_order[i]], &mirror->world_matrix, &world[i]);
        mat_transform_point(&mirror->bounds[corner_order[i]], &mv, &quad[i].view_position);
    }
    Plane plane;
    plane_from_points(&world[0], &world[1], &world[2], &plane);
    Matrix4 reflect;
    mat_mirror(&plane, &reflect);
    Vertex* polygon[4] = {&quad[0], &quad[1], &quad[2], &quad[3]};
    Vertex* const* clipped = nullptr;
    const int n = clip_polygon(view, polygon, 4, CLIP_ALL, &clipped);
    if (n < 3)
        return;
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i)
        points.push_back(clipped[i]->view_position);
    const Vec3 eye{0, 0, 0};
    for (int i = 0; i < n; ++i)
        plane_from_points(&eye, &points[i], &points[(i + 1) % n], &view->planes[i]);
    plane_from_points(&quad[0].view_position, &quad[1].view_position, &quad[2].view_position, &view->planes[n]);
    view->plane_count = n + 1;
    scene_premultiply(scene, &reflect);
    view_set_cull(view, CULL_FRONT);
    for (int i = 0; i < scene->object_count; ++i)
        if (&scene->objects[i] != skip)
            object_transform(&scene->objects[i], view);
    view_draw(view);
    view_clear(view);
    view_set_cull(view, CULL_BACK);
}

void pose_motion(Scene* s, const char* file, float frame_length, float m)
{
    motion_load(file);
    motion_frame_length = frame_length;
    motion_unbind();
    motion_apply(s, m);
}

void tile_into(std::vector<uint32_t>& sheet, int sheet_w, const EngineFrame& f, int x0, int y0)
{
    for (int y = 0; y < 240; ++y)
        std::memcpy(&sheet[static_cast<size_t>(y0 + y) * sheet_w + x0], &f.frame()[static_cast<size_t>(y) * 320], 320 * 4);
}
} // namespace

bool write_scene_contact(const GeneratorContext& context)
{
    const int cols = 4, rows = 2, w = cols * 320;
    std::vector<uint32_t> sheet(static_cast<size_t>(w) * rows * 240, 0);
    EngineFrame f;
    int tile = 0;
    auto next = [&] { tile_into(sheet, w, f, (tile % cols) * 320, (tile / cols) * 240); ++tile; };

    // The catwalk: the walk from camera 2, and the dance from camera 4.
    if (auto es = EngineScene::load(ShowScene::Catwalk, true)) {
        Scene* s = es->scene();
        const float k[2] = {120, 90};
        const int cam[2] = {2, 4};
        for (int i = 0; i < 2; ++i) {
            f.clear(0);
            f.clear_depth();
            view_set_cull(f.view(), CULL_BACK);
            scene_animate(s, k[i]);
            view_from_camera(f.view(), &s->cameras[cam[i]]);
            scene_copy_node_matrices(s);
            if (i == 0)
                pose_motion(s, "3d\\motion01.vyn", 3.0f, k[i]);
            else
                pose_motion(s, "3d\\motion02.vyn", 1.0f, 315 + k[i]);
            draw_scene(es.get(), &f);
            next();
        }
    }
    // The box with its mirror from camera 2.
    {
        auto box = EngineScene::load(ShowScene::Box, true);
        auto mirror = EngineScene::load(ShowScene::Mirror, true);
        if (box && mirror) {
            Scene* s = box->scene();
            MeshObject* glass = scene_find_object(mirror->scene(), "Box02");
            object_set_material(glass, scene_find_material(mirror->scene(), "mymat"));
            const float k = 160;
            f.clear_depth();
            view_set_ambient(f.view(), 0.7f, 0.7f, 0.7f);
            view_set_cull(f.view(), CULL_BACK);
            scene_animate(s, k);
            view_from_camera(f.view(), &s->cameras[2]);
            scene_copy_node_matrices(s);
            pose_motion(s, "3d\\motion05.vyn", 3.0f, k);
            scene_animate(mirror->scene(), k);
            scene_copy_node_matrices(mirror->scene());
            reflection(&f, s, glass, nullptr);
            view_from_camera(f.view(), &s->cameras[2]);
            object_transform(glass, f.view());
            view_draw(f.view());
            view_clear(f.view());
            scene_copy_node_matrices(s);
            motion_apply(s, k);
            scene_transform(s, f.view());
            view_sort(f.view(), 1);
            view_draw_forward(f.view());
            view_clear(f.view());
            next();
        }
    }
    // The dance hall with the floor's reflection, from camera 1.
    if (auto hall = EngineScene::load(ShowScene::Hall, true)) {
        Scene* s = hall->scene();
        MeshObject* floor = scene_find_object(s, "DanceFloor");
        object_set_material(floor, scene_find_material(s, "mymat"));
        const float k = 120;
        f.clear(0x000F373F);
        f.clear_depth();
        view_set_cull(f.view(), CULL_BACK);
        scene_animate(s, k);
        view_from_camera(f.view(), &s->cameras[1]);
        scene_copy_node_matrices(s);
        pose_motion(s, "3d\\motion05.vyn", 3.0f, k);
        reflection(&f, s, floor, floor);
        view_from_camera(f.view(), &s->cameras[1]);
        scene_copy_node_matrices(s);
        motion_apply(s, k);
        object_transform(floor, f.view());
        view_draw(f.view());
        view_clear(f.view());
        for (int i = 0; i < s->object_count; ++i)
            if (&s->objects[i] != floor)
                object_transform(&s->objects[i], f.view());
        view_draw(f.view());
        view_clear(f.view());
        next();
    }
    // The city from camera 0 in the fast flight, with its visibility list.
    if (auto city = EngineScene::load(ShowScene::City, true)) {
        Scene* s = city->scene();
        static VisibilityList list;
        std::memset(&list, 0, sizeof list);
        load_visibility_list(&list, "gfx\\meg0.iff");
        const float t = 262.0f;
        f.clear(0);
        f.clear_depth();
        view_set_ambient(f.view(), 0.125f, 0.125f, 0.125f);
        view_set_cull(f.view(), CULL_BACK);
        scene_animate(s, t);
        view_from_camera(f.view(), &s->cameras[0]);
        view_set_fog(f.view(), 1);
        view_set_far(f.view(), 300.0f, CITY_FAR);
        scene_update_lights(s, f.view());
        scene_copy_node_matrices(s);
        const int d = static_cast<int>(t);
        for (int k = 0; k < list.records[d].count; ++k)
            object_transform(&s->objects[list.records[d].indices[k]], f.view());
        view_draw(f.view());
        view_clear(f.view());
        view_set_fog(f.view(), 0);
        for (int k = 0; k < list.record_count; ++k)
            std::free(list.records[k].indices);
        next();
    }
    // The knot, environment-mapped, and the cube room seen from inside.
    if (auto dings = EngineScene::load(ShowScene::Dings, true)) {
        Scene* s = dings->scene();
        f.clear(0x00101830);
        f.clear_depth();
        view_set_cull(f.view(), CULL_BACK);
        view_set_fov(f.view(), 100);
        mat_identity(&f.view()->camera_matrix);
        f.view()->camera_matrix[14] = 150;
        MeshObject* knot = &s->objects[0];
        mat_euler(&knot->world_matrix, 0.5f, 1.0f, 0.3f);
        object_transform(knot, f.view());
        object_env_map_uvs(knot);
        view_sort(f.view(), 1);
        view_draw_forward(f.view());
        view_clear(f.view());
        next();
    }
    if (auto cube = EngineScene::load(ShowScene::Cube, true)) {
        Scene* s = cube->scene();
        f.clear(0);
        f.clear_depth();
        view_set_cull(f.view(), CULL_BACK);
        view_set_fov(f.view(), 100);
        Vec3 eye{-15, -22.5f, -15}, target{0, 0, 0};
        mat_look_at(&eye, &target, -0.2f, &f.view()->camera_matrix);
        scene_animate(s, 10);
        scene_copy_node_matrices(s);
        Matrix4 spin;
        mat_euler(&spin, 0, 0.7f, 0);
        scene_premultiply(s, &spin);
        scene_transform(s, f.view());
        view_sort(f.view(), 1);
        view_draw_chained(f.view());
        view_clear(f.view());
        next();
    }
    // The closing picture, as the stills step wrote it.
    if (std::filesystem::exists(data_path("gfx\\3da.jpg"))) {
        load_picture("gfx\\3da.jpg", nullptr);
        if (picture_width == 320 && picture_height == 240) {
            load_picture("gfx\\3da.jpg", f.pixels());
            next();
        }
    }
    motion_load("3d\\motion01.vyn");
    motion_frame_length = 3.0f;
    std::string path = output_path(context, "contact\\scenes.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<unsigned char> rgb(sheet.size() * 3);
    for (size_t i = 0; i < sheet.size(); ++i) {
        rgb[i * 3] = static_cast<unsigned char>(sheet[i] >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(sheet[i] >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(sheet[i]);
    }
    std::string error;
    return write_png_rgb(path, rgb.data(), w, rows * 240, &error);
}
