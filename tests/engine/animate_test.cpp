// Animating a hand-built hierarchy: the node step, parent composition, the
// segment wrap and the tracks that lights and cameras read.
#include "engine/animate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.h"

namespace {

constexpr float PI = 3.1415927f;

Vec3 place(const Matrix4& m, const Vec3& p)
{
    Vec3 out;
    mat_transform_point(&p, &m, &out);
    return out;
}

void expect_vec_near(const Vec3& a, const Vec3& b, float tol = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Object 0 (the body) under the root; object 1 (the arm) under the body;
// camera 0 and its target under the root; light 0 under the root.
struct AnimateFixture : testing::Test {
    SceneHolder s;
    Node* body() { return &s->objects[0].node; }
    Node* arm() { return &s->objects[1].node; }
    void SetUp() override
    {
        ASSERT_EQ(scene_create(s.scene, 0, 0, 2, 1, 1, 0), 1);
        s->object_count = 2;
        s->camera_count = 1;
        s->light_count = 1;
        s->kf_end = 100;
        set_keys(body(), 1, -1);
        set_keys(arm(), 2, 1);
        set_keys(&s->cameras[0].node, 3, -1);
        set_keys(&s->cameras[0].target_node, 4, -1);
        set_keys(&s->lights[0].node, 5, -1);
        set_keys(&s->lights[0].target_node, 6, -1);

        // The body scales by 2, turns about Y from 0 to 90 degrees over frames
        // 0..10 and moves from x = 0 to x = 100.
        body()->has_scale = 1;
        body()->scale = make_vector_track({{0, {2, 2, 2}}});
        body()->has_rotation = 1;
        body()->rotation = make_rotation_track({{0, {0, 1, 0}, 0.0f}, {10, {0, 1, 0}, PI / 2}});
        body()->has_position = 1;
        body()->position = make_vector_track({{0, {0, 0, 0}}, {10, {100, 0, 0}}});
        // The arm sits 10 units along the body's x axis.
        arm()->has_position = 1;
        arm()->position = make_vector_track({{0, {10, 0, 0}}});

        Camera& cam = s->cameras[0];
        cam.node.has_position = 1;
        cam.node.position = make_vector_track({{0, {0, 50, -200}}, {100, {0, 50, 200}}});
        cam.node.has_fov = 1;
        cam.node.fov = make_scalar_track({{0, 60}, {100, 30}});
        cam.node.has_roll = 1;
        cam.node.roll = make_scalar_track({{0, 0}, {100, 90}});
        Light& light = s->lights[0];
        light.node.has_colour = 1;
        light.node.colour = make_vector_track({{0, {1, 0.5f, 0.25f}}});
        ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    }
};

TEST_F(AnimateFixture, NodeStepScalesTurnsThenMoves)
{
    scene_animate(s.scene, 10);
    // Scale 2, then a quarter turn about Y ((1, 0, 0) -> (0, 0, -1)), then +100 x.
    expect_vec_near(place(body()->matrix, {1, 0, 0}), {100, 0, -2});
    expect_vec_near(place(body()->matrix, {0, 1, 0}), {100, 2, 0});
    // The arm's own offset goes through the body's matrix.
    expect_vec_near(place(arm()->matrix, {0, 0, 0}), {100, 0, -20});
    expect_vec_near(place(arm()->matrix, {1, 0, 0}), {100, 0, -22});
}

TEST_F(AnimateFixture, CameraAndLightTracksAreEvaluated)
{
    scene_animate(s.scene, 50);
    const Camera& cam = s->cameras[0];
    EXPECT_FLOAT_EQ(cam.node.fov.value, 45.0f);
    EXPECT_FLOAT_EQ(cam.node.roll.value, 45.0f);
    EXPECT_FLOAT_EQ(cam.node.position.value.z, 0.0f);
    EXPECT_EQ(cam.node.matrix[14], cam.node.position.value.z);
    const Light& light = s->lights[0];
    EXPECT_EQ(light.node.colour.value.y, 0.5f);
    // A colour track does not move the node.
    EXPECT_EQ(light.node.matrix[12], 0.0f);
    EXPECT_EQ(light.node.matrix[0], 1.0f);
}

TEST_F(AnimateFixture, TimeWrapsAtSegmentEnd)
{
    scene_animate(s.scene, 5);
    const Matrix4 at5 = arm()->matrix;
    scene_animate(s.scene, 105);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(arm()->matrix[i], at5[i]);
    scene_animate(s.scene, 100);  // the segment end is frame 0
    expect_vec_near(place(body()->matrix, {0, 0, 0}), {0, 0, 0}, 0);
    EXPECT_EQ(s->cameras[0].node.fov.value, 60.0f);
}

TEST_F(AnimateFixture, ZeroSegmentEndAnimatesFrameZero)
{
    s->kf_end = 0;
    scene_animate(s.scene, 37.5f);
    EXPECT_EQ(s->cameras[0].node.fov.value, 60.0f);
    expect_vec_near(place(arm()->matrix, {0, 0, 0}), {20, 0, 0}, 0);
}

TEST_F(AnimateFixture, CopiedIntoObjects)
{
    scene_animate(s.scene, 10);
    scene_copy_node_matrices(s.scene);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(s->objects[1].world_matrix[i], arm()->matrix[i]);
}

TEST(Animate, NodeWithoutTracksFollowsItsParent)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 0, 0, 0, 2), 1);
    s->dummy_count = 2;
    s->kf_end = 10;
    Node* parent = &s->dummies[0].node;
    Node* child = &s->dummies[1].node;
    set_keys(parent, 1, -1);
    set_keys(child, 2, 1);
    parent->has_position = 1;
    parent->position = make_vector_track({{0, {1, 2, 3}}});
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    scene_animate(s.scene, 0);
    EXPECT_EQ(child->matrix[12], 1.0f);
    EXPECT_EQ(child->matrix[13], 2.0f);
    EXPECT_EQ(child->matrix[14], 3.0f);
    EXPECT_EQ(child->matrix[0], 1.0f);
}

} // namespace
