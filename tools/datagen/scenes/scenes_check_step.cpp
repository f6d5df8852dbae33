// The check of the scene files through the program's own loaders: what each
// scene must hold, cameras and their fields of view, triangle budgets along
// every flown camera, and the silhouette warm-up showing only the dancer.
// It also draws the key moment of every scene into contact/scenes.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "datagen/output.h"
#include "datagen/registry.h"
#include "datagen/scenes/engine_draw.h"
#include "datagen/scenes/engine_scene.h"
#include "datagen/scenes/scenes_contact.h"
#include "datagen/scenes/scenes.h"
#include "datagen/scenes/show_data.h"
#include "engine/animate.h"
#include "engine/clipper.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/motion.h"
#include "engine/data_path.h"
#include "loaders/picture.h"
#include "loaders/visibility.h"
#include "shell/frame_capture.h"

namespace {
// Gathers failures instead of stopping at the first, so one run can print several problems;
// check() succeeds when the count is still zero.
struct Report {
    int problems = 0;
    int most_listed = 0;    // the largest face list along any flight
    void listed(int n) { most_listed = std::max(most_listed, n); }
    void fail(const std::string& what)
    {
        std::printf("datagen: scenes: %s\n", what.c_str());
        ++problems;
    }
};

// Each missing name counts as a problem of its own, so the output lists every gap in the file.
void expect_objects(Report& r, Scene* s, const char* file, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (!scene_find_object(s, n))
            r.fail(std::string(file) + " lacks the object " + n);
}

void expect_materials(Report& r, Scene* s, const char* file, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (!scene_find_material(s, n))
            r.fail(std::string(file) + " lacks the material " + n);
}

// `cameras` and `segment` are minimums; a scene may hold more. The field of view is then tested
// for each camera in the file, not just for the required number.
void expect_cameras(Report& r, Scene* s, const char* file, int cameras, int segment)
{
    if (s->camera_count < cameras)
        r.fail(std::string(file) + " has too few cameras");
    if (s->kf_end < segment)
        r.fail(std::string(file) + "'s segment ends too early");
    for (int f = 0; f < s->kf_end; ++f) {
        // The tracks are evaluated first, because the test below reads the field of view as it
        // stands at this frame.
        scene_animate(s, static_cast<float>(f));
        for (int c = 0; c < s->camera_count; ++c)
            if (!(s->cameras[c].node.has_fov && s->cameras[c].node.fov.value > 0)) {
                r.fail(std::string(file) + ": camera " + std::to_string(c) + " has no field of view at frame " + std::to_string(f));
                // Stops at the first camera without a field of view; otherwise one bad track could
                // print a line for each frame of the segment.
                return;
            }
    }
}

const char* const DANCER_PARTS[] = {"Head", "Neck", "Chest", "Hip", "ArmUpper_L", "ArmLower_L", "Hand_L", "ArmUpper_R",
                                    "ArmLower_R", "Hand_R", "LegUpper_L", "LegLower_L", "Fot_L", "LegUpper_R",
                                    "LegLower_R", "Fot_R"};

void expect_dancer(Report& r, Scene* s, const char* file)
{
    // The budget is for the whole figure: the faces of the parts that were found are summed, and
    // exactly 1200 still passes.
    int triangles = 0;
    for (const char* n : DANCER_PARTS) {
        MeshObject* o = scene_find_object(s, n);
        if (!o)
            r.fail(std::string(file) + " lacks " + n);
        else
            triangles += o->face_count;
    }
    if (triangles > 1200)
        r.fail(std::string(file) + ": the dancer has more than 1200 triangles");
}

// One flown use of a dancer scene: a camera over a range of keyframe times
// with a motion on its own clock.
struct Flight {
    ShowScene scene;
    const char* motion;
    float frame_length;
    int camera;
    float from, to;        // keyframe frames
    // Motion time is origin + frame * rate. With origin 5562 and rate 0.5, keyframe frame 225
    // plays motion time 5674.5.
    float motion_rate;     // motion time per keyframe frame
    float motion_origin;
};

// Replays one flight without drawing: each frame is posed, transformed into the view's face list,
// measured and cleared. The caller's EngineFrame is reused between flights, which works because
// each frame leaves the view cleared.
void check_flight(Report& r, EngineScene* es, const Flight& f, EngineFrame* frame)
{
    Scene* s = es->scene();
    MotionClip clip;
    motion_read(&clip, f.motion);
    Motion motion;
    motion_select(&motion, &clip);
    motion.frame_length = f.frame_length;
    // `to` is included, so a flight from 86 to 146 checks 61 whole frames.
    for (float k = f.from; k <= f.to; k += 1) {
        scene_animate(s, k);
        view_from_camera(frame->view(), &s->cameras[f.camera]);
        // The node matrices go in first and the motion is applied on top, since the dancer's pose
        // has to be what scene_transform finds.
        scene_copy_node_matrices(s);
        motion_apply(&motion, s, f.motion_origin + k * f.motion_rate);
        scene_transform(s, frame->view());
        // The count must be taken before view_clear at the end of the loop. It feeds the maximum
        // over all flights as well as the limit, where 2500 itself is still allowed.
        r.listed(frame->view()->face_count);
        if (frame->view()->face_count > 2500)
            r.fail(std::string(f.motion) + " with camera " + std::to_string(f.camera) + " lists " +
                   std::to_string(frame->view()->face_count) + " triangles at frame " + std::to_string(static_cast<int>(k)));
        view_clear(frame->view());
    }
}

// The set-up's warm-up: camera 0 of the catwalk over frames 0-199, all faces
// flat black without a depth test, the first motion; the masks must be the
// same as the dancer's alone.
void check_warm_up(Report& r)
{
    std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::Catwalk, false);
    if (!es)
        return r.fail("the catwalk scene cannot be read");
    Scene* s = es->scene();
    Material* def = scene_find_material(s, "ovik_defmat");
    material_set_texture(def, nullptr, -1, 0, 1);
    MotionClip clip;
    motion_read(&clip, "3d\\motion01.vyn");
    Motion motion;
    motion_select(&motion, &clip);
    // Two frames are drawn from the same pose and camera: `all` takes every object, `alone` just
    // the dancer's parts.
    EngineFrame all, alone;
    for (EngineFrame* f : {&all, &alone})
        view_set_cull(f->view(), CULL_BACK);
    int empty = 0;
    for (int j = 0; j < 200; ++j) {
        // The scene is posed once per step, outside the loop over the two frames, so a difference
        // between them cannot come from the pose.
        scene_animate(s, static_cast<float>(j));
        scene_copy_node_matrices(s);
        motion_apply(&motion, s, static_cast<float>(j));
        for (EngineFrame* f : {&all, &alone}) {
            // White background against black faces turns each picture into a mask, where a pixel
            // of 0 is covered.
            f->clear(0xFFFFFFFF);
            view_from_camera(f->view(), &s->cameras[0]);
            // This filter is the one difference between the two frames. If another object covers a
            // pixel that the dancer leaves white, the comparison below finds it.
            for (int i = 0; i < s->object_count; ++i)
                if (f == &all || es->is_dancer(&s->objects[i]))
                    object_transform(&s->objects[i], f->view());
            view_draw(f->view(), f->raster());
            view_clear(f->view());
        }
        if (all.frame() != alone.frame())
            r.fail("warm-up frame " + std::to_string(j) + " shows more than the dancer");
        // Equal masks would also result from two blank pictures, so the dancer's own coverage is
        // measured too. The limit of 400 is about half a percent of the 76800 pixels in a 320 x
        // 240 frame.
        int covered = 0;
        for (uint32_t p : alone.frame())
            covered += p == 0;
        if (covered < 400)
            ++empty;
    }
    // Thinly covered frames are reported once as a total, unlike the mismatches, which are
    // reported frame by frame.
    if (empty)
        r.fail(std::to_string(empty) + " warm-up frames hardly show the dancer");
}

