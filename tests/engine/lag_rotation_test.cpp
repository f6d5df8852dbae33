// Lagged rotation: the ring of slots sized by the farthest vertex, each
// vertex's slot, the slot angles over event time (and in demo-lite, frame
// by frame), and the vertices rewritten from the saved rest shape.
#include "engine/lag_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/matrix.h"
#include "engine/scene_fixture.h"

namespace {

// An object with vertices at distances 0, 5 and 10 from its origin, and a
// second object before it so its vertex range does not start at 0.
class LaggingObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(scene_create(holder.scene, 8, 0, 2, 0, 0, 0), 1);
        add_mesh(holder.scene, "first", {{1, 1, 1}}, {});
        object = add_mesh(holder.scene, "lagging", {{0, 0, 0}, {3, 4, 0}, {0, 0, -10}, {6, 0, 8}}, {});
        Vertex* v = holder->vertices + object->first_vertex;
        v[0].normal = {0, 1, 0};
        v[1].normal = {1, 0, 0};
        v[2].normal = {0, 0, -1};
        v[3].normal = {0.6f, 0, 0.8f};
        ASSERT_EQ(lag_init(lag, object, false), 1);
    }
    SceneHolder holder;
    MeshObject* object = nullptr;
    LagRotation lag;
};

void expect_angles(const LagSlot& s, float ax, float ay, float az)
{
    EXPECT_NEAR(s.ax, ax, 1e-5);
    EXPECT_NEAR(s.ay, ay, 1e-5);
    EXPECT_NEAR(s.az, az, 1e-5);
}

TEST_F(LaggingObject, SlotCountAndVertexSlotsFollowTheDistance)
{
    EXPECT_EQ(lag.slot_count, 10);  // ceil(10 * 0.65) + 3
    EXPECT_EQ(lag.saved_count, 4);
    const LagVertex* v = lag.saved.get();
    EXPECT_EQ(v[0].slot, 0);  // the origin
    EXPECT_EQ(v[1].slot, 3);  // distance 5
    EXPECT_EQ(v[2].slot, 6);  // distance 10
    EXPECT_EQ(v[3].slot, 6);
    for (int j = 0; j < lag.slot_count; ++j)
        EXPECT_EQ(lag.slots[j].valid, 0);
}

TEST_F(LaggingObject, SlotAnglesAdvanceThirtyStepsASecond)
{
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 0.0f);
    expect_angles(lag.slots[0], 0.27f, 0.225f, 0.18f);
    expect_angles(lag.slots[9], 0.0f, 0.0f, 0.0f);
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 1.0f);
    expect_angles(lag.slots[9], 0.9f, 0.75f, 0.6f);
    expect_angles(lag.slots[0], 1.17f, 0.975f, 0.78f);
}

TEST_F(LaggingObject, VerticesTurnByTheirSlotsMatrixFromTheRestShape)
{
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 0.5f);
    for (int frame = 0; frame < 3; ++frame)  // repeated calls do not accumulate
        lag_apply(lag, object);
    const Vertex* v = holder->vertices + object->first_vertex;
    const LagVertex* saved = lag.saved.get();
    for (int i = 0; i < 4; ++i) {
        const LagSlot& s = lag.slots[saved[i].slot];
        EXPECT_EQ(s.valid, 1);
        Matrix4 m;
        mat_euler(&m, s.ax, s.ay, s.az);
        Vec3 p, n;
        mat_transform_point(&saved[i].position, &m, &p);
        mat_rotate_vector(&saved[i].normal, &m, &n);
        EXPECT_EQ(v[i].position.x, p.x);
        EXPECT_EQ(v[i].position.y, p.y);
        EXPECT_EQ(v[i].position.z, p.z);
        EXPECT_EQ(v[i].normal.x, n.x);
        EXPECT_EQ(v[i].normal.z, n.z);
    }
    EXPECT_NE(v[2].position.x, 0.0f);
    // The other object is untouched.
    EXPECT_EQ(holder->vertices[0].position.x, 1.0f);
    // Back at rest when every angle is zero.
    lag_set_angles(lag, 0, 0, 0, 3.0f);
    lag_apply(lag, object);
    EXPECT_FLOAT_EQ(v[3].position.x, 6.0f);
    EXPECT_FLOAT_EQ(v[3].position.z, 8.0f);
}

