// The generator steps of the scenes: every 3D Studio scene, the five motion
// files and the city's visibility lists; then the checks of what the show
// relies on in them. With CORVANE_SCENES_PREVIEW set to a directory, flat
// previews of every camera and motion are written there for looking at.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "datagen/output.h"
#include "datagen/registry.h"
#include "datagen/scenes/choreography.h"
#include "datagen/scenes/dancer.h"
#include "datagen/scenes/motion_writer.h"
#include "datagen/scenes/preview.h"
#include "datagen/scenes/rotation.h"
#include "datagen/scenes/scene_views.h"
#include "datagen/scenes/scenes.h"
#include "datagen/scenes/morph_writer.h"
#include "datagen/scenes/show_data.h"
#include "datagen/scenes/stills.h"
#include "datagen/scenes/visibility_writer.h"
#include "datagen/scenes/writer_3ds.h"
#include "engine/motion.h"

namespace {
// Hands back write_output's result unchanged, because generate relies on it to skip the remaining
// files after a failure.
bool write_scene(const GeneratorContext& context, const char* path, const SceneModel& model)
{
    return write_output(context, path, write_3ds(model));
}

// Renders one view into a preview tile.
void render_view(Preview* tile, const SceneModel& model, const SceneViews& views, const CameraState& view, float frame,
                 const std::vector<Matrix4>* dancer, bool hand_moved)
{
    tile->clear(0x101020);
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        const MeshSpec& mesh = model.meshes[i];
        int part = -1;
        // A mesh belongs to the dancer when its name equals an entry of PART_NAMES, and that
        // entry's index also selects its matrix in the pose. Scenery matches nothing and keeps
        // part at -1.
        for (int p = 0; p < PART_COUNT; ++p)
            if (mesh.name == PART_NAMES[p])
                part = p;
        // The pose replaces the scene's own keyframes for dancer parts only. Scenery, and the
        // whole scene when no pose is given, takes its matrix from the keyframes at this frame.
        Matrix4 world = (dancer && part >= 0) ? (*dancer)[part] : views.object_world(static_cast<int>(i), frame);
        // Only the right hand gets the start-up offset. The flag should be the one the SceneViews
        // was built with, as both callers do, so that the hand is treated alike in both.
        Vec3 offset = (part == HAND_R && hand_moved) ? HAND_R_STARTUP_MOVE : Vec3{0, 0, 0};
        tile->draw(model, mesh, &world, view.view, view.fov, offset);
    }
}

// Returns one matrix per part, indexed by part number, which is the layout render_view and
// preview_motion expect. The tracks must be in the same order and hold at least PART_COUNT
// entries.
std::vector<Matrix4> interpolate(const std::vector<MotionTrackSpec>& tracks, float motion_time, float frame_length)
{
    // As the program applies a motion: the engine's pose of each part's keys.
    std::vector<Matrix4> out(PART_COUNT);
    for (int part = 0; part < PART_COUNT; ++part) {
        MotionTrack track{};
        track.keys = tracks[part].keys;
        mat_identity(&out[part]);
        motion_pose(track, motion_time, frame_length, &out[part]);
    }
    return out;
}

// Draws each shot, a pair of camera number and keyframe frame, into its own tile. A null motion
// leaves the scene to its own keyframes, and then motion_time and frame_length are not used.
// Otherwise motion_time turns the shot's frame into the time at which the motion is posed.
void preview_sheet(const std::string& dir, const std::string& name, const SceneModel& model, bool hand_moved,
                   const std::vector<std::pair<int, float>>& shots, const std::vector<MotionTrackSpec>* motion,
                   const std::function<float(float)>& motion_time, float frame_length)
{
    SceneViews views(model, hand_moved);
    const int cols = 4, tw = 320, th = 240;
    // Rounds up so that a partly filled last row still gets space: 13 shots give (13 + 3) / 4 = 4
    // rows, with three tiles left in the background colour.
    int rows = (static_cast<int>(shots.size()) + cols - 1) / cols;
    Preview sheet(cols * tw, rows * th);
    sheet.clear(0);
    for (size_t s = 0; s < shots.size(); ++s) {
        Preview tile(tw, th);
        CameraState view = views.camera(shots[s].first, shots[s].second);
        std::vector<Matrix4> pose;
        if (motion)
            pose = interpolate(*motion, motion_time(shots[s].second), frame_length);
        // The pose must go in as null when there is no motion. A pointer to the empty vector would
        // count as a pose, and render_view would index past its end.
        render_view(&tile, model, views, view, shots[s].second, motion ? &pose : nullptr, hand_moved);
        sheet.paste(tile, static_cast<int>(s % cols) * tw, static_cast<int>(s / cols) * th);
    }
    sheet.save(dir + "/" + name + ".png");
}