// Flies the city's listed cameras with just the objects their visibility files name, so the
// triangle counts are those of the culled city and not of the whole scene.
void check_city(Report& r, const ShowData& data)
{
    std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::City, false);
    if (!es)
        return r.fail("the city scene cannot be read");
    Scene* s = es->scene();
    expect_cameras(r, s, "3d2\\scene3.3ds", 5, 370);
    for (const char* m : CITY_MATERIALS)
        if (!scene_find_material(s, m))
            r.fail(std::string("the city lacks the material ") + m);
    // A light counts when its node has both a position and a colour; each true condition adds 1 to
    // the sum.
    int lights = 0;
    for (int i = 0; i < s->light_count; ++i)
        lights += s->lights[i].node.has_position && s->lights[i].node.has_colour;
    if (lights < 2)
        r.fail("the city has fewer than two animated lights");
    EngineFrame frame;
    // One row per visibility file, each with two frame ranges whose end is excluded. {0, 0} fills
    // an unused place: its loop does not run and its length test cannot fail.
    const int ranges[3][2][2] = {{{0, 46}, {160, 369}}, {{0, 160}, {0, 0}}, {{0, 83}, {0, 0}}};
    for (int i = 0; i < 3; ++i) {
        static VisibilityList list;
        // The same static list serves all three files, so it is zeroed before each load to keep
        // the last file's count and pointers out of the next one.
        std::memset(&list, 0, sizeof list);
        if (!load_visibility_list(&list, VISIBILITY_FILES[i].path)) {
            r.fail(std::string(VISIBILITY_FILES[i].path) + " cannot be read");
            continue;
        }
        for (const auto& range : ranges[i]) {
            // Record d serves the times from d up to d + 1. A range ending at 369 has its last
            // step at 368.5, which needs record 368, hence at least 369 records.
            if (list.record_count < range[1])
                r.fail(std::string(VISIBILITY_FILES[i].path) + " is shorter than its flight");
            // Half-frame steps test each record twice, at its whole frame and halfway to the next,
            // because one list has to serve both.
            for (float t = static_cast<float>(range[0]); t < range[1]; t += 0.5f) {
                scene_animate(s, t);
                view_from_camera(frame.view(), &s->cameras[VISIBILITY_FILES[i].camera]);
                view_set_fog(frame.view(), 1);
                // The far distance is set after the camera, and both before any object is
                // transformed, so the faces are listed under the city's own limits.
                view_set_far(frame.view(), 300.0f, CITY_FAR);
                scene_update_lights(s, frame.view());
                scene_copy_node_matrices(s);
                const int d = static_cast<int>(std::floor(t));
                // A list that is too short was reported above; this test keeps the loop from
                // reading past its records.
                if (d < list.record_count) {
                    for (int k = 0; k < list.records[d].count; ++k) {
                        int index = list.records[d].indices[k];
                        // An index outside the scene is reported and skipped, as it would
                        // otherwise address memory beyond the object array.
                        if (index < 0 || index >= s->object_count)
                            r.fail("a visibility list names an object the city lacks");
                        else
                            object_transform(&s->objects[index], frame.view());
                    }
                }
                r.listed(frame.view()->face_count);
                if (frame.view()->face_count > 2500)
                    r.fail("city camera " + std::to_string(VISIBILITY_FILES[i].camera) + " lists " +
                           std::to_string(frame.view()->face_count) + " triangles at frame " + std::to_string(t));
                view_clear(frame.view());
            }
        }
        // The index arrays belong to this list once loaded and are released with free. That has to
        // wait until both ranges have been flown, since they share the records.
        for (int k = 0; k < list.record_count; ++k)
            std::free(list.records[k].indices);
    }
    (void)data;
}