TEST_F(LaggingObject, LiteFormGrowsTheLagOneStepPerCall)
{
    ASSERT_EQ(lag_init(lag, object, true), 1);
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 12.0f);
    expect_angles(lag.slots[0], 0.27f, 0.225f, 0.18f);
    expect_angles(lag.slots[9], 0.0f, 0.0f, 0.0f);
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 12.5f);  // the time no longer matters
    expect_angles(lag.slots[0], 0.30f, 0.25f, 0.20f);
    expect_angles(lag.slots[1], 0.27f, 0.225f, 0.18f);
    expect_angles(lag.slots[9], 0.03f, 0.025f, 0.02f);
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 12.6f);
    expect_angles(lag.slots[0], 0.33f, 0.275f, 0.22f);
    expect_angles(lag.slots[2], 0.27f, 0.225f, 0.18f);
    for (int j = 0; j < lag.slot_count; ++j)
        EXPECT_EQ(lag.slots[j].valid, 0);
    // Set up again, the lag starts over from its first call.
    ASSERT_EQ(lag_init(lag, object, true), 1);
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 20.0f);
    expect_angles(lag.slots[0], 0.27f, 0.225f, 0.18f);
}

TEST_F(LaggingObject, EachRotationKeepsItsOwnObjectAndSlots)
{
    // A rotation never set up changes nothing.
    LagRotation empty;
    lag_set_angles(empty, 0.1f, 0.1f, 0.1f, 1.0f);
    lag_apply(empty, object);
    EXPECT_EQ(holder->vertices[object->first_vertex + 3].position.x, 6.0f);

    // A second rotation, on the other object and in the demo-lite form,
    // neither reads nor changes the first one's slots.
    MeshObject* first = &holder->objects[0];
    LagRotation other;
    ASSERT_EQ(lag_init(other, first, true), 1);
    EXPECT_EQ(other.slot_count, 5);  // ceil(sqrt(3) * 0.65) + 3
    lag_set_angles(lag, 0.03f, 0.025f, 0.02f, 0.0f);
    lag_set_angles(other, 1.0f, 0.0f, 0.0f, 0.0f);
    lag_set_angles(other, 1.0f, 0.0f, 0.0f, 0.0f);
    expect_angles(lag.slots[0], 0.27f, 0.225f, 0.18f);
    expect_angles(other.slots[0], 5.0f, 0.0f, 0.0f);
    lag_apply(other, first);
    EXPECT_EQ(lag.slots[0].valid, 0);
    EXPECT_EQ(holder->vertices[object->first_vertex + 3].position.x, 6.0f);
    EXPECT_NE(holder->vertices[0].position.y, 1.0f);  // the first object turned
}

TEST(LagRotationInput, VerticesOfNoFiniteLengthGoToTheOutermostSlot)
{
    SceneHolder holder;
    ASSERT_EQ(scene_create(holder.scene, 4, 0, 1, 0, 0, 0), 1);
    const float inf = std::numeric_limits<float>::infinity();
    MeshObject* object = add_mesh(holder.scene, "odd", {{1, 0, 0}, {inf, 0, 0}, {std::nanf(""), 0, 0}}, {});
    LagRotation lag;
    ASSERT_EQ(lag_init(lag, object, false), 1);
    EXPECT_EQ(lag.slot_count, 4);  // sized by the finite vertex
    EXPECT_EQ(lag.saved[0].slot, 0);
    EXPECT_EQ(lag.saved[1].slot, 3);
    EXPECT_EQ(lag.saved[2].slot, 3);
    lag_set_angles(lag, 0.1f, 0.1f, 0.1f, 1.0f);
    lag_apply(lag, object);
}

}
