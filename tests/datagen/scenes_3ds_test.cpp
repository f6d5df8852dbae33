// The generated 3D Studio scenes read back with the tests' own reader:
// well-formed chunks, what each scene must hold, and the dancer's build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "datagen/scenes_files.h"

using namespace scenes_test;

namespace {
// Loads generated scene files through one fixture and checks the parsed result, from chunk
// structure up to single vertices. The fixture makes sure the generator has run before each test
// body, and load turns a path into a File3ds whose objects, nodes, cameras and materials the
// helpers then search or measure. Structural rules sit in expect_consistent, while the later tests
// pin what particular scenes must contain. The dancer test walks this list of body parts and
// requires each one in each dancer scene.
const char* const PARTS[16] = {"Head", "Neck", "Chest", "Hip", "ArmUpper_L", "ArmLower_L", "Hand_L", "ArmUpper_R",
                               "ArmLower_R", "Hand_R", "LegUpper_L", "LegLower_L", "Fot_L", "LegUpper_R", "LegLower_R", "Fot_R"};
// Parts whose stored axes must have determinant -1; the other seven in PARTS must have +1. The
// names must match PARTS exactly, or a mirrored part is tested as a plain one.
const char* const MIRRORED[9] = {"Hand_R", "ArmLower_R", "ArmUpper_R", "Neck", "Chest", "Fot_R", "LegLower_R", "LegUpper_R", "Hip"};

class GeneratedScenes : public ::testing::Test {
protected:
    // The first test to get here runs the generator and later ones reuse its result. FAIL is
    // fatal, so the test body is skipped when there is no directory to read.
    void SetUp() override
    {
        std::string error;
        if (generated_dir(&error).empty())
            FAIL() << error;
    }
    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
    // After a failed read the caller still gets whatever was parsed up to the problem, so further
    // failures may follow the first.
    File3ds load(const char* path)
    {
        File3ds f = read_3ds(read_file(path));
        EXPECT_TRUE(f.well_formed) << path << ": " << f.problem;
        return f;
    }
};

// Returns the first object of that name, or null. The pointer refers into f.objects, so the
// File3ds has to outlive it.
const Object* find(const File3ds& f, const std::string& name)
{
    for (const Object& o : f.objects)
        if (o.name == name)
            return &o;
    return nullptr;
}

bool has(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Adds up the signed tetrahedra between the origin and each face. For a closed mesh the sum does
// not depend on where the origin lies, and its sign tells whether the faces wind outward or
// inward. Each face index must lie within the vertices.
double signed_volume(const Object& o)
{
    double v = 0;
    for (const auto& f : o.faces) {
        const V3 &a = o.vertices[f[0]], &b = o.vertices[f[1]], &c = o.vertices[f[2]];
        // The face (1,0,0), (0,1,0), (0,0,1) gives 1 * (1 * 1 - 0) / 6, about 0.167; swapping two
        // of its corners gives -0.167.
        v += (a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x)) / 6.0;
    }
    return v;
}

// Determinant of the three axis rows; the origin in the last three floats plays no part. A pure
// rotation gives 1 and a rotation with one axis flipped gives -1: rows (1,0,0), (0,1,0), (0,0,-1)
// yield -1.
double axes_det(const Object& o)
{
    const float* a = o.axes;
    return a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
}

// The structural rules every scene follows.
void expect_consistent(const File3ds& f, const char* path)
{
    // All ids are gathered before any parent is looked up, so a node may name a parent that comes
    // later in the file.
    std::set<int> ids;
    for (const Node& n : f.nodes) {
        EXPECT_TRUE(ids.insert(n.id).second) << path << ": node id " << n.id << " twice";
    }
    for (const Node& n : f.nodes) {
        EXPECT_TRUE(n.parent == -1 || ids.count(n.parent)) << path << ": " << n.name << " has an unknown parent";
        if (n.tag == 0xB002) {
            // A dummy node stands for no mesh, so it is excused from the object lookup but still
            // needs its three tracks.
            if (n.name != "$$$DUMMY") {
                EXPECT_NE(find(f, n.name), nullptr) << path << ": node of no object " << n.name;
            }
            // Position, rotation and scale tracks, each with at least one key. The count test
            // comes first because at() throws on a missing track.
            for (int kind : {0xB020, 0xB021, 0xB022})
                EXPECT_TRUE(n.tracks.count(kind) && !n.tracks.at(kind).frames.empty()) << path << ": " << n.name;
        }
    }
    for (const Object& o : f.objects) {
        EXPECT_TRUE(o.has_axes) << path << ": " << o.name;
        // The reverse of the check above: each mesh must also be named by an object node.
        bool node = false;
        for (const Node& n : f.nodes)
            node = node || (n.tag == 0xB002 && n.name == o.name);
        EXPECT_TRUE(node) << path << ": " << o.name << " has no object node";
        // The indices were read as unsigned 16-bit values, so only the upper bound needs a test.
        // The assertion is fatal and leaves this function at the first bad index, skipping the
        // remaining checks for the file.
        for (const auto& face : o.faces)
            for (int i : face)
                ASSERT_LT(i, static_cast<int>(o.vertices.size())) << path << ": " << o.name;
        // Mapping is optional, but when present it holds two floats per vertex: 8 vertices need 16
        // entries.
        if (!o.uv.empty()) {
            EXPECT_EQ(o.uv.size(), 2 * o.vertices.size()) << path << ": " << o.name;
        }
        for (const auto& g : o.groups) {
            EXPECT_TRUE(has(f.materials, g.first)) << path << ": " << o.name << " names " << g.first;
            for (int face : g.second)
                EXPECT_LT(face, static_cast<int>(o.faces.size()));
        }
    }
    // Every camera has a camera node with position, field of view and roll,
    // and a target node with a position; the field of view is never zero.
    for (const Camera& c : f.cameras) {
        // A camera and its two nodes are tied together only by name, so both flags are collected
        // over the whole node list.
        bool cam = false, target = false;
        for (const Node& n : f.nodes) {
            if (n.name != c.name)
                continue;
            if (n.tag == 0xB003) {
                cam = n.tracks.count(0xB020) && n.tracks.count(0xB023) && n.tracks.count(0xB024);
                if (n.tracks.count(0xB023)) {
                    // The bound is stricter than non-zero: a key of 0.5 fails too. Each value list
                    // of this track kind holds one float, so v[0] is the angle.
                    for (const auto& v : n.tracks.at(0xB023).values)
                        EXPECT_GT(v[0], 1.0f) << path << ": " << c.name;
                }
            }
            if (n.tag == 0xB004)
                target = n.tracks.count(0xB020) > 0;
        }
        EXPECT_TRUE(cam && target) << path << ": " << c.name;
        EXPECT_GT(c.lens, 0.0f);
    }
}
} // namespace

