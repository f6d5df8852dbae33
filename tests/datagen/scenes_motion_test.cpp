// The generated motion files read back: layout, the sixteen parts, mirrored
// parts, loops that close, the walk's feet planted, the dance floor's reach.
#include <gtest/gtest.h>

#include <cmath>

#include "datagen/scenes_files.h"

using namespace scenes_test;

namespace {
// Reads the five generated motions and the visibility lists, and checks their numbers against what
// the dancer and the city scene need. The fixture's load turns a motion number into tracks, track
// picks one part by name, and translation and det3 split a key into its position and its
// orientation. The first tests hold for whole groups of motions; the later ones look at the walk,
// the long dance and the flights. Parts named in this list must have mirrored orientations in each
// key.
const char* const MIRRORED[9] = {"Hand_R", "ArmLower_R", "ArmUpper_R", "Neck", "Chest", "Fot_R", "LegLower_R", "LegUpper_R", "Hip"};

class GeneratedMotions : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (generated_dir(&error).empty())
            FAIL() << error;
    }
    // The number is padded to two digits, so 1 reads 3d/motion01.vyn.
    std::vector<MotionTrack> load(int n)
    {
        char path[32];
        std::snprintf(path, sizeof path, "3d/motion%02d.vyn", n);
        bool ok = false;
        std::vector<MotionTrack> t = read_motion(read_file(path), &ok);
        EXPECT_TRUE(ok) << path;
        return t;
    }
};

// The result points into the given vector, which must therefore stay alive while it is used.
const MotionTrack* track(const std::vector<MotionTrack>& tracks, const char* name)
{
    for (const MotionTrack& t : tracks)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Engine translation of a key: f9, f10, f11 hold x, z, y.
void translation(const std::array<float, 12>& k, float* x, float* y, float* z)
{
    *x = k[9];
    *z = k[10];
    *y = k[11];
}

// Uses the first nine floats only, so the position in the last three has no influence.
double det3(const std::array<float, 12>& k)
{
    return k[0] * (k[4] * k[8] - k[5] * k[7]) - k[1] * (k[3] * k[8] - k[5] * k[6]) + k[2] * (k[3] * k[7] - k[4] * k[6]);
}
} // namespace

TEST_F(GeneratedMotions, EveryFilePosesAllPartsWithRotationsAndTheMirror)
{
    for (int n = 1; n <= 5; ++n) {
        std::vector<MotionTrack> tracks = load(n);
        ASSERT_EQ(tracks.size(), 16u) << n;
        for (const MotionTrack& t : tracks) {
            ASSERT_GE(t.keys.size(), 2u);
            ASSERT_LE(t.keys.size(), 400u);
            bool mirrored = false;
            for (const char* m : MIRRORED)
                mirrored = mirrored || t.name == m;
            // The tolerance also catches scaling: a uniform scale of 1.01 gives about 1.030 and
            // fails.
            for (const auto& k : t.keys)
                ASSERT_NEAR(det3(k), mirrored ? -1.0 : 1.0, 1e-3) << n << " " << t.name;
        }
    }
}

TEST_F(GeneratedMotions, LoopsCloseWhereTheShowLoopsThem)
{
    // Starts at 2 because motion 1 is the walk, which ends far from where it began.
    for (int n = 2; n <= 5; ++n)
        for (const MotionTrack& t : load(n))
            for (int i = 0; i < 12; ++i)
                EXPECT_NEAR(t.keys.front()[i], t.keys.back()[i], 1e-3f) << n << " " << t.name;
}

TEST_F(GeneratedMotions, WalkComesDownTheCatwalkWithPlantedFeet)
{
    std::vector<MotionTrack> tracks = load(1);
    const MotionTrack* hip = track(tracks, "Hip");
    ASSERT_NE(hip, nullptr);
    float x, y, z;
    translation(hip->keys[0], &x, &y, &z);
    EXPECT_NEAR(z, 1350.0f, 40.0f);
    // Needs at least 76 keys in the track. From about 1350 to 0 in 75 steps, the hip covers some
    // 18 units per key on average.
    translation(hip->keys[75], &x, &y, &z);
    EXPECT_NEAR(z, 0.0f, 30.0f);
    // Each foot rests on the floor (still between keys) for a good part of the walk.
    for (const char* foot : {"Fot_L", "Fot_R"}) {
        const MotionTrack* f = track(tracks, foot);
        ASSERT_NE(f, nullptr);
        int still = 0;
        // Compares 74 neighbouring pairs, so the last key read is 74.
        for (int k = 0; k < 74; ++k) {
            float x0, y0, z0, x1, y1, z1;
            translation(f->keys[k], &x0, &y0, &z0);
            translation(f->keys[k + 1], &x1, &y1, &z1);
            // Only sideways and forward movement decide whether the foot is still; its height is
            // then tested separately and must be near 8.
            if (std::fabs(z1 - z0) < 0.01f && std::fabs(x1 - x0) < 0.01f) {
                ++still;
                EXPECT_NEAR(y0, 8.0f, 0.5f) << foot << " key " << k;
            }
        }
        EXPECT_GT(still, 25) << foot;
    }
}

TEST_F(GeneratedMotions, LongDanceStaysOnTheFloor)
{
    std::vector<MotionTrack> tracks = load(5);
    for (const MotionTrack& t : tracks)
        for (const auto& k : t.keys) {
            float x, y, z;
            translation(k, &x, &y, &z);
            // Horizontal distance of the part's origin, not of its vertices. The limit is strict:
            // x = 90 with z = 120 gives 150 and fails.
            EXPECT_LT(std::sqrt(x * x + z * z), 150.0f) << t.name;
            EXPECT_GT(y, -1.0f) << t.name;
        }
}

TEST_F(GeneratedMotions, VisibilityListsCoverTheFlights)
{
    bool ok = false;
    File3ds city = read_3ds(read_file("3d2/scene3.3ds"));
    const int frames[3] = {369, 160, 83};
    const char* files[3] = {"gfx/meg0.iff", "gfx/meg1.iff", "gfx/meg4.iff"};
    for (int i = 0; i < 3; ++i) {
        std::vector<std::vector<int>> records = read_visibility(read_file(files[i]), &ok);
        ASSERT_TRUE(ok) << files[i];
        // Fatal, because the loop indexes one record per frame; extra records are allowed.
        ASSERT_GE(static_cast<int>(records.size()), frames[i]) << files[i];
        for (int f = 0; f < frames[i]; ++f) {
            EXPECT_FALSE(records[f].empty()) << files[i] << " frame " << f;
            // Each entry is a position in the city's object list in file order. Entries are read
            // as signed values, so both bounds need a test.
            for (int index : records[f]) {
                EXPECT_GE(index, 0);
                EXPECT_LT(index, static_cast<int>(city.objects.size()));
            }
        }
    }
}