// A motion seen from the front and the side at 16 moments.
void preview_motion(const std::string& dir, const std::string& name, const SceneModel& dancer_scene,
                    const std::vector<MotionTrackSpec>& tracks, float frame_length, bool follow)
{
    // Sixteen moments times two views make 32 tiles, which fill the 8 by 4 sheet exactly, with
    // front and side views next to each other.
    const int cols = 8, tw = 160, th = 200;
    Preview sheet(cols * tw, 4 * th);
    sheet.clear(0);
    SceneViews views(dancer_scene, true);
    // Keys bound intervals, so there is one interval fewer than keys: the walk's 121 keys at
    // length 3 span 360. The first track's key count stands for all parts, and it must not be
    // empty.
    const float span = (tracks[0].keys.size() - 1) * frame_length;
    for (int s = 0; s < 16; ++s) {
        // Dividing by 16 stops short of the end: over a span of 360 the moments run from 0 to
        // 337.5 in steps of 22.5. The last key, which closes the loop in the dances, is therefore
        // not shown as a second copy of the first.
        float m = span * s / 16.0f;
        std::vector<Matrix4> pose = interpolate(tracks, m, frame_length);
        // Elements 12 and 14 hold the hip's x and z translation. The height is fixed at 90 instead
        // of taken from the hip, so that the body's rise and fall stays visible in the tile.
        Vec3 centre{pose[HIP][12], 90, pose[HIP][14]};
        if (!follow)
            centre = {0, 90, 0};
        for (int side = 0; side < 2; ++side) {
            Preview tile(tw, th);
            tile.clear(0x101020);
            CameraState view;
            view.fov = 40;
            Vec3 eye = side == 0 ? v_add(centre, {0, 20, -420}) : v_add(centre, {420, 20, 0});
            mat_look_at(&eye, &centre, 0, &view.view);
            // A cross on the floor at height 0, to judge the feet against. With follow set it
            // travels with the hip, so it shows the floor's height but not the distance walked.
            tile.line({centre.x - 60, 0, centre.z}, {centre.x + 60, 0, centre.z}, view.view, 40, 0x406040);
            tile.line({centre.x, 0, centre.z - 60}, {centre.x, 0, centre.z + 60}, view.view, 40, 0x406040);
            for (size_t i = 0; i < dancer_scene.meshes.size(); ++i) {
                const MeshSpec& mesh = dancer_scene.meshes[i];
                for (int p = 0; p < PART_COUNT; ++p)
                    if (mesh.name == PART_NAMES[p])
                        tile.draw(dancer_scene, mesh, &pose[p], view.view, 40, p == HAND_R ? HAND_R_STARTUP_MOVE : Vec3{0, 0, 0});
            }
            // Moment 5 seen from the side is tile 5 * 2 + 1 = 11, which lands in column 3 of row
            // 1, at pixel (480, 200).
            int idx = s * 2 + side;
            sheet.paste(tile, (idx % cols) * tw, (idx / cols) * th);
        }
    }
    sheet.save(dir + "/motion_" + name + ".png");

    // Eight moments in close-up, seen from the front and a little aside.
    Preview close(4 * 320, 2 * 240);
    for (int s = 0; s < 8; ++s) {
        // The half key added here moves the samples off the sheet above. In the walk, moment 1 is
        // 45 + 1.5 = 46.5, midway between two keys, so the picture shows an interpolated pose and
        // not a stored one.
        float m = span * s / 8.0f + frame_length * 0.5f;
        std::vector<Matrix4> pose = interpolate(tracks, m, frame_length);
        // The close-up centres on the hip whatever follow says, since at this distance a dancer
        // who moves away from the origin could leave the tile.
        Vec3 centre{pose[HIP][12], 95, pose[HIP][14]};
        Preview tile(320, 240);
        tile.clear(0x101020);
        CameraState view;
        Vec3 eye = v_add(centre, {-150, 40, -260});
        mat_look_at(&eye, &centre, 0, &view.view);
        // Five floor lines in each direction, 40 units apart from -80 to 80 around the dancer.
        for (int g = -2; g <= 2; ++g) {
            tile.line({centre.x - 100, 0, centre.z + g * 40.0f}, {centre.x + 100, 0, centre.z + g * 40.0f}, view.view, 50, 0x304830);
            tile.line({centre.x + g * 40.0f, 0, centre.z - 100}, {centre.x + g * 40.0f, 0, centre.z + 100}, view.view, 50, 0x304830);
        }
        for (const MeshSpec& mesh : dancer_scene.meshes)
            for (int p = 0; p < PART_COUNT; ++p)
                if (mesh.name == PART_NAMES[p])
                    tile.draw(dancer_scene, mesh, &pose[p], view.view, 50, p == HAND_R ? HAND_R_STARTUP_MOVE : Vec3{0, 0, 0});
        close.paste(tile, (s % 4) * 320, (s / 4) * 240);
    }
    close.save(dir + "/motion_" + name + "_close.png");
}