TEST_F(GeneratedScenes, EveryFileIsWellFormedAndConsistent)
{
    for (const char* path : {"3d/catwalk.3ds", "3d/box.3ds", "3d/amoebe.3ds", "3d3/test.3ds", "3d2/scene3.3ds",
                             "3d/dings.3ds", "3d/cube2.3ds"}) {
        File3ds f = load(path);
        expect_consistent(f, path);
        // kf_end stays at -1 when the file has no keyframe segment chunk, so that case fails here
        // as well.
        EXPECT_GT(f.kf_end, 0) << path;
    }
}

TEST_F(GeneratedScenes, DancerScenesHoldTheDancerCamerasAndProps)
{
    // The camera count and last frame are lower bounds, so a scene may hold more. An empty
    // material list leaves just the dancer's own materials to check.
    struct Expect {
        const char* path;
        int cameras;
        int segment;
        std::vector<std::string> materials;
    };
    const Expect expects[] = {
        {"3d/catwalk.3ds", 7, 400, {"Cat_Side", "Gold", "Pole", "Rope", "Cat_Floor", "Mik"}},
        {"3d/box.3ds", 3, 330, {}},
        {"3d3/test.3ds", 2, 340, {"gradient", "floor", "step", "dancefloor", "stone"}},
    };
    for (const Expect& e : expects) {
        File3ds f = load(e.path);
        EXPECT_GE(static_cast<int>(f.cameras.size()), e.cameras) << e.path;
        EXPECT_GE(f.kf_end, e.segment) << e.path;
        for (const std::string& m : e.materials) {
            EXPECT_TRUE(has(f.materials, m)) << e.path << " lacks " << m;
        }
        for (const char* m : {"face", "hair", "black", "skin", "ArmGlove", "ChestFront", "ChestBack", "HipFront", "HipBack"}) {
            EXPECT_TRUE(has(f.materials, m)) << e.path << " lacks " << m;
        }
        int triangles = 0;
        for (const char* part : PARTS) {
            const Object* o = find(f, part);
            // Fatal, because the pointer is dereferenced next; a missing part therefore also ends
            // the checks for the scenes after it.
            ASSERT_NE(o, nullptr) << e.path << " lacks " << part;
            triangles += static_cast<int>(o->faces.size());
            EXPECT_FALSE(o->uv.empty()) << part;
            // Closed, wound counter-clockwise seen from outside in the file's axes.
            EXPECT_GT(signed_volume(*o), 0.0) << e.path << ": " << part;
            // The comparison goes through std::string, so it matches the text and not the
            // pointers.
            bool mirrored = std::find_if(std::begin(MIRRORED), std::end(MIRRORED),
                                         [&](const char* m) { return o->name == m; }) != std::end(MIRRORED);
            // The volume test above expects a positive result for mirrored parts too, so the
            // mirror must show in the axes alone and never as inside-out faces.
            EXPECT_NEAR(axes_det(*o), mirrored ? -1.0 : 1.0, 1e-4) << e.path << ": " << part;
        }
        // The budget covers the sixteen parts together; props and scenery are not counted.
        EXPECT_LE(triangles, 1200) << e.path;
    }
    File3ds dancehall = load("3d3/test.3ds");
    ASSERT_NE(find(dancehall, "DanceFloor"), nullptr);
}

