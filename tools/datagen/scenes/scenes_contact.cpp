// The key moment of every scene drawn with the program's pipeline the way
// the show's parts draw it (the mirror and floor reflections included),
// written as contact/scenes.png in the output directory for looking at.
#include "datagen/scenes/scenes_contact.h"

#include <algorithm>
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
#include "engine/motion.h"
#include "loaders/visibility.h"
#include "shell/frame_capture.h"

namespace {
// The reflection through a mirror object's top face, drawn through the
// portal its outline makes on the screen; objects other than `skip`.
void reflection(EngineFrame* f, Scene* scene, MeshObject* mirror, const MeshObject* skip)
{
    // Leaves the view with the portal's planes and the scene with mirrored matrices. The caller
    // has to set the camera again, copy the node matrices and reapply the motion before drawing
    // the scene itself.
    View* view = f->view();
    // The bounds' corners are taken in an order that runs round the face. The same order fixes
    // which way the planes built from them point.
    const int corner_order[4] = {1, 0, 7, 6};
    Vec3 world[4];
    Vertex quad[4] = {};
    Matrix4 mv;
    mat_mul(&mirror->world_matrix, &view->camera_matrix, &mv);
    // Each corner is needed twice: in world space for the mirror plane, and in camera space for
    // the outline on the screen.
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
    // The outline is first cut to the ordinary view. Fewer than three corners left means the
    // mirror is out of sight, and returning here leaves view and scene untouched.
    const int n = clip_polygon(view, polygon, 4, CLIP_ALL, &clipped);
    if (n < 3)
        return;
    // The positions are copied out before the loop below overwrites the view's planes, which the
    // clipping has just used.
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i)
        points.push_back(clipped[i]->view_position);
    const Vec3 eye{0, 0, 0};
    // Each side plane passes through the eye, which is the origin in camera space, and one edge of
    // the outline. The modulo closes the ring: with five corners, edge 4 runs from point 4 back to
    // point 0.
    for (int i = 0; i < n; ++i)
        plane_from_points(&eye, &points[i], &points[(i + 1) % n], &view->planes[i]);
    // One more plane, at index n behind the n side planes, lies in the mirror surface itself, so
    // mirrored geometry is cut there too. It uses the unclipped corners, which span the same
    // plane.
    plane_from_points(&quad[0].view_position, &quad[1].view_position, &quad[2].view_position, &view->planes[n]);
    view->plane_count = n + 1;
    scene_premultiply(scene, &reflect);
    // Mirroring reverses the winding of every triangle, so the other side has to be culled while
    // the reflection is drawn. The usual setting comes back at the end.
    view_set_cull(view, CULL_FRONT);
    for (int i = 0; i < scene->object_count; ++i)
        if (&scene->objects[i] != skip)
            object_transform(&scene->objects[i], view);
    view_draw(view, f->raster());
    view_clear(view);
    view_set_cull(view, CULL_BACK);
}


// x0 and y0 are in pixels and the sheet must have room for a full 320 x 240 tile there. Rows are
// copied one at a time because a sheet row is longer than a frame row.
void tile_into(std::vector<uint32_t>& sheet, int sheet_w, const EngineFrame& f, int x0, int y0)
{
    for (int y = 0; y < 240; ++y)
        std::memcpy(&sheet[static_cast<size_t>(y0 + y) * sheet_w + x0], &f.frame()[static_cast<size_t>(y) * 320], 320 * 4);
}

bool save_sheet(const std::string& path, const std::vector<uint32_t>& sheet, int w, int h)
{
    // The directory is made first, since the sheet may be the first file written there.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    return write_frame_png(path, sheet.data(), w, h, &error);
}

// The motion the show plays with each camera of a dancer scene, and the
// motion time at a keyframe frame of that camera's use.
struct Dance {
    const char* file;
    float frame_length;
    // Motion time is origin + frame * rate.
    float origin, rate;
};

