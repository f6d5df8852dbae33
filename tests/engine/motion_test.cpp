// Motion track files and their playback: the key layout, interpolation and
// wrap, binding by name, players that share a clip, the header check and the
// limits a file must keep.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/names.h"
#include "engine/scene.h"
#include "engine/scene_fixture.h"
#include "engine/motion.h"
#include "loaders/fixtures.h"
#include "loaders/temp_data.h"

namespace {
using fixtures::Bytes;
using fixtures::motion_key;
using fixtures::MotionTrackSpec;

// A scene holding only named mesh objects.
struct ObjectScene : SceneHolder {
    explicit ObjectScene(std::initializer_list<const char*> names)
    {
        EXPECT_EQ(scene_create(scene, 0, 0, static_cast<int>(names.size()), 0, 0, 0), 1);
        for (const char* name : names) {
            MeshObject& object = scene->objects[scene->object_count++];
            name_copy(object.name, name);
            mat_identity(&object.world_matrix);
        }
    }
};

// A track whose key k translates by (10k, 100 + k, -k) in file axes.
MotionTrackSpec walking(const std::string& name, int keys)
{
    MotionTrackSpec t{name, {}};
    for (int k = 0; k < keys; ++k)
        t.keys.push_back(motion_key(10.0f * k, 100.0f + k, -1.0f * k));
    return t;
}

struct MotionTest : testing::Test {
    TempData data;
    MotionClip clip;
    Motion motion;