TEST_F(GeneratedScenes, RightHandIsStoredAgainstTheStartUpMoveWhereTheProgramMovesIt)
{
    // The catwalk and box scenes are moved by (0, -3, 10) in engine axes at
    // start-up, the dance hall is not: the stored hands differ by (0, 3, -10),
    // which is (0, -10, 3) in the file's axes.
    const Object* moved[2] = {nullptr, nullptr};
    // The three scenes stay in named locals because the pointers taken below refer into them.
    File3ds catwalk = load("3d/catwalk.3ds"), box = load("3d/box.3ds"), hall = load("3d3/test.3ds");
    moved[0] = find(catwalk, "Hand_R");
    moved[1] = find(box, "Hand_R");
    const Object* still = find(hall, "Hand_R");
    ASSERT_TRUE(moved[0] && moved[1] && still);
    for (const Object* m : moved) {
        // Vertices are compared by index, so equal counts are needed before the loop reads both
        // lists.
        ASSERT_EQ(m->vertices.size(), still->vertices.size());
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            EXPECT_NEAR(m->vertices[i].x - still->vertices[i].x, 0.0f, 1e-3f);
            // A hall vertex at y = 2 must be stored at y = -8 in the other two scenes.
            EXPECT_NEAR(m->vertices[i].y - still->vertices[i].y, -10.0f, 1e-3f);
            EXPECT_NEAR(m->vertices[i].z - still->vertices[i].z, 3.0f, 1e-3f);
        }
    }
}

TEST_F(GeneratedScenes, CityHasItsMaterialsLightsAndCameras)
{
    File3ds f = load("3d2/scene3.3ds");
    // Names are matched exactly, with or without the number sign: "Material 36" would not be
    // satisfied by "Material #36".
    const char* names[] = {"Material #18", "Material #24", "Material #5", "Material #3", "Material #2", "Material #7",
                           "Material #6", "Material #1", "Material #20", "Material #9", "Material #8", "Material #10",
                           "Material #4", "Material #11", "Material #17", "Material #12", "Material #16", "Material #14",
                           "Material #15", "Material #32", "Material #19", "CAR", "Material #30", "CAR2",
                           "Material #28", "Material 36", "Material #23", "window2-building", "Material #26",
                           "building1", "Material #31", "Material 32", "Material #29", "Material 33", "Material #27",
                           "Material 30", "Material #25", "Material 31", "Material #22", "Material 34", "Material #21",
                           "Material 35", "Material #13"};
    // Guards the list itself: a lost comma would join two neighbouring literals into one name and
    // leave 42 entries.
    EXPECT_EQ(sizeof names / sizeof names[0], 43u);
    for (const char* n : names)
        EXPECT_TRUE(has(f.materials, n)) << n;
    EXPECT_GE(f.cameras.size(), 5u);
    EXPECT_GE(f.kf_end, 370);
    // A light counts when its node has both a position and a colour track; how many keys they hold
    // is not looked at.
    int animated_lights = 0;
    for (const Node& n : f.nodes)
        if (n.tag == 0xB005 && n.tracks.count(0xB020) && n.tracks.count(0xB025))
            ++animated_lights;
    EXPECT_GE(animated_lights, 2);
    for (const Light& l : f.lights)
        EXPECT_TRUE(l.has_colour) << l.name;
    // The street runs deeper than the far plane (700): the road spans more
    // than 1400 units along the file's y axis.
    float lo = 1e9f, hi = -1e9f;
    // The limits start inverted so that the first vertex sets both. If no object name begins with
    // "Street", the span stays negative and the check below fails.
    for (const Object& o : f.objects)
        if (o.name.rfind("Street", 0) == 0)
            for (const V3& v : o.vertices) {
                lo = std::min(lo, v.y);
                hi = std::max(hi, v.y);
            }
    EXPECT_GT(hi - lo, 1400.0f);
}

TEST_F(GeneratedScenes, SmallScenesMatchWhatTheirPartsDo)
{
    File3ds dings = load("3d/dings.3ds");
    ASSERT_FALSE(dings.objects.empty());
    EXPECT_LT(dings.objects[0].faces.size(), 1500u);
    // Distance of the farthest vertex from the file's origin. A vertex at (30, 40, 0) gives 50,
    // which lies within the allowed 40 to 60; vertices nearer the centre are not restricted.
    float radius = 0;
    for (const V3& v : dings.objects[0].vertices)
        radius = std::max(radius, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    EXPECT_GE(radius, 40.0f);
    EXPECT_LE(radius, 60.0f);
    EXPECT_GE(dings.lights.size(), 2u);

    File3ds cube = load("3d/cube2.3ds");
    // Fatal, since the checks below index objects[0].
    ASSERT_EQ(cube.objects.size(), 1u);
    EXPECT_GE(cube.lights.size(), 2u);
    // Seen from inside: the room's faces wind the other way round.
    EXPECT_LT(signed_volume(cube.objects[0]), 0.0);
    ASSERT_EQ(cube.objects[0].groups.size(), 1u);
    EXPECT_EQ(cube.objects[0].groups[0].first, "MATERIAL #1");

    File3ds mirror = load("3d/amoebe.3ds");
    ASSERT_NE(find(mirror, "Box02"), nullptr);
}