// Catwalk camera 6 falls to the default: frame 220 gives 5562 + 110 = 5672. Box cameras other than
// 0 and 1 take the last line, which is also what the mirror moment with camera 2 gets.
Dance dance_for(ShowScene scene, int camera)
{
    if (scene == ShowScene::Catwalk) {
        switch (camera) {
        case 0: case 1: case 2: return {"3d\\motion01.vyn", 3.0f, 0, 1};
        case 3: return {"3d\\motion02.vyn", 1.0f, 2227.5f, 1};
        case 4: return {"3d\\motion02.vyn", 1.0f, 315, 1};
        case 5: return {"3d\\motion02.vyn", 1.0f, 614.25f, 1};
        default: return {"3d\\motion02.vyn", 1.0f, 5562, 0.5f};
        }
    }
    if (scene == ShowScene::Box && camera == 0)
        return {"3d\\motion03.vyn", 3.0f, 0, 1};
    if (scene == ShowScene::Box && camera == 1)
        return {"3d\\motion04.vyn", 1.0f, 0, 1};
    return {"3d\\motion05.vyn", 3.0f, 0, 1};
}
} // namespace

struct MomentRenderer::Lists {
    VisibilityList list[3];
    bool loaded = false;
};

// The parentheses zero the whole struct, so the record counts and pointers start at 0 before
// anything is loaded.
MomentRenderer::MomentRenderer() : lists_(new Lists()) {}

// The index arrays inside the records are owned here and released with free; before the first city
// moment there are none.
MomentRenderer::~MomentRenderer()
{
    if (lists_->loaded)
        for (VisibilityList& l : lists_->list)
            for (int k = 0; k < l.record_count; ++k)
                std::free(l.records[k].indices);
}

// Each clip is read from its file once and kept in clips_ under its name. The selection stays in
// motion_, which lets draw() restore a pose later with motion_apply alone.
void MomentRenderer::pose_motion(Scene* s, const char* file, float frame_length, float m)
{
    MotionClip& clip = clips_[file];
    if (!clip.read)
        motion_read(&clip, file);
    motion_select(&motion_, &clip);
    motion_.frame_length = frame_length;
    motion_apply(&motion_, s, m);
}

// Loads a scene at its first use and keeps it for later moments. The renderer stays the owner; a
// failed load returns null, which callers test, and is tried again at the next call.
EngineScene* MomentRenderer::get(ShowScene which)
{
    std::unique_ptr<EngineScene>& s = scenes_[static_cast<int>(which)];
    if (!s)
        s = EngineScene::load(which, true);
    return s.get();
}