// The stills' shots, the shy portraits with their morph grids drawn over.
void preview_stills(const std::string& dir, const ShowData& data)
{
    std::vector<StillShot> shots = still_shots();
    std::vector<MorphPoint> grids[2];
    shy_grids(&grids[0], &grids[1]);
    // Sized for the eight shots that still_shots returns, whose tiles cover it completely, so it
    // needs no clearing. A ninth shot would fall below the bottom edge unless a row is added.
    Preview sheet(4 * 320, 2 * 240);
    for (size_t s = 0; s < shots.size(); ++s) {
        const StillShot& shot = shots[s];
        const SceneModel& model = shot.scene == StillScene::Hall ? data.hall : shot.scene == StillScene::Box ? data.box : data.catwalk;
        // The hall is drawn with the right hand unmoved, the box and catwalk with it moved, as in
        // the calls to preview_sheet.
        bool moved = shot.scene != StillScene::Hall;
        Pose pose = solve_pose(shot.pose);
        std::vector<Matrix4> parts(PART_COUNT);
        for (int p = 0; p < PART_COUNT; ++p)
            parts[p] = part_matrix(pose, p);
        SceneViews views(model, moved);
        CameraState view;
        view.fov = shot.fov;
        mat_look_at(&shot.eye, &shot.target, 0, &view.view);
        Preview tile(320, 240);
        render_view(&tile, model, views, view, 0, &parts, moved);
        // Only the two shy portraits have a grid, in the order shy_grids fills them; -1 marks
        // every other still.
        int g = shot.picture == "gfx\\kshy1.jpg" ? 0 : shot.picture == "gfx\\kshy2.jpg" ? 1 : -1;
        if (g >= 0) {
            const auto& grid = grids[g];
            for (int r = 0; r < MORPH_ROWS; ++r)
                for (int c = 0; c < MORPH_COLUMNS; ++c) {
                    const MorphPoint& p = grid[r * MORPH_COLUMNS + c];
                    // Each point draws only the edges to its right and lower neighbours, so no
                    // edge is drawn twice. Without this test the last column would be joined to
                    // the first point of the next row. The grid is already in pixels of a 320 by
                    // 240 picture, the tile's size, so it needs no scaling.
                    if (c + 1 < MORPH_COLUMNS) {
                        const MorphPoint& q = grid[r * MORPH_COLUMNS + c + 1];
                        tile.line2d(p.x, p.y, q.x, q.y, 0x40FF40);
                    }
                    if (r + 1 < MORPH_ROWS) {
                        const MorphPoint& q = grid[(r + 1) * MORPH_COLUMNS + c];
                        tile.line2d(p.x, p.y, q.x, q.y, 0x40FF40);
                    }
                }
        }
        sheet.paste(tile, static_cast<int>(s % 4) * 320, static_cast<int>(s / 4) * 240);
    }
    sheet.save(dir + "/stills.png");
}