    // Reads the file into the clip and, when it held a motion, plays it.
    int load(const char* path)
    {
        const int read = motion_read(&clip, path);
        motion_select(&motion, &clip);
        return read;
    }
};

TEST_F(MotionTest, KeysTakeTheFileAxesInTheEngineOrder)
{
    MotionTrackSpec t{"Part", {{1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30},
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
    data.write("3d\\m.vyn", fixtures::motion_file({t}));
    ASSERT_EQ(motion_read(&clip, "3d\\m.vyn"), 1);
    EXPECT_TRUE(clip.read);
    ASSERT_EQ(clip.tracks.size(), 1u);
    const MotionTrack& track = clip.tracks[0];
    EXPECT_STREQ(track.name, "Part");
    ASSERT_EQ(track.keys.size(), 2u);
    const float identity_moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 30, 20, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(track.keys[0][i], identity_moved[i]) << i;
    // Rows x, z, y and the translation, each with its columns x, z, y.
    const float mapped[16] = {1, 3, 2, 0, 7, 9, 8, 0, 4, 6, 5, 0, 10, 12, 11, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(track.keys[1][i], mapped[i]) << i;
}

TEST_F(MotionTest, InterpolatesWrapsAndLeavesTheFourthColumn)
{
    data.write("m.vyn", fixtures::motion_file({walking("hand_r", 10), walking("Nobody", 10)}));
    ASSERT_EQ(load("m.vyn"), 1);
    ObjectScene s({"Head", "Hand_R"});
    Matrix4& world = s->objects[1].world_matrix;
    world[3] = 7.0f;
    world[15] = 5.0f;

    struct Case {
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
        motion_apply(&motion, s.scene, c.m);
        EXPECT_FLOAT_EQ(world[12], c.x);
        EXPECT_FLOAT_EQ(world[14], 100.0f + c.x / 10.0f);  // the file's second axis
        EXPECT_FLOAT_EQ(world[13], -c.x / 10.0f);
        EXPECT_FLOAT_EQ(world[0], 1.0f);
    }
    EXPECT_FLOAT_EQ(world[3], 7.0f);
    EXPECT_FLOAT_EQ(world[15], 5.0f);
    // The object was found once, ignoring case; the head was never touched.
    EXPECT_EQ(motion.bound[0], &s->objects[1]);
    EXPECT_EQ(motion.bound[1], nullptr);
    EXPECT_FLOAT_EQ(s->objects[0].world_matrix[12], 0.0f);

    // The frame length scales motion time.
    motion.frame_length = 1.0f;
    motion_apply(&motion, s.scene, 1.5f);
    EXPECT_FLOAT_EQ(world[12], 15.0f);
}

TEST_F(MotionTest, BindingsStayUntilUnbound)
{
    data.write("m.vyn", fixtures::motion_file({walking("Hand_R", 3)}));
    ASSERT_EQ(load("m.vyn"), 1);
    ObjectScene first({"Hand_R"});
    ObjectScene second({"Other", "Hand_R"});
    motion_apply(&motion, first.scene, 3.0f);
    motion_apply(&motion, second.scene, 3.0f);
    EXPECT_FLOAT_EQ(first->objects[0].world_matrix[12], 10.0f);
    EXPECT_FLOAT_EQ(second->objects[1].world_matrix[12], 0.0f);
    motion_unbind(&motion);
    motion_apply(&motion, second.scene, 3.0f);
    EXPECT_FLOAT_EQ(second->objects[1].world_matrix[12], 10.0f);

    // Selecting a clip starts it unbound; a clip that held no file, or none,
    // leaves the current motion and its bindings as they are.
    motion_select(&motion, &clip);
    EXPECT_EQ(motion.bound[0], nullptr);
    motion_apply(&motion, first.scene, 3.0f);
    const MotionClip unread;
    motion_select(&motion, &unread);
    motion_select(&motion, nullptr);
    EXPECT_EQ(motion.clip, &clip);
    EXPECT_EQ(motion.bound[0], &first->objects[0]);
}

// Two players of one clip: each keeps its own bindings and frame length, and
// unbinding one leaves the other bound.
TEST_F(MotionTest, PlayersOfOneClipKeepTheirOwnBindings)
{
    data.write("m.vyn", fixtures::motion_file({walking("Hand_R", 3)}));
    ASSERT_EQ(motion_read(&clip, "m.vyn"), 1);
    Motion one, two;
    motion_select(&one, &clip);
    motion_select(&two, &clip);
    two.frame_length = 1.5f;
    ObjectScene first({"Hand_R"});
    ObjectScene second({"Other", "Hand_R"});
    motion_apply(&one, first.scene, 3.0f);
    motion_apply(&two, second.scene, 3.0f);
    EXPECT_EQ(one.bound[0], &first->objects[0]);
    EXPECT_EQ(two.bound[0], &second->objects[1]);
    EXPECT_FLOAT_EQ(first->objects[0].world_matrix[12], 10.0f);
    EXPECT_FLOAT_EQ(second->objects[1].world_matrix[12], 0.0f);  // two keys on: wrapped

    // Each poses the object it found, whatever scene it is handed.
    motion_apply(&one, second.scene, 1.5f);
    motion_apply(&two, first.scene, 1.5f);
    EXPECT_FLOAT_EQ(first->objects[0].world_matrix[12], 5.0f);
    EXPECT_FLOAT_EQ(second->objects[1].world_matrix[12], 10.0f);

    motion_unbind(&one);
    EXPECT_EQ(one.bound[0], nullptr);
    EXPECT_EQ(two.bound[0], &second->objects[1]);
    motion_apply(&one, second.scene, 3.0f);
    EXPECT_EQ(one.bound[0], &second->objects[1]);
}

TEST_F(MotionTest, TracksOfFewerThanTwoKeysAreSkipped)
{
    data.write("m.vyn", fixtures::motion_file({walking("One", 1), walking("None", 0)}));
    ASSERT_EQ(load("m.vyn"), 1);
    ObjectScene s({"One", "None"});
    motion_apply(&motion, s.scene, 10.0f);
    EXPECT_FLOAT_EQ(s->objects[0].world_matrix[12], 0.0f);
    EXPECT_FLOAT_EQ(s->objects[0].world_matrix[13], 0.0f);
    EXPECT_FLOAT_EQ(s->objects[1].world_matrix[0], 1.0f);
}

TEST_F(MotionTest, ANewFileReplacesTheTracksAndBadHeadersChangeNothing)
{
    data.write("five.vyn", fixtures::motion_file({walking("A", 2), walking("B", 2), walking("C", 2),
                                                  walking("D", 2), walking("E", 2)}));
    data.write("three.vyn", fixtures::motion_file({walking("X", 2), walking("Y", 2), walking("Z", 2)}));
    ASSERT_EQ(motion_read(&clip, "five.vyn"), 1);
    ASSERT_EQ(motion_read(&clip, "three.vyn"), 1);
    ASSERT_EQ(clip.tracks.size(), 3u);
    EXPECT_STREQ(clip.tracks[2].name, "Z");

    Bytes terminator = fixtures::motion_file({walking("Q", 2)});
    terminator[63] = ' ';  // the 64th byte must be the zero
    Bytes letter = fixtures::motion_file({walking("Q", 2)});
    letter[6] = 'A';  // "SLAR" for "SLÅR"
    data.write("t.vyn", terminator);
    data.write("l.vyn", letter);
    for (const char* name : {"t.vyn", "l.vyn"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(motion_read(&clip, name), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "header mismatch\n");
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(motion_read(&clip, "missing.vyn"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(clip.read);
    ASSERT_EQ(clip.tracks.size(), 3u);
    EXPECT_STREQ(clip.tracks[0].name, "X");

    // A clip that no file was read into stays unread.
    MotionClip fresh;
    testing::internal::CaptureStdout();
    EXPECT_EQ(motion_read(&fresh, "t.vyn"), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fresh.read);
    EXPECT_TRUE(fresh.tracks.empty());
}

TEST_F(MotionTest, LongestNamesAndMostKeysAndTracksAreRead)
{
    std::vector<MotionTrackSpec> tracks;
    for (int i = 0; i < MOTION_MAX_TRACKS; ++i)
        tracks.push_back(walking(std::to_string(i), i == 0 ? MOTION_MAX_KEYS : 2));
    tracks[1].name = std::string(63, 'n');
    data.write("max.vyn", fixtures::motion_file(tracks));
    ASSERT_EQ(motion_read(&clip, "max.vyn"), 1);
    ASSERT_EQ(clip.tracks.size(), 30u);
    ASSERT_EQ(clip.tracks[0].keys.size(), 400u);
    EXPECT_FLOAT_EQ(clip.tracks[0].keys[399][12], 3990.0f);
    EXPECT_EQ(std::string(clip.tracks[1].name), std::string(63, 'n'));
}

using MotionDeathTest = MotionTest;

TEST_F(MotionDeathTest, FilesPastTheLimitsOrCutShortAreRefused)
{
    std::vector<MotionTrackSpec> many;
    for (int i = 0; i < 31; ++i)
        many.push_back(walking("T", 2));
    Bytes cut = fixtures::motion_file({walking("A", 5)});
    cut.resize(cut.size() - 10);
    Bytes negative = fixtures::motion_file({});
    negative[64] = 0xFF;
    negative[65] = negative[66] = negative[67] = 0xFF;
    Bytes no_count = fixtures::motion_file({});
    no_count.resize(66);
    Bytes odd_floats = fixtures::motion_file({walking("A", 1)});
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
        EXPECT_FATAL(motion_read(&clip, c.name), c.message);
    }
}

} // namespace