// One frame and view serve many moments in turn, so depth, culling and fog are reset here and no
// moment depends on the one drawn before it.
bool MomentRenderer::draw(const Moment& m, EngineFrame* f)
{
    View* view = f->view();
    f->clear_depth();
    view_set_cull(view, CULL_BACK);
    view_set_fog(view, 0);
    switch (m.scene) {
    case ShowScene::Catwalk: {
        EngineScene* es = get(ShowScene::Catwalk);
        if (!es)
            return false;
        Scene* s = es->scene();
        Dance d = dance_for(m.scene, m.camera);
        f->clear(0);
        view_set_ambient(view, 0.25f, 0.25f, 0.25f);
        scene_animate(s, m.frame);
        view_from_camera(view, &s->cameras[m.camera]);
        // The node matrices place the whole set and the motion then poses the dancer on top of
        // them, so this order has to stay.
        scene_copy_node_matrices(s);
        pose_motion(s, d.file, d.frame_length, d.origin + m.frame * d.rate);
        draw_scene(es, f);
        return true;
    }
    case ShowScene::Box:
    case ShowScene::Mirror: {
        EngineScene* es = get(ShowScene::Box);
        // A mirror moment needs two scenes: the box with its dancer and cameras, and a second one
        // that supplies just the glass.
        EngineScene* mirror = m.scene == ShowScene::Mirror ? get(ShowScene::Mirror) : nullptr;
        if (!es || (m.scene == ShowScene::Mirror && !mirror))
            return false;
        Scene* s = es->scene();
        Dance d = dance_for(ShowScene::Box, m.camera);
        view_set_ambient(view, 0.7f, 0.7f, 0.7f);
        scene_animate(s, m.frame);
        view_from_camera(view, &s->cameras[m.camera]);
        scene_copy_node_matrices(s);
        // Kept in a variable because the same pose is applied again after the reflection has
        // changed the matrices.
        const float motion_time = d.origin + m.frame * d.rate;
        pose_motion(s, d.file, d.frame_length, motion_time);
        if (mirror) {
            MeshObject* glass = scene_find_object(mirror->scene(), "Box02");
            object_set_material(glass, scene_find_material(mirror->scene(), "mymat"));
            // The glass must have its world matrix before reflection() runs, as the mirror plane
            // and the portal are computed from it.
            scene_animate(mirror->scene(), m.frame);
            scene_copy_node_matrices(mirror->scene());
            // Nothing is skipped here, since the glass belongs to the other scene and cannot turn
            // up among the objects reflected.
            reflection(f, s, glass, nullptr);
            // The camera is set again because the reflection has replaced the view's clip planes
            // with its portal. The glass is then drawn over the mirrored picture.
            view_from_camera(view, &s->cameras[m.camera]);
            object_transform(glass, view);
            view_draw(view, f->raster());
            view_clear(view);
            // Undoes the mirroring: the node matrices are copied afresh and the pose applied
            // again, so the real scene below is drawn the right way round.
            scene_copy_node_matrices(s);
            motion_apply(&motion_, s, motion_time);
        }
        scene_transform(s, view);
        view_sort(view, 1);
        view_draw_forward(view, f->raster());
        view_clear(view);
        return true;
    }
    case ShowScene::Hall: {
        EngineScene* es = get(ShowScene::Hall);
        if (!es)
            return false;
        Scene* s = es->scene();
        MeshObject* floor = scene_find_object(s, "DanceFloor");
        object_set_material(floor, scene_find_material(s, "mymat"));
        f->clear(0x000F373F);
        view_set_ambient(view, 0.7f, 0.7f, 0.7f);
        scene_animate(s, m.frame);
        view_from_camera(view, &s->cameras[m.camera]);
        scene_copy_node_matrices(s);
        pose_motion(s, "3d\\motion05.vyn", 3.0f, m.frame);
        // The floor is both mirror and skipped object, because here it is part of the scene being
        // reflected.
        reflection(f, s, floor, floor);
        // Planes, matrices and pose are all restored before the floor is drawn, for the same
        // reasons as after the mirror in the box.
        view_from_camera(view, &s->cameras[m.camera]);
        scene_copy_node_matrices(s);
        motion_apply(&motion_, s, m.frame);
        object_transform(floor, view);
        view_draw(view, f->raster());
        view_clear(view);
        // The other objects form a second pass, drawn after the floor, so the order on the screen
        // is reflection, floor, then everything standing on it.
        for (int i = 0; i < s->object_count; ++i)
            if (&s->objects[i] != floor)
                object_transform(&s->objects[i], view);
        view_draw(view, f->raster());
        view_clear(view);
        return true;
    }
    case ShowScene::City: {
        EngineScene* es = get(ShowScene::City);
        if (!es)
            return false;
        // The three lists are read at the first city moment and kept. The flag is set whatever the
        // loads return, so the files are tried once per renderer.
        if (!lists_->loaded) {
            for (int i = 0; i < 3; ++i)
                load_visibility_list(&lists_->list[i], VISIBILITY_FILES[i].path);
            lists_->loaded = true;
        }
        // Stays null for a camera that has no visibility file, and the whole city is then drawn.
        const VisibilityList* list = nullptr;
        for (int i = 0; i < 3; ++i)
            if (VISIBILITY_FILES[i].camera == m.camera)
                list = &lists_->list[i];
        Scene* s = es->scene();
        f->clear(0);
        view_set_ambient(view, 0.125f, 0.125f, 0.125f);
        scene_animate(s, m.frame);
        view_from_camera(view, &s->cameras[m.camera]);
        view_set_fog(view, 1);
        view_set_far(view, 300.0f, CITY_FAR);
        scene_update_lights(s, view);
        scene_copy_node_matrices(s);
        // A record covers a whole frame, so 262.5 still uses record 262. Past the last record the
        // code also falls back to the whole city.
        const int d = static_cast<int>(std::floor(m.frame));
        if (list && d < list->record_count) {
            for (int k = 0; k < list->records[d].count; ++k)
                object_transform(&s->objects[list->records[d].indices[k]], view);
        } else {
            scene_transform(s, view);
        }
        view_draw(view, f->raster());
        view_clear(view);
        view_set_fog(view, 0);
        return true;
    }
    case ShowScene::Dings: {
        EngineScene* es = get(ShowScene::Dings);
        if (!es)
            return false;
        Scene* s = es->scene();
        // The knot's part turns it by its progress p (here the frame / 100).
        const float p = m.frame / 100.0f;
        f->clear(0x00101830);
        view_set_fov(view, 100);
        mat_identity(&view->camera_matrix);
        // With no camera of its own, the view is an identity matrix moved along z. At frame 30, p
        // is 0.3 and the distance 120 + 180 * 0.68, about 243; it starts at 120 and peaks at 300
        // when p is 0.625.
        view->camera_matrix[14] = 120 + 180 * std::sin(0.8f * 3.1415926535f * p);
        MeshObject* knot = &s->objects[0];
        // The knot's matrix is written directly, without node tracks. It has to be set before the
        // prepare and transform calls, and the environment coordinates follow them but come before
        // the drawing.
        mat_euler(&knot->world_matrix, 10 * p, 2 * p, p);
        object_prepare(knot);
        object_transform(knot, view);
        object_env_map_uvs(knot);
        view_sort(view, 1);
        view_draw_forward(view, f->raster());
        view_clear(view);
        return true;
    }
    case ShowScene::Cube: {
        EngineScene* es = get(ShowScene::Cube);
        if (!es)
            return false;
        Scene* s = es->scene();
        f->clear(0);
        view_set_fov(view, 100);
        // The eye stays fixed; the movement comes from the node tracks and the spin.
        Vec3 eye{-15, -22.5f, -15}, target{0, 0, 0};
        mat_look_at(&eye, &target, -0.2f, &view->camera_matrix);
        scene_animate(s, m.frame);
        scene_copy_node_matrices(s);
        Matrix4 spin;
        // The angle grows by two thirds per frame, about 6.67 at frame 10. The spin is applied
        // after the node copy, so it turns the scene as already placed.
        mat_euler(&spin, 0, 2 * m.frame / 3, 0);
        scene_premultiply(s, &spin);
        scene_transform(s, view);
        view_sort(view, 1);
        view_draw_chained(view, f->raster());
        view_clear(view);
        return true;
    }
    }
    return false;
}

