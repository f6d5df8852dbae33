// The scene writers read back through the program's loaders: a scene gives
// the same meshes, materials, cameras, lights and tracks it was written
// with; a motion file reproduces its matrices; visibility lists and morph
// grids come back as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "datagen/output.h"
#include "datagen/scenes/camera_path.h"
#include "datagen/scenes/dancer.h"
#include "datagen/scenes/engine_scene.h"
#include "datagen/scenes/mesh_builder.h"
#include "datagen/scenes/morph_writer.h"
#include "datagen/scenes/motion_writer.h"
#include "datagen/scenes/preview.h"
#include "datagen/scenes/rotation.h"
#include "datagen/scenes/scenes.h"
#include "datagen/scenes/visibility_writer.h"
#include "datagen/scenes/writer_3ds.h"
#include "engine/animate.h"
#include "engine/data_path.h"
#include "engine/scene.h"
#include "engine/motion.h"
#include "loaders/load_3ds.h"
#include "loaders/morph.h"
#include "loaders/visibility.h"

namespace {
// A scratch data directory, the program's data directory while it lives.
class ScratchData : public ::testing::Test {
protected:
    // The writers' output directory and the loaders' data directory are set to the same path, so
    // one relative name serves for writing a file and for loading it back. The process id in the
    // path keeps test programs that run at the same time out of each other's files.
    void SetUp() override
    {
        previous_ = data_dir();
        dir_ = std::filesystem::temp_directory_path() / ("corvane-scene-writers-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        set_data_dir(dir_.string());
        context_.out_dir = dir_.string();
    }
    void TearDown() override
    {
        // The old data directory comes back before the scratch one is deleted, so the program's
        // setting does not point at a removed path. The error_code overload reports a failed
        // removal without throwing out of the teardown.
        set_data_dir(previous_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A failed ASSERT_TRUE returns from this helper, not from the test that called it: the test is
    // marked as failed but runs on to its load.
    void write(const char* name, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(write_output(context_, name, bytes)); }

    std::filesystem::path dir_;
    std::string previous_;
    GeneratorContext context_;
};

// The tolerance is absolute and applies to each component separately, not to the distance between
// the points.
void expect_near(Vec3 a, Vec3 b, float eps, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// A small scene with what the writer must carry: a turned object with
// coordinates and two material groups, a mirrored one, a dummy, an animated
// camera with spline parameters, an animated light.
SceneModel sample_scene()
{
    SceneModel m;
    const int red = m.material("Red", "red.jpg");
    const int blue = m.material("Blue");
    MeshBuilder b;
    box(&b, {-20, -5, -10}, {20, 5, 10}, red, 0);
    MeshSpec turned;
    turned.name = "Turned";
    b.finish(&turned, true);
    // Faces 0, 3, 6 and so on change to blue, so the two materials interleave within one mesh, and
    // a loader that mixes up the face groups shows up in the per-face material check.
    for (size_t i = 0; i < turned.faces.size(); i += 3)
        turned.faces[i].material = blue;
    const Matrix4 rot = mat_product(rotation_yaw(0.6f), rotation_pitch(0.3f));
    // Mesh vertices are held where they stand in the world, turned first and then moved; the box's
    // centre goes from the origin to (30, 40, 50).
    for (Vec3& v : turned.vertices)
        v = v_add(transform_point(v, rot), {30, 40, 50});
    // The axes must describe the same turn and move as the vertices went through, with the move in
    // elements 12 to 14. If the two disagreed, the vertices taken into the object's frame would no
    // longer be the plain box.
    turned.axes = rot;
    turned.axes[12] = 30;
    turned.axes[13] = 40;
    turned.axes[14] = 50;
    set_static_node(&turned);
    m.meshes.push_back(turned);

    MeshBuilder c;
    box(&c, {-3, 0, -3}, {3, 12, 3}, red, 0);
    MeshSpec mirrored;
    mirrored.name = "Mirrored";
    c.finish(&mirrored, true);
    for (Vec3& v : mirrored.vertices)
        v = v_add(v, {-10, 0, 0});
    // Just the frame is mirrored, by the negated x axis; the vertices themselves were only shifted
    // by -10.
    mirrored.axes = axes_at({-10, 0, 0});
    mirrored.axes[0] = -1;
    mirrored.node.position = {{0, {0, 0, 0}}};
    mirrored.node.rotation = {{0, {0, 0, 1}, 0}};
    mirrored.node.scale = {{0, {1, 1, 1}}};
    // Parent 0 matches the id given to the Holder dummy below, so the scene also has a parent link
    // to carry through the file.
    mirrored.node.parent = 0;
    mirrored.node.id = 2;
    m.meshes.push_back(mirrored);

    DummySpec dummy;
    dummy.instance_name = "Holder";
    dummy.node.id = 0;
    dummy.node.position = {{0, {0, 0, 0}}};
    dummy.node.rotation = {{0, {0, 0, 1}, 0}};
    dummy.node.scale = {{0, {1, 1, 1}}};
    m.dummies.push_back(dummy);
    // push_back stored a copy of the mesh, so the id has to be set through the model; a change to
    // the local variable would not reach it.
    m.meshes[0].node.id = 1;

    CameraSpec cam = camera_from_shots("Cam", {{0, {0, 50, -200}, {0, 40, 0}, 55}, {40, {80, 70, -150}, {10, 30, 20}, 45},
                                               {90, {-60, 20, -120}, {0, 50, 0}, 65}});
    // Key 1 is the shot at frame 40, the one with a neighbour on both sides, so its tension, bias
    // and ease shape the path on the way in and on the way out.
    cam.position_keys[1].tension = 0.3f;
    cam.position_keys[1].bias = -0.2f;
    cam.target_keys[1].ease_to = 0.4f;
    cam.roll_keys = {{0, 0}, {90, 15}};
    cam.lens = 42;
    m.cameras.push_back(cam);

    LightSpec light;
    light.name = "Lamp";
    light.position = {5, 60, 7};
    light.colour = {0.8f, 0.5f, 0.2f};
    light.has_node = true;
    light.position_keys = {{0, {5, 60, 7}}, {50, {-40, 80, 30}}};
    // The first key repeats the light's fixed colour and the second differs from it, so the test
    // can tell the stored colour from the animated one.
    light.colour_keys = {{0, {0.8f, 0.5f, 0.2f}}, {50, {0.1f, 0.2f, 0.9f}}};
    m.lights.push_back(light);
    m.kf_start = 0;
    m.kf_end = 100;
    m.number_nodes();
    return m;
}
} // namespace

using SceneWriters = ScratchData;

TEST_F(SceneWriters, SceneComesBackAsWritten)
{
    SceneModel model = sample_scene();
    write("3d\\sample.3ds", write_3ds(model));
    Scene scene{};
    ASSERT_EQ(load_3ds(&scene, "3d\\sample.3ds", 1.0f), 1);
    ASSERT_EQ(scene_link_hierarchy(&scene), 1);

    // Materials after the default one, in order.
    ASSERT_EQ(scene.material_count, 1 + static_cast<int>(model.materials.size()));
    for (size_t i = 0; i < model.materials.size(); ++i)
        EXPECT_STREQ(scene.materials[i + 1].name, model.materials[i].name.c_str());
    EXPECT_EQ(scene.kf_start, 0);
    EXPECT_EQ(scene.kf_end, 100);
    EXPECT_EQ(scene.dummy_count, 1);
    EXPECT_STREQ(scene.dummies[0].instance_name, "Holder");

    // Meshes: vertices in the object's own frame, faces, materials, coordinates.
    scene_animate(&scene, 0);
    scene_copy_node_matrices(&scene);
    ASSERT_EQ(scene.object_count, 2);
    for (int o = 0; o < 2; ++o) {
        const MeshSpec& spec = model.meshes[o];
        MeshObject& obj = scene.objects[o];
        EXPECT_STREQ(obj.name, spec.name.c_str());
        ASSERT_EQ(obj.vertex_count, static_cast<int>(spec.vertices.size()));
        ASSERT_EQ(obj.face_count, static_cast<int>(spec.faces.size()));
        // Loaded positions are relative to the object, so they are compared with the written
        // vertices taken into the same frame, not with the world positions in the spec.
        std::vector<Vec3> local = local_vertices(spec);
        for (int v = 0; v < obj.vertex_count; ++v) {
            const Vertex& vx = scene.vertices[obj.first_vertex + v];
            expect_near(vx.position, local[v], 1e-3f, spec.name + " vertex");
            // Loaded coordinates are in units of 1/256 of the written ones, and v changes sign: u
            // = 0.5 becomes 128 and v = 0.25 becomes -64.
            EXPECT_NEAR(vx.u, spec.u[v] * 256.0f, 1e-3f);
            EXPECT_NEAR(vx.v, -spec.v[v] * 256.0f, 1e-3f);
        }
        for (int f = 0; f < obj.face_count; ++f) {
            const Face& face = scene.faces[obj.first_face + f];
            // Loaded faces index the vertex array shared by the whole scene, while written ones
            // count from the mesh's own first vertex; with first_vertex at 24, a written 2 reads
            // back as 26.
            EXPECT_EQ(face.index[0], obj.first_vertex + spec.faces[f].a);
            EXPECT_EQ(face.index[1], obj.first_vertex + spec.faces[f].b);
            EXPECT_EQ(face.index[2], obj.first_vertex + spec.faces[f].c);
            EXPECT_STREQ(face.material->name, model.materials[spec.faces[f].material].name.c_str());
        }
    }
    // The turned object's node puts its vertices back where they stood.
    const MeshObject& turned = scene.objects[0];
    for (int v = 0; v < turned.vertex_count; ++v) {
        Vec3 world;
        // Rounding from the way into the object's frame and from the way back out both end up in
        // this result, hence a wider tolerance than for the stored vertices.
        mat_transform_point(&scene.vertices[turned.first_vertex + v].position, &turned.world_matrix, &world);
        expect_near(world, model.meshes[0].vertices[v], 2e-3f, "placed vertex");
    }
    // The mirrored object: its frame negates x, so its stored vertices are mirrored.
    EXPECT_NEAR(scene.vertices[scene.objects[1].first_vertex].position.x,
                -(model.meshes[1].vertices[0].x + 10.0f), 1e-3f);

    // The camera and the light follow the same paths as written.
    ASSERT_EQ(scene.camera_count, 1);
    EXPECT_NEAR(scene.cameras[0].lens, 42.0f, 1e-6f);
    // The expected values come from the written camera itself, without passing through the file.
    // Times 0, 40 and 90 fall on keys; 13.5 and 61.25 fall between them, where the spline
    // parameters matter.
    CameraPath path(model.cameras[0], model.kf_end);
    for (float t : {0.0f, 13.5f, 40.0f, 61.25f, 90.0f}) {
        scene_animate(&scene, t);
        CameraState expected = path.at(t);
        expect_near(scene.cameras[0].node.position.value, expected.eye, 1e-3f, "camera");
        expect_near(scene.cameras[0].target_node.position.value, expected.target, 1e-3f, "target");
        EXPECT_NEAR(scene.cameras[0].node.fov.value, expected.fov, 1e-4f);
        EXPECT_NEAR(scene.cameras[0].node.roll.value, expected.roll, 1e-4f);
    }
    ASSERT_EQ(scene.light_count, 1);
    expect_near(scene.lights[0].colour, {0.8f, 0.5f, 0.2f}, 1e-6f, "light colour");
    // Frame 50 is the light's second key, so position and colour must equal the key's values with
    // no interpolation involved.
    scene_animate(&scene, 50);
    expect_near(scene.lights[0].node.position.value, {-40, 80, 30}, 1e-3f, "light position");
    expect_near(scene.lights[0].node.colour.value, {0.1f, 0.2f, 0.9f}, 1e-6f, "light colour track");
    scene_free(&scene);
}

TEST_F(SceneWriters, MotionFileReproducesItsMatrices)
{
    // A walk of the dancer: every part's matrix, mirrored parts included.
    std::vector<MotionTrackSpec> tracks(PART_COUNT);
    // Each round adds one key to every part, so key k of all tracks belongs to the same pose. At k
    // = 4 the pelvis is at (12, 95, -80) and the yaw is 1.2.
    for (int k = 0; k < 5; ++k) {
        PoseParams p;
        p.pelvis = {3.0f * k, 95, -20.0f * k};
        p.yaw = 0.3f * k;
        p.arm[0].forward = 0.2f * k;
        p.arm[1].elbow = 0.4f * k;
        p.ankle[0] = {10, 8, -20.0f * k - 10};
        Pose pose = solve_pose(p);
        for (int part = 0; part < PART_COUNT; ++part) {
            tracks[part].name = PART_NAMES[part];
            tracks[part].keys.push_back(part_matrix(pose, part));
        }
    }
    write("3d\\walk.vyn", write_motion(tracks));
    MotionClip clip;
    ASSERT_EQ(motion_read(&clip, "3d\\walk.vyn"), 1);
    ASSERT_EQ(clip.tracks.size(), static_cast<size_t>(PART_COUNT));
    for (int part = 0; part < PART_COUNT; ++part) {
        const MotionTrack& t = clip.tracks[static_cast<size_t>(part)];
        EXPECT_STREQ(t.name, PART_NAMES[part]);
        ASSERT_EQ(t.keys.size(), 5u);
        // Elements are compared for exact equality: the matrices must pass through the file
        // without any rounding.
        for (int k = 0; k < 5; ++k)
            for (int n = 0; n < 16; ++n)
                EXPECT_EQ(t.keys[k][n], tracks[part].keys[k][n]) << PART_NAMES[part] << " key " << k << " element " << n;
    }
}

TEST_F(SceneWriters, VisibilityListsAndMorphGridsComeBack)
{
    // The empty second record checks that a count of zero is kept and does not shift the records
    // after it.
    std::vector<std::vector<int>> records = {{0, 3, 7}, {}, {12}, {1, 2, 3, 4, 5}};
    write("gfx\\list.iff", write_visibility(records));
    static VisibilityList list;
    ASSERT_EQ(load_visibility_list(&list, "gfx\\list.iff"), 1);
    ASSERT_EQ(list.record_count, 4);
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(list.records[r].count, static_cast<int>(records[r].size()));
        for (size_t i = 0; i < records[r].size(); ++i)
            EXPECT_EQ(list.records[r].indices[i], records[r][i]);
        // The index arrays belong to the caller after loading and are released with free.
        std::free(list.records[r].indices);
    }

    std::vector<MorphPoint> a, b;
    // Each point differs from the others, so a swapped row or column is noticed, and b starts at y
    // = -1 to cover a negative value.
    for (int i = 0; i < MORPH_COLUMNS * MORPH_ROWS; ++i) {
        a.push_back({i * 3, i * 2 + 1});
        b.push_back({i * 3 + 5, i * 2 - 1});
    }
    write("data\\grid.amf", write_morph(a, b));
    MorphGrids grids{};
    ASSERT_EQ(morph_load(&grids, "data\\grid.amf"), 1);
    for (int r = 0; r < MORPH_ROWS; ++r)
        for (int c = 0; c < MORPH_COLUMNS; ++c) {
            // The written lists run row by row, so the point at row r and column c is number r *
            // MORPH_COLUMNS + c.
            const int i = r * MORPH_COLUMNS + c;
            EXPECT_EQ(grids.a.point[r][c].x, a[i].x);
            EXPECT_EQ(grids.a.point[r][c].y, a[i].y);
            // The second grid comes back 320 further right than it was written, the first one
            // unmoved: b's first point (5, -1) reads as (325, -1).
            EXPECT_EQ(grids.b.point[r][c].x, b[i].x + 320);
            EXPECT_EQ(grids.b.point[r][c].y, b[i].y);
        }
}

TEST(SceneRotations, AxisAngleGivesTheEnginesMatrixBack)
{
    // The cases include no turn at all, which has no axis of its own, and a turn close to pi,
    // where the matrix is nearly symmetric and says little about the axis direction.
    const float turns[][3] = {{0, 0, 0}, {0.3f, 0, 0}, {0, 1.2f, 0}, {0, 0, -2.0f}, {0.5f, -0.7f, 2.9f}, {3.1f, 0.2f, 0.1f}};
    for (const auto& t : turns) {
        Matrix4 m;
        mat_euler(&m, t[0], t[1], t[2]);
        Vec3 axis;
        float angle;
        rotation_to_axis_angle(m, &axis, &angle);
        Matrix4 back;
        mat_axis_angle(&axis, angle, &back);
        // Matrices are compared rather than axes and angles, since an axis and angle both negated
        // describe the same rotation.
        for (int n = 0; n < 16; ++n)
            EXPECT_NEAR(back[n], m[n], 1e-5f) << t[0] << " " << t[1] << " " << t[2] << " element " << n;
    }
}
