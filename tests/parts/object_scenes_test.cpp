// The twisting object and the metaball cube: the object's grow-in and
// flatten-out, the balls' fade and orbits, and on the generated data the
// flares, the lights the cube inherits, the chained metaball mesh, and every
// row of the script drawn inside the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../engine/scene_fixture.h"
#include "engine/materials.h"
#include "parts/city.h"
#include "parts/metaball_cube.h"
#include "parts/show.h"
#include "parts/twisting_object.h"
#include "show_fixture.h"
#include "timeline/timeline.h"

namespace {

TEST(DingsFade, TheObjectGrowsFromADiscAndFlattensToASheet)
{
    struct Case {
        float p;
        float x_scale, y_scale;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},  {0.05f, 1.0f, 0.5f}, {0.099f, 1.0f, 0.99f}, {0.1f, 1.0f, 1.0f},
        {0.5f, 1.0f, 1.0f},  {0.9f, 1.0f, 1.0f},  {0.95f, 0.5f, 1.0f},   {1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const Matrix4 f = dings_fade_matrix(c.p);
        EXPECT_NEAR(f[0], c.x_scale, 1e-5f) << c.p;
        EXPECT_NEAR(f[5], c.y_scale, 1e-5f) << c.p;
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14})
            EXPECT_EQ(f[i], 0.0f) << c.p << " element " << i;
        EXPECT_EQ(f[10], 1.0f);
        EXPECT_EQ(f[15], 1.0f);
    }
}

TEST(CubeBalls, TheirStrengthFadesInAndOutOverFivePercentEach)
{
    struct Case {
        float p, strength;
    };
    const Case cases[] = {{0.0f, 0.0f},     {0.025f, 7.5f}, {0.049f, 14.7f}, {0.05f, 15.0f},
                          {0.5f, 15.0f},    {0.95f, 15.0f}, {0.975f, 7.5f},  {1.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(cube_ball_strength(c.p), c.strength, 1e-4f) << c.p;
}

TEST(CubeBalls, FourBallsCircleTheVerticalAxisWithTheirMaterials)
{
    SceneHolder holder;
    ASSERT_EQ(scene_create(holder.scene, 0, 0, 1, 0, 0, 0), 1);
    const char* names[] = {"mat0g", "mat0a", "mat1g", "mat1a", "mat2g", "mat2a", "mat3g", "mat3a"};
    for (const char* n : names)
        scene_add_material(holder.scene, n);
    Metaball balls[CUBE_BALLS] = {};
    const float t = 150.0f;
    cube_place_balls(balls, holder.scene, t, 0.025f);
    const float angle[CUBE_BALLS] = {t + 128.0f, -2.3f * t, t * 0.5882353f, -t};
    for (int i = 0; i < CUBE_BALLS; ++i) {
        EXPECT_EQ(balls[i].radius, 25.0f);
        EXPECT_NEAR(balls[i].strength, 7.5f, 1e-5f);
        EXPECT_EQ(balls[i].material, &holder->materials[1 + 2 * i]);
        EXPECT_EQ(balls[i].material2, &holder->materials[2 + 2 * i]);
        EXPECT_EQ(balls[i].centre.y, 0.0f);
        EXPECT_NEAR(balls[i].centre.x, 25.0f * std::cos(angle[i]), 1e-4f);
        EXPECT_NEAR(balls[i].centre.z, 25.0f * std::sin(angle[i]), 1e-4f);
    }
}

// --- On the generated data.

class ObjectScenes : public SharedShowTest {
protected:
    void SetUp() override
    {
        SharedShowTest::SetUp();
        if (show)
            show_reset(*show);
    }
    std::vector<uint32_t> frame = std::vector<uint32_t>(FRAME_PIXELS, 0u);
};

TEST_F(ObjectScenes, TheTwistingObjectSetsUpItsFlaresAndLightsTheCube)
{
    const DingsMemory& memory = show->memory.dings;
    EXPECT_FALSE(memory.flares_ready);
    dings_scene(*show, Cue{frame.data(), 40.0f, 37.0f, 56.5f, 3.0f / 19.5f, 0});
    ASSERT_TRUE(memory.flares_ready);
    EXPECT_EQ(memory.flare_a.light, &show->dings.lights[1]);
    EXPECT_EQ(memory.flare_a.maximum, 200.0f);
    EXPECT_EQ(memory.flare_b.light, &show->dings.lights[0]);
    EXPECT_EQ(memory.flare_b.maximum, 300.0f);
    EXPECT_EQ(memory.flare_a.last_time, 40.0f);

    // Both lights written in camera space, and the same into the cube scene.
    const Light& l1 = show->dings.lights[1];
    EXPECT_FLOAT_EQ(l1.position.x, 180.0f * std::sin(-40.0f));
    EXPECT_FLOAT_EQ(l1.position.z, 180.0f * std::cos(40.0f));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(show->cube_room.lights[i].position.y, show->dings.lights[i].position.y);
        EXPECT_EQ(show->cube_room.lights[i].colour.x, show->dings.lights[i].colour.x);
    }
    EXPECT_FLOAT_EQ(show->dings.lights[0].colour.y, 0.9f);
    EXPECT_EQ(show->main_view.face_count, 0);
}

TEST_F(ObjectScenes, TheCubeMeshesTheBallsAndChainsWhereTheyMerge)
{
    // The second frame too: the first pass's range is given back.
    for (float t : {150.0f, 150.05f})
        cube_scene(*show, Cue{frame.data(), t, 144.6f, 166.5f, (t - 144.6f) / 21.9f, 0});
    const CubeMemory& memory = show->memory.cube;
    ASSERT_TRUE(memory.mesher_ready);
    const Scene& scene = show->metaballs;
    const MeshObject& object = scene.objects[0];
    EXPECT_GT(object.face_count, 200);
    EXPECT_EQ(scene.vertex_count, object.vertex_count);
    EXPECT_EQ(scene.face_count, object.face_count);
    int chains = 0;
    for (int f = 0; f < object.face_count; ++f)
        chains += scene.faces[object.first_face + f].next != nullptr;
    EXPECT_GT(chains, 0);
    for (const Metaball& b : memory.balls)
        EXPECT_EQ(b.strength, 15.0f);
    // The room is drawn around the camera: no pixel is left black.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0u), 0);
    EXPECT_EQ(show->main_view.face_count, 0);
}

// Every row of these routines in the script draws, at its start, middle and
// end, and writes nothing outside the frame; the twisting object is down to
// a thin sheet at its end.
TEST_F(ObjectScenes, TheirRowsOfTheScriptDrawInsideTheFrame)
{
    const int rows =
        play_rows_inside_the_frame(*show, {city_scene, dings_scene, cube_scene}, FRAME_PIXELS / 50);
    EXPECT_EQ(rows, 7);
}

} // namespace