// Seven moments and the closing still fill the 4 x 2 tiles of a 1280 x 480 sheet. A moment that
// cannot be drawn ends the work before anything is saved.
bool write_scene_contact(const GeneratorContext& context)
{
    const int cols = 4, rows = 2, w = cols * 320;
    std::vector<uint32_t> sheet(static_cast<size_t>(w) * rows * 240, 0);
    EngineFrame f;
    MomentRenderer renderer;
    // Each entry gives scene, camera and keyframe frame.
    const Moment moments[] = {{ShowScene::Catwalk, 2, 120}, {ShowScene::Catwalk, 4, 90}, {ShowScene::Mirror, 2, 160},
                              {ShowScene::Hall, 1, 120},    {ShowScene::City, 0, 262},   {ShowScene::Dings, 0, 30},
                              {ShowScene::Cube, 0, 10}};
    int tile = 0;
    for (const Moment& m : moments) {
        if (!renderer.draw(m, &f))
            return false;
        // Tiles fill row by row: tile 5 has column 1 and row 1, so it goes to pixel (320, 240).
        tile_into(sheet, w, f, (tile % cols) * 320, (tile / cols) * 240);
        ++tile;
    }
    // The closing picture, as the stills step wrote it.
    if (std::filesystem::exists(data_path("gfx\\3da.jpg"))) {
        const LoadedPicture still = load_picture("gfx\\3da.jpg");
        // The copy below fills the frame's own pixels, so a picture of another size must not reach
        // it. In that case, or without the file, the last tile stays 0.
        if (still.width == 320 && still.height == 240) {
            std::copy(still.pixels.begin(), still.pixels.end(), f.pixels());
            tile_into(sheet, w, f, (tile % cols) * 320, (tile / cols) * 240);
        }
    }
    return save_sheet(output_path(context, "contact\\scenes.png"), sheet, w, rows * 240);
}

