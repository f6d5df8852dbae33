// Motion track files: the key layout, interpolation and wrap, binding by
// name, the header check and the limits a file must keep.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/names.h"
#include "engine/scene.h"
#include "engine/scene_fixture.h"
#include "fx2d/motion.h"
#include "loaders/fixtures.h"
#include "loaders/temp_data.h"

namespace {
using fixtures::Bytes;
using fixtures::motion_key;
using fixtures::MotionTrackSpec;

// A scene holding only named mesh objects.
struct ObjectScene : SceneHolder {
    // The scene gets room for exactly names.size() objects and the slots are filled in order, so
    // objects[i] carries the i-th name.
    explicit ObjectScene(std::initializer_list<const char*> names)
    {
        // EXPECT rather than ASSERT, because a gtest ASSERT returns from the function and cannot
        // be used in a constructor.
        EXPECT_EQ(scene_create(scene, 0, 0, static_cast<int>(names.size()), 0, 0, 0), 1);
        for (const char* name : names) {
            MeshObject& object = scene->objects[scene->object_count++];
            name_copy(object.name, name);
            // Starting from the identity lets a test recognise an object no track has written: its
            // translation is still 0 and its diagonal 1.
            mat_identity(&object.world_matrix);
        }
    }
};

// A track whose key k translates by (10k, 100 + k, -k) in file axes.
MotionTrackSpec walking(const std::string& name, int keys)
{
    // The x translation doubles as a ruler: M[12] / 10 is the position along the track in keys, so
    // 15 means halfway between keys 1 and 2.
    MotionTrackSpec t{name, {}};
    for (int k = 0; k < keys; ++k)
        t.keys.push_back(motion_key(10.0f * k, 100.0f + k, -1.0f * k));
    return t;
}

// The loaded tracks, their bindings and motion_frame_length outlive a test, so each test starts
// from a frame length of 3 and leaves nothing bound.
struct MotionTest : testing::Test {
    TempData data;
    void SetUp() override { motion_frame_length = 3.0f; }
    void TearDown() override
    {
        // Tracks hold pointers into the scene they were bound to, and the test's own scenes are
        // already gone here; a binding left in place would dangle.
        motion_unbind();
        motion_frame_length = 3.0f;
    }
};

TEST_F(MotionTest, KeysTakeTheFileAxesInTheEngineOrder)
{
    // The first key isolates the translation: 10, 20, 30 must come out as 10, 30, 20. The second
    // uses twelve different numbers, so any swapped pair of elements shows.
    MotionTrackSpec t{"Part", {{1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30},
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
    data.write("3d\\m.vyn", fixtures::motion_file({t}));
    ASSERT_EQ(motion_load("3d\\m.vyn"), 1);
    ASSERT_EQ(motion_track_count(), 1);
    const MotionTrack* track = motion_track(0);
    EXPECT_STREQ(track->name, "Part");
    ASSERT_EQ(track->key_count, 2);
    // Twelve floats in the file become sixteen here; the fourth column is filled with 0, 0, 0, 1.
    const float identity_moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 30, 20, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(track->keys[0][i], identity_moved[i]) << i;
    // Rows x, z, y and the translation, each with its columns x, z, y.
    const float mapped[16] = {1, 3, 2, 0, 7, 9, 8, 0, 4, 6, 5, 0, 10, 12, 11, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(track->keys[1][i], mapped[i]) << i;
}

TEST_F(MotionTest, InterpolatesWrapsAndLeavesTheFourthColumn)
{
    // "hand_r" differs from the scene's "Hand_R" only in case, and "Nobody" matches no object, so
    // one track must bind and the other must be passed over.
    data.write("m.vyn", fixtures::motion_file({walking("hand_r", 10), walking("Nobody", 10)}));
    ASSERT_EQ(motion_load("m.vyn"), 1);
    ObjectScene s({"Head", "Hand_R"});
    Matrix4& world = s->objects[1].world_matrix;
    // Values an identity matrix would not have, so writing a whole key matrix, with its 0 and 1 in
    // the fourth column, would be noticed.
    world[3] = 7.0f;
    world[15] = 5.0f;

    struct Case {
        // Motion time; divided by the frame length of 3 it gives the position in keys. Ten keys
        // make nine intervals, so the track repeats every 27 units: 26 / 3 = 8.667 is interval 8,
        // and x is 10 * 8.667 = 86.667.
        float m;
        float x;  // expected M[12]: 10 x (interval + fraction)
    };
    const Case cases[] = {
        {4.5f, 15.0f},    // a = 1.5: the midpoint of keys 1 and 2
        {0.0f, 0.0f},
        {26.0f, 86.6666641f},  // interval 8, fraction 2/3
        {27.0f, 0.0f},    // q = 9 wraps to interval 0
        {28.5f, 5.0f},
        {-1.5f, 85.0f},   // q = -1 wraps to interval 8, fraction 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        motion_apply(s.scene, c.m);
        EXPECT_FLOAT_EQ(world[12], c.x);
        EXPECT_FLOAT_EQ(world[14], 100.0f + c.x / 10.0f);  // the file's second axis
        // The file's third axis arrives in the second slot: at m = 4.5 the position is 1.5 keys,
        // so M[14] is 101.5 and M[13] is -1.5.
        EXPECT_FLOAT_EQ(world[13], -c.x / 10.0f);
        EXPECT_FLOAT_EQ(world[0], 1.0f);
    }
    EXPECT_FLOAT_EQ(world[3], 7.0f);
    EXPECT_FLOAT_EQ(world[15], 5.0f);
    // The object was found once, ignoring case; the head was never touched.
    EXPECT_EQ(motion_track(0)->bound_object, &s->objects[1]);
    // A track without an object of its name stays unbound and does not disturb the other track.
    EXPECT_EQ(motion_track(1)->bound_object, nullptr);
    EXPECT_FLOAT_EQ(s->objects[0].world_matrix[12], 0.0f);

    // The frame length scales motion time.
    motion_frame_length = 1.0f;
    // 1.5 / 1 is the same position as 4.5 / 3 in the first case, so x is 15 again.
    motion_apply(s.scene, 1.5f);
    EXPECT_FLOAT_EQ(world[12], 15.0f);
}

TEST_F(MotionTest, BindingsStayUntilUnbound)
{
    data.write("m.vyn", fixtures::motion_file({walking("Hand_R", 3)}));
    ASSERT_EQ(motion_load("m.vyn"), 1);
    ObjectScene first({"Hand_R"});
    // Hand_R sits at index 1 here and at index 0 in the first scene, so the later lookup has to go
    // by name and not by a remembered index.
    ObjectScene second({"Other", "Hand_R"});
    motion_apply(first.scene, 3.0f);
    // Time 3 is key 1, x = 10. The track is still bound to the first scene's object, so this call
    // writes there again and the second scene keeps its identity matrix.
    motion_apply(second.scene, 3.0f);
    EXPECT_FLOAT_EQ(first->objects[0].world_matrix[12], 10.0f);
    EXPECT_FLOAT_EQ(second->objects[1].world_matrix[12], 0.0f);
    motion_unbind();
    // With the binding dropped, this call searches the scene it is given and finds the second
    // Hand_R.
    motion_apply(second.scene, 3.0f);
    EXPECT_FLOAT_EQ(second->objects[1].world_matrix[12], 10.0f);
}

TEST_F(MotionTest, TracksOfFewerThanTwoKeysAreSkipped)
{
    // Interpolation needs a pair of keys. Such tracks do not make the load fail; it is
    // motion_apply that passes over them.
    data.write("m.vyn", fixtures::motion_file({walking("One", 1), walking("None", 0)}));
    ASSERT_EQ(motion_load("m.vyn"), 1);
    ObjectScene s({"One", "None"});
    motion_apply(s.scene, 10.0f);
    EXPECT_FLOAT_EQ(s->objects[0].world_matrix[12], 0.0f);
    EXPECT_FLOAT_EQ(s->objects[0].world_matrix[13], 0.0f);
    EXPECT_FLOAT_EQ(s->objects[1].world_matrix[0], 1.0f);
}

TEST_F(MotionTest, ANewFileReplacesTheTracksAndBadHeadersChangeNothing)
{
    data.write("five.vyn", fixtures::motion_file({walking("A", 2), walking("B", 2), walking("C", 2),
                                                  walking("D", 2), walking("E", 2)}));
    data.write("three.vyn", fixtures::motion_file({walking("X", 2), walking("Y", 2), walking("Z", 2)}));
    ASSERT_EQ(motion_load("five.vyn"), 1);
    // Going from five tracks to three shows that the count is replaced and not added to, and that
    // index 3, which held "D" before, now gives null.
    ASSERT_EQ(motion_load("three.vyn"), 1);
    EXPECT_EQ(motion_track_count(), 3);
    EXPECT_STREQ(motion_track(2)->name, "Z");
    EXPECT_EQ(motion_track(3), nullptr);

    Bytes terminator = fixtures::motion_file({walking("Q", 2)});
    terminator[63] = ' ';  // the 64th byte must be the zero
    Bytes letter = fixtures::motion_file({walking("Q", 2)});
    letter[6] = 'A';  // "SLAR" for "SLÅR"
    data.write("t.vyn", terminator);
    data.write("l.vyn", letter);
    for (const char* name : {"t.vyn", "l.vyn"}) {
        // A wrong header is reported on standard output and by the return value 0; the program
        // goes on.
        testing::internal::CaptureStdout();
        EXPECT_EQ(motion_load(name), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "header mismatch\n");
    }
    testing::internal::CaptureStdout();
    // A missing file also returns 0 but prints nothing, which is how a caller can tell it from a
    // file with a bad header.
    EXPECT_EQ(motion_load("missing.vyn"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // After three failed loads the tracks of three.vyn are still there, so the header has to be
    // checked before the old tracks are given up.
    EXPECT_EQ(motion_track_count(), 3);
    EXPECT_STREQ(motion_track(0)->name, "X");
}

TEST_F(MotionTest, LongestNamesAndMostKeysAndTracksAreRead)
{
    std::vector<MotionTrackSpec> tracks;
    // Only track 0 gets the full number of keys; two are enough for the others. Its last key, 399,
    // has x = 10 * 399 = 3990.
    for (int i = 0; i < MOTION_MAX_TRACKS; ++i)
        tracks.push_back(walking(std::to_string(i), i == 0 ? MOTION_MAX_KEYS : 2));
    tracks[1].name = std::string(63, 'n');
    data.write("max.vyn", fixtures::motion_file(tracks));
    ASSERT_EQ(motion_load("max.vyn"), 1);
    // The literal 30 and 400 pin the values of the limits, which the loop above takes from the
    // macros.
    EXPECT_EQ(motion_track_count(), 30);
    EXPECT_EQ(motion_track(0)->key_count, 400);
    EXPECT_FLOAT_EQ(motion_track(0)->keys[399][12], 3990.0f);
    EXPECT_EQ(std::string(motion_track(1)->name), std::string(63, 'n'));
}

using MotionDeathTest = MotionTest;

TEST_F(MotionDeathTest, FilesPastTheLimitsOrCutShortAreRefused)
{
    std::vector<MotionTrackSpec> many;
    for (int i = 0; i < 31; ++i)
        many.push_back(walking("T", 2));
    Bytes cut = fixtures::motion_file({walking("A", 5)});
    // The track still announces five keys, but the last ten bytes of their floats are gone.
    cut.resize(cut.size() - 10);
    Bytes negative = fixtures::motion_file({});
    // The track count is the four bytes right after the 64-byte header; all of them 0xFF read as
    // -1.
    negative[64] = 0xFF;
    negative[65] = negative[66] = negative[67] = 0xFF;
    Bytes no_count = fixtures::motion_file({});
    // 66 bytes leave the header whole and only two of the count's four bytes.
    no_count.resize(66);
    Bytes odd_floats = fixtures::motion_file({walking("A", 1)});
    // The float count follows the header (64), the track count (4) and the name "A" with its zero
    // (2), so it starts at byte 70. F0 FF FF FF in little-endian order is -16.
    odd_floats[64 + 4 + 2] = 0xF0;  // float count -16
    odd_floats[64 + 4 + 2 + 1] = odd_floats[64 + 4 + 2 + 2] = odd_floats[64 + 4 + 2 + 3] = 0xFF;
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    const Case cases[] = {
        {"many.vyn", fixtures::motion_file(many), "motion file many.vyn has 31 tracks; at most 30 are read"},
        {"keys.vyn", fixtures::motion_file({walking("A", 401)}), "track 0 has 401 keys; at most 400 are read"},
        {"name.vyn", fixtures::motion_file({walking(std::string(64, 'x'), 2)}),
         "the name of track 0 is longer than 63 characters"},
        {"cut.vyn", cut, "motion file cut.vyn is damaged: the 5 keys of track 0 run past its end"},
        {"negative.vyn", negative, "its track count is -1"},
        {"floats.vyn", odd_floats, "track 0 has -16 floats"},
        {"count.vyn", no_count, "it ends inside its track count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.write(c.name, c.file);
        EXPECT_FATAL(motion_load(c.name), c.message);
    }
}

// The show's load of the motion it needs: a file that motion_load would pass
// over ends the program naming it; a good one loads quietly.
TEST_F(MotionDeathTest, TheShowsLoadEndsTheProgramForAMissingOrForeignFile)
{
    Bytes letter = fixtures::motion_file({walking("Q", 2)});
    letter[6] = 'A';
    data.write("3d\\letter.vyn", letter);
    data.write("3d\\empty.vyn", Bytes{});
    data.write("3d\\motion02.vyn", fixtures::motion_file({walking("Hip", 3)}));
    struct Case {
        const char* name;
        // A regular expression: the dot in "3d." stands for the backslash of the path, and the
        // anchors allow no output besides these lines. The header line comes from motion_load, the
        // last one from the required load; a missing file has only the latter.
        const char* message;
    };
    const Case cases[] = {
        {"3d\\motion05.vyn", "^motion file 3d.motion05.vyn not found\n$"},
        {"3d\\letter.vyn", "^header mismatch\nmotion file 3d.letter.vyn is not a motion file\n$"},
        {"3d\\empty.vyn", "^header mismatch\nmotion file 3d.empty.vyn is not a motion file\n$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FATAL(motion_load_required(c.name), c.message);
    }

    testing::internal::CaptureStdout();
    motion_load_required("3d\\motion02.vyn");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Shows that the quiet load really stored the file's track and did not merely skip the
    // messages.
    ASSERT_EQ(motion_track_count(), 1);
    EXPECT_EQ(motion_track(0)->key_count, 3);
}

} // namespace