// Builds all the data in memory, writes the files, then draws the previews if they are asked for.
// The first failed write skips the remaining ones and returns false before any preview is drawn.
bool generate(const GeneratorContext& context)
{
    using clock = std::chrono::steady_clock;
    auto begin = clock::now();
    ShowData data = build_show_data();
    bool ok = true;
    ok = ok && write_scene(context, "3d\\catwalk.3ds", data.catwalk);
    ok = ok && write_scene(context, "3d\\box.3ds", data.box);
    ok = ok && write_scene(context, "3d\\amoebe.3ds", data.mirror);
    ok = ok && write_scene(context, "3d3\\test.3ds", data.hall);
    ok = ok && write_scene(context, "3d2\\scene3.3ds", data.city);
    ok = ok && write_scene(context, "3d\\dings.3ds", data.dings);
    ok = ok && write_scene(context, "3d\\cube2.3ds", data.cube);
    // The index pairs each motion with its path, so MOTION_FILES and the makers in build_show_data
    // must keep the same order.
    for (int i = 0; i < 5 && ok; ++i)
        ok = write_output(context, MOTION_FILES[i].path, write_motion(data.motions[i]));
    for (int i = 0; i < 3 && ok; ++i)
        ok = write_output(context, VISIBILITY_FILES[i].path, write_visibility(data.visibility[i]));
    std::vector<MorphPoint> grid_a, grid_b;
    // The first grid belongs to kshy1 and the second to kshy2; swapping them would reverse the two
    // ends of the morph.
    shy_grids(&grid_a, &grid_b);
    ok = ok && write_output(context, "data\\kshy.amf", write_morph(grid_a, grid_b));
    if (!ok)
        return false;

    const char* preview_dir = std::getenv("CORVANE_SCENES_PREVIEW");
    // An unset or empty variable means no previews. An existing directory is accepted, but
    // create_directories throws if it cannot make one.
    if (preview_dir && *preview_dir) {
        std::string dir = preview_dir;
        std::filesystem::create_directories(dir);
        auto walk_time = [](float frame) { return frame; };
        // The identity walk_time makes motion time equal the keyframe frame. The length 3 has to
        // agree with MOTION_FILES[0]: frame 25 is then 25 / 3, a third of the way from key 8 to
        // key 9.
        preview_sheet(dir, "catwalk_cam0_warmup", data.catwalk, true,
                      {{0, 0}, {0, 25}, {0, 50}, {0, 75}, {0, 100}, {0, 125}, {0, 150}, {0, 175}, {0, 199}, {0, 218}, {0, 280}, {0, 315}},
                      &data.motions[0], walk_time, 3.0f);
        preview_sheet(dir, "catwalk_cams_1_2", data.catwalk, true,
                      {{2, 87}, {2, 105}, {2, 125}, {2, 145}, {1, 218}, {1, 235}, {1, 250}, {1, 269}},
                      &data.motions[0], walk_time, 3.0f);
        // Cameras 3 to 6 with the dance at the origin (motion time on the show clock).
        preview_sheet(dir, "catwalk_cams_3_6", data.catwalk, true,
                      {{4, 0}, {4, 90}, {4, 186}, {3, 0}, {3, 60}, {3, 112}, {3, 250}, {3, 378}, {5, 0}, {5, 45},
                       {6, 0}, {6, 110}, {6, 225}},
                      &data.motions[1], [](float k) { return k * 1.7f; }, 1.0f);
        // One motion serves all three box cameras here, whereas check_show_data pairs cameras 0, 1
        // and 2 with motions 2, 3 and 4.
        preview_sheet(dir, "box_cams", data.box, true,
                      {{0, 0}, {0, 30}, {0, 67}, {1, 0}, {1, 50}, {1, 100}, {1, 150}, {1, 202}, {2, 0}, {2, 160}, {2, 324}},
                      &data.motions[3], walk_time, 1.0f);
        preview_sheet(dir, "hall_cams", data.hall, false,
                      {{0, 0}, {0, 80}, {0, 157}, {0, 240}, {0, 315}, {1, 0}, {1, 110}, {1, 220}, {1, 337}},
                      &data.motions[4], walk_time, 3.0f);
        preview_sheet(dir, "city_cam1", data.city, false,
                      {{1, 0}, {1, 20}, {1, 40}, {1, 60}, {1, 80}, {1, 100}, {1, 120}, {1, 159}}, nullptr, walk_time, 1);
        preview_sheet(dir, "city_cam0", data.city, false,
                      {{0, 0}, {0, 23}, {0, 45}, {0, 160}, {0, 190}, {0, 220}, {0, 250}, {0, 280}, {0, 310}, {0, 340}, {0, 368}},
                      nullptr, walk_time, 1);
        preview_sheet(dir, "city_cam4", data.city, false, {{4, 0}, {4, 20}, {4, 40}, {4, 60}, {4, 82}, {2, 0}, {3, 0}},
                      nullptr, walk_time, 1);
        preview_stills(dir, data);
        const char* names[5] = {"01_walk", "02_dance", "03_box", "04_fast", "05_long"};
        // These repeat the frame_length values of MOTION_FILES and must change with them, or the
        // previews run at the wrong pace. Only the walk is followed, because it travels along the
        // floor.
        const float lengths[5] = {3, 1, 3, 1, 3};
        for (int i = 0; i < 5; ++i)
            preview_motion(dir, names[i], data.box, data.motions[i], lengths[i], i == 0);
    }
    // The time includes the previews when they are drawn. The counts in the message are constants,
    // to be updated by hand when files are added.
    double seconds = std::chrono::duration<double>(clock::now() - begin).count();
    std::printf("datagen: scenes: %d scene files, 5 motions, 3 visibility lists in %.2f s\n", 7, seconds);
    return true;
}

// Builds the data afresh and examines those descriptions, not the files on disk. It prints every
// problem before failing, so one run shows them all.
bool check(const GeneratorContext&)
{
    ShowData data = build_show_data();
    std::vector<std::string> problems = check_show_data(data);
    for (const std::string& p : problems)
        std::printf("scenes: %s\n", p.c_str());
    return problems.empty();
}

// Nothing in this file calls generate or check directly; they are reached through the function
// pointers given to these two objects.
const Step generate_step("scenes", 40, false, &generate);
const Step check_step("scenes-geometry", 40, true, &check);
} // namespace