// Writes one sheet per entry into `dir`, four tiles across. A single renderer draws them all, so
// scenes and clips are shared between sheets.
bool write_moment_sheets(const std::string& dir)
{
    struct Sheet {
        const char* name;
        ShowScene scene;
        // Pairs of camera and keyframe frame, drawn in the order listed.
        std::vector<std::pair<int, float>> shots;
    };
    const Sheet sheets[] = {
        {"engine_catwalk_walk", ShowScene::Catwalk, {{0, 0}, {0, 60}, {0, 120}, {0, 199}, {2, 90}, {2, 120}, {2, 145}, {0, 160},
                                                     {1, 220}, {1, 245}, {1, 269}, {0, 300}}},
        {"engine_walk_steps", ShowScene::Catwalk, {{2, 100}, {2, 101}, {2, 102}, {2, 103}, {2, 104}, {2, 105}, {2, 106}, {2, 107},
                                                   {2, 108}, {2, 109}, {2, 110}, {2, 111}}},
        {"engine_catwalk_dance", ShowScene::Catwalk, {{4, 0}, {4, 90}, {4, 180}, {3, 0}, {3, 120}, {3, 250}, {3, 370}, {5, 0},
                                                      {5, 44}, {6, 0}, {6, 110}, {6, 220}}},
        {"engine_box", ShowScene::Box, {{0, 0}, {0, 30}, {0, 60}, {1, 0}, {1, 50}, {1, 100}, {1, 150}, {1, 200}}},
        {"engine_mirror", ShowScene::Mirror, {{2, 0}, {2, 40}, {2, 80}, {2, 120}, {2, 160}, {2, 200}, {2, 260}, {2, 320}}},
        {"engine_hall", ShowScene::Hall, {{0, 0}, {0, 60}, {0, 120}, {0, 200}, {0, 300}, {1, 0}, {1, 100}, {1, 200}, {1, 300}}},
        {"engine_city", ShowScene::City, {{1, 0}, {1, 40}, {1, 80}, {1, 120}, {1, 159}, {0, 0}, {0, 45}, {0, 170}, {0, 220},
                                          {0, 270}, {0, 320}, {0, 368}, {4, 0}, {4, 30}, {4, 60}, {4, 82}}},
        {"engine_objects", ShowScene::Dings, {{0, 0}, {0, 5}, {0, 30}, {0, 60}, {0, 95}}},
    };
    EngineFrame f;
    MomentRenderer renderer;
    bool ok = true;
    for (const Sheet& s : sheets) {
        const int cols = 4;
        // Rounds up to whole rows: 12 shots give 3 rows, 9 also give 3, and 5 give 2. Tiles
        // without a shot keep the sheet's initial 0.
        const int rows = (static_cast<int>(s.shots.size()) + cols - 1) / cols;
        std::vector<uint32_t> sheet(static_cast<size_t>(cols) * 320 * rows * 240, 0);
        for (size_t i = 0; i < s.shots.size(); ++i) {
            if (!renderer.draw({s.scene, s.shots[i].first, s.shots[i].second}, &f))
                return false;
            tile_into(sheet, cols * 320, f, static_cast<int>(i % cols) * 320, static_cast<int>(i / cols) * 240);
        }
        // A failed save makes the result false and, through the short circuit, skips the later
        // saves; a moment that cannot be drawn returns at once instead.
        ok = ok && save_sheet(dir + "/" + s.name + ".png", sheet, cols * 320, rows * 240);
    }
    return ok;
}