// A scene that cannot be loaded in the blocks below ends the check at once, while wrong contents
// are collected in the report. Each scene lives in a block of its own and is released before the
// next one loads.
bool check(const GeneratorContext& context)
{
    Report r;
    ShowData data = build_show_data();
    EngineFrame frame;
    {
        std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::Catwalk, false);
        if (!es)
            return false;
        Scene* s = es->scene();
        expect_dancer(r, s, "3d\\catwalk.3ds");
        expect_materials(r, s, "3d\\catwalk.3ds", {"Cat_Side", "Gold", "Pole", "Rope", "Cat_Floor", "Mik", "face", "hair",
                                                   "black", "skin", "ArmGlove", "ChestFront", "ChestBack", "HipFront", "HipBack"});
        expect_cameras(r, s, "3d\\catwalk.3ds", 7, 400);
        // The values run: scene, motion file, frame length, camera, first and last frame, motion
        // rate, motion origin. The fifth entry flies camera 3 over frames 0 to 378, which plays
        // motion times 2227 to 2605.
        const Flight flights[] = {
            {ShowScene::Catwalk, "3d\\motion01.vyn", 3, 0, 0, 315, 1, 0},
            {ShowScene::Catwalk, "3d\\motion01.vyn", 3, 2, 86, 146, 1, 0},
            {ShowScene::Catwalk, "3d\\motion01.vyn", 3, 1, 218, 270, 1, 0},
            {ShowScene::Catwalk, "3d\\motion02.vyn", 1, 4, 0, 187, 1, 315},
            {ShowScene::Catwalk, "3d\\motion02.vyn", 1, 3, 0, 378, 1, 2227},
            {ShowScene::Catwalk, "3d\\motion02.vyn", 1, 5, 0, 45, 1, 614},
            {ShowScene::Catwalk, "3d\\motion02.vyn", 1, 6, 0, 225, 0.5f, 5562},
        };
        for (const Flight& f : flights)
            check_flight(r, es.get(), f, &frame);
    }
    {
        std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::Box, false);
        if (!es)
            return false;
        expect_dancer(r, es->scene(), "3d\\box.3ds");
        expect_cameras(r, es->scene(), "3d\\box.3ds", 3, 330);
        check_flight(r, es.get(), {ShowScene::Box, "3d\\motion03.vyn", 3, 0, 0, 67, 1, 0}, &frame);
        check_flight(r, es.get(), {ShowScene::Box, "3d\\motion04.vyn", 1, 1, 0, 202, 1, 0}, &frame);
        check_flight(r, es.get(), {ShowScene::Box, "3d\\motion05.vyn", 3, 2, 0, 324, 1, 0}, &frame);
    }
    {
        std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::Mirror, false);
        if (!es)
            return false;
        expect_objects(r, es->scene(), "3d\\amoebe.3ds", {"Box02"});
    }
    {
        std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::Hall, false);
        if (!es)
            return false;
        expect_dancer(r, es->scene(), "3d3\\test.3ds");
        expect_objects(r, es->scene(), "3d3\\test.3ds", {"DanceFloor"});
        expect_materials(r, es->scene(), "3d3\\test.3ds", {"gradient", "floor", "step", "dancefloor", "stone"});
        expect_cameras(r, es->scene(), "3d3\\test.3ds", 2, 340);
        check_flight(r, es.get(), {ShowScene::Hall, "3d\\motion05.vyn", 3, 0, 0, 315, 1, 0}, &frame);
        check_flight(r, es.get(), {ShowScene::Hall, "3d\\motion05.vyn", 3, 1, 0, 337, 1, 0}, &frame);
    }
    {
        std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::Dings, false);
        if (!es)
            return false;
        Scene* s = es->scene();
        // The object count is tested first, so objects[0] is not read in an empty scene.
        if (s->object_count < 1 || s->objects[0].face_count >= 1500 || s->light_count < 2)
            r.fail("3d\\dings.3ds needs one object under 1500 triangles and two lights");
    }
    {
        std::unique_ptr<EngineScene> es = EngineScene::load(ShowScene::Cube, false);
        if (!es)
            return false;
        expect_materials(r, es->scene(), "3d\\cube2.3ds", {"MATERIAL #1"});
        if (es->scene()->light_count < 2)
            r.fail("3d\\cube2.3ds needs two lights");
    }
    check_city(r, data);
    check_warm_up(r);
    // The stills decode through the program's picture loader at 320 x 240.
    for (const char* still : {"gfx\\kdouble.jpg", "gfx\\kblue.jpg", "gfx\\ktopb.jpg", "gfx\\kfaceb.jpg", "gfx\\kfacef.jpg",
                              "gfx\\kshy1.jpg", "gfx\\kshy2.jpg", "gfx\\3da.jpg"}) {
        // A missing file is reported as missing and skipped, so it does not also appear as a
        // picture of the wrong size.
        if (!std::filesystem::exists(data_path(still))) {
            r.fail(std::string(still) + " is missing");
            continue;
        }
        const PictureSize size = load_picture_size(still);
        if (size.width != 320 || size.height != 240)
            r.fail(std::string(still) + " is not 320 x 240");
    }
    std::printf("datagen: scenes: at most %d triangles listed in a view along the flights\n", r.most_listed);
    // The sheet is drawn even when problems were found, so there are pictures to look at alongside
    // the messages.
    if (!write_scene_contact(context))
        r.fail("contact/scenes.png cannot be written");
    // The variable's value is the directory for the larger preview sheets. Unset or empty means
    // they are not drawn.
    const char* preview = std::getenv("CORVANE_SCENES_PREVIEW");
    if (preview && *preview && !write_moment_sheets(preview))
        r.fail("the scene previews cannot be written");
    return r.problems == 0;
}

const Step check_step("scenes-engine", 41, true, &check);
} // namespace
