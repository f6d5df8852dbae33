// Scene creation, hierarchy linking (order, unreachable nodes, broken loops)
// and object lookup.
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/animate.h"
#include "scene_fixture.h"

namespace {

// Builds scenes by hand, links them and checks the resulting tree, its animation and the lookups.
// scene_create sets capacities but leaves the counts at zero, so a test raises the counts itself
// and gives the nodes their id and parent keys. scene_link_hierarchy then turns the keys into
// parent pointers and child lists, starting from the root, and scene_animate follows those lists,
// so it has to come after linking. Child lists are copied out as vectors, so one comparison covers
// both membership and order.
std::vector<Node*> children_of(const Node* node)
{
    std::vector<Node*> out;
    for (int i = 0; i < node->child_count; ++i)
        out.push_back(node->children[i]);
    return out;
}

TEST(SceneCreate, ExactCapacitiesOwnersAndDefaultMaterial)
{
    SceneHolder s;
    // The counts after the scene are vertices, faces, objects, lights, cameras and dummies, in
    // that order.
    ASSERT_EQ(scene_create(s.scene, 10, 4, 2, 0, 1, 0), 1);
    EXPECT_NE(s->vertices, nullptr);
    EXPECT_NE(s->faces, nullptr);
    EXPECT_NE(s->objects, nullptr);
    EXPECT_EQ(s->lights, nullptr);   // a count of 0 allocates nothing
    EXPECT_EQ(s->dummies, nullptr);
    EXPECT_NE(s->cameras, nullptr);
    EXPECT_EQ(s->vertex_capacity, 10);
    EXPECT_EQ(s->face_capacity, 4);
    // Objects and dummies take one node each, cameras and lights two because of their targets:
    // here 2 + 2 * 1 = 4.
    EXPECT_EQ(s->node_capacity, 2 + 0 + 2 * 1 + 0);
    EXPECT_EQ(s->vertex_count, 0);
    EXPECT_EQ(s->face_count, 0);
    EXPECT_EQ(s->object_count, 0);
    EXPECT_EQ(s->camera_count, 0);
    // Owners are set for the whole capacity at creation, while object_count is still 0; index 1 is
    // the last of the two slots.
    EXPECT_EQ(s->objects[1].node.owner, &s->objects[1]);
    EXPECT_EQ(s->objects[1].scene, s.scene);
    EXPECT_EQ(s->cameras[0].node.owner, &s->cameras[0]);
    // A target node's owner is its camera, the same as for the camera's own node.
    EXPECT_EQ(s->cameras[0].target_node.owner, &s->cameras[0]);
    EXPECT_EQ(s->vertices[9].position.x, 0.0f);  // zero-filled
    // The default material takes slot 0, so the first material a caller adds lands in slot 1.
    EXPECT_EQ(s->material_count, 1);
    EXPECT_STREQ(s->materials[0].name, "ovik_defmat");
    EXPECT_EQ(s->materials[0].primary, 0);
}

TEST(SceneCreate, NegativeCountFails)
{
    SceneHolder s;
    // The holder still runs scene_free afterwards, so a refused creation has to leave a scene that
    // can be freed.
    EXPECT_EQ(scene_create(s.scene, 10, -1, 1, 0, 0, 0), 0);
}

// Objects A, B; dummy D; camera C (node and target); light L (node, target).
struct LinkFixture : testing::Test {
    SceneHolder s;
    void SetUp() override
    {
        // Room for exactly the nodes named above. Their keys stay zero until a test sets them.
        ASSERT_EQ(scene_create(s.scene, 0, 0, 2, 1, 1, 1), 1);
        s->object_count = 2;
        s->dummy_count = 1;
        s->camera_count = 1;
        s->light_count = 1;
    }
    Node* a() { return &s->objects[0].node; }
    Node* b() { return &s->objects[1].node; }
    Node* d() { return &s->dummies[0].node; }
    Node* cam() { return &s->cameras[0].node; }
    Node* cam_target() { return &s->cameras[0].target_node; }
    Node* light() { return &s->lights[0].node; }
    Node* light_target() { return &s->lights[0].target_node; }
};

// No keys are set, so nothing hangs from the root, yet all seven nodes are listed. Cameras come
// before lights here, unlike in scene_create's arguments.
TEST_F(LinkFixture, NodesListedInFixedOrder)
{
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    ASSERT_EQ(s->node_count, 7);
    const std::vector<Node*> expected = {a(), b(), d(), cam(), cam_target(), light(), light_target()};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(s->nodes[i], expected[i]) << i;
}

TEST_F(LinkFixture, ChildrenInListOrderAndRootReset)
{
    // Dummy D (id 1) is the parent of B and of the light; A, the camera and
    // both targets hang from the root; B (id 3) holds the light target.
    set_keys(a(), 2, -1);
    // B's parent D comes later in the node list, so linking cannot rely on parents being listed
    // before their children.
    set_keys(b(), 3, 1);
    set_keys(d(), 1, -1);
    set_keys(cam(), 4, -1);
    set_keys(cam_target(), 5, -1);
    set_keys(light(), 6, 1);
    set_keys(light_target(), 7, 3);
    s->root.has_position = 1;  // tracks given to the root are dropped
    s->root.id_key = 9;
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);

    EXPECT_EQ(s->root.has_position, 0);
    // Top-level nodes carry parent key -1, so the root must have that key whatever it was given
    // before.
    EXPECT_EQ(s->root.id_key, -1);
    EXPECT_EQ(s->root.parent, nullptr);
    EXPECT_EQ(children_of(&s->root), (std::vector<Node*>{a(), d(), cam(), cam_target()}));
    // Child lists end with a null entry: four children, then null at index 4.
    EXPECT_EQ(s->root.children[4], nullptr);
    EXPECT_EQ(children_of(d()), (std::vector<Node*>{b(), light()}));
    EXPECT_EQ(children_of(b()), (std::vector<Node*>{light_target()}));
    EXPECT_EQ(light_target()->parent, b());
    EXPECT_EQ(b()->parent, d());
    EXPECT_EQ(a()->child_count, 0);
    // A node without children still gets a list, holding just the closing null.
    ASSERT_NE(a()->children, nullptr);
    EXPECT_EQ(a()->children[0], nullptr);
}

TEST_F(LinkFixture, UnmatchedParentAndMissingHeaderAreNotReached)
{
    set_keys(a(), 1, -1);
    set_keys(b(), 2, 40);  // parent key matches nothing
    // d(), cam(), ... keep the zero keys of a node without a header
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    // The nodes with zero keys would match one another, but no path from the root leads to them,
    // so linking still succeeds.
    EXPECT_EQ(children_of(&s->root), (std::vector<Node*>{a()}));
    EXPECT_EQ(b()->parent, nullptr);
    EXPECT_EQ(d()->parent, nullptr);

    // Animation never reaches them: their matrices stay zero.
    scene_animate(s.scene, 0);
    // A has no tracks, so being reached gives it an identity matrix.
    EXPECT_EQ(a()->matrix[0], 1.0f);
    EXPECT_EQ(b()->matrix[0], 0.0f);
    EXPECT_EQ(d()->matrix[0], 0.0f);
}

TEST(SceneLink, NoDummiesNoLightsStillLinks)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 1, 0, 1, 0), 1);
    s->object_count = 1;
    s->camera_count = 1;
    set_keys(&s->objects[0].node, 1, -1);
    set_keys(&s->cameras[0].node, 2, -1);
    set_keys(&s->cameras[0].target_node, 3, 2);
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    EXPECT_EQ(s->node_count, 3);
    EXPECT_EQ(s->root.child_count, 2);
    // The target names the camera's key 2 as its parent, which leaves the root only the object and
    // the camera.
    EXPECT_EQ(s->cameras[0].target_node.parent, &s->cameras[0].node);
}

TEST(SceneLink, EmptySceneLinksNothing)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    EXPECT_EQ(s->node_count, 0);
    scene_animate(s.scene, 3);
    EXPECT_EQ(s->root.matrix[15], 1.0f);
}

// Key 0 is what a node without a header has. It is tolerated on unreached nodes, but this one
// hangs from the root, so linking reports failure.
TEST(SceneLink, ReachableNodeOfKeyZeroFails)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 1, 0, 0, 0), 1);
    s->object_count = 1;
    set_keys(&s->objects[0].node, 0, -1);
    EXPECT_EQ(scene_link_hierarchy(s.scene), 0);
}

TEST(SceneLink, LoopsAreBrokenAndNoted)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 6, 0, 0, 0), 1);
    s->object_count = 6;
    Node* n[6];
    for (int i = 0; i < 6; ++i)
        n[i] = &s->objects[i].node;
    set_keys(n[0], 5, -1);
    // Parent key 5 matches n[0] first, which takes this node as its child. When its own children
    // are sought it matches itself, but it is already linked, so it gets none.
    set_keys(n[1], 5, 5);   // same key as its parent: would be its own child
    // Sought by key -1, its children would be the root's own, itself included; those are already
    // linked.
    set_keys(n[2], -1, -1); // no id: its key is the root's
    set_keys(n[3], 8, 9);   // 3 and 4 only point at each other
    set_keys(n[4], 9, 8);
    set_keys(n[5], 7, -1);

    testing::internal::CaptureStdout();
    // A broken loop is reported on standard output, not as a failure, so the result is still 1.
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("hierarchy"), std::string::npos) << out;

    EXPECT_EQ(children_of(&s->root), (std::vector<Node*>{n[0], n[2], n[5]}));
    EXPECT_EQ(children_of(n[0]), (std::vector<Node*>{n[1]}));
    EXPECT_EQ(n[1]->child_count, 0);
    EXPECT_EQ(n[2]->child_count, 0);
    EXPECT_EQ(n[3]->parent, nullptr);
    EXPECT_EQ(n[4]->parent, nullptr);
    scene_animate(s.scene, 0);  // terminates
    EXPECT_EQ(n[1]->matrix[0], 1.0f);
}

TEST(SceneLink, RepeatedKeysLinkEachNodeOnce)
{
    // Two parents share key 2; their child is linked under the first only, so
    // a file of repeated keys cannot multiply the tree.
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 3, 0, 0, 0), 1);
    s->object_count = 3;
    set_keys(&s->objects[0].node, 2, -1);
    set_keys(&s->objects[1].node, 2, -1);
    set_keys(&s->objects[2].node, 3, 2);
    testing::internal::CaptureStdout();
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    testing::internal::GetCapturedStdout();
    // The first of the two in node order claims the child; the second finds it already linked.
    EXPECT_EQ(s->objects[0].node.child_count, 1);
    EXPECT_EQ(s->objects[1].node.child_count, 0);
    EXPECT_EQ(s->objects[2].node.parent, &s->objects[0].node);
}

TEST(SceneLink, DeepChainLinksAndAnimates)
{
    // A chain far deeper than a recursive walk could take on the stack.
    const int depth = 200000;
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 0, 0, 0, depth), 1);
    s->dummy_count = depth;
    for (int i = 0; i < depth; ++i) {
        Node* node = &s->dummies[i].node;
        // Ids start at 1 because a reachable key 0 fails: node 0 has id 1 under the root, node 1
        // has id 2 and parent 1, and so on.
        set_keys(node, i + 1, i == 0 ? -1 : i);
        node->has_position = 1;
        node->position = make_vector_track({{0, {1, 0, 0}}});
    }
    ASSERT_EQ(scene_link_hierarchy(s.scene), 1);
    EXPECT_EQ(s->dummies[depth - 1].node.parent, &s->dummies[depth - 2].node);
    scene_animate(s.scene, 0);
    // Each node moves 1 along x from its parent, so the last lies at 200000, which a float holds
    // exactly.
    EXPECT_EQ(s->dummies[depth - 1].node.matrix[12], static_cast<float>(depth));
}

TEST(SceneFind, FirstMatchIgnoringCase)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 3, 0, 0, 0), 1);
    s->object_count = 3;
    std::strcpy(s->objects[0].name, "Chest");
    std::strcpy(s->objects[1].name, "Hand_R");
    std::strcpy(s->objects[2].name, "Hand_R");
    EXPECT_EQ(scene_find_object(s.scene, "hand_r"), &s->objects[1]);
    EXPECT_EQ(scene_find_object(s.scene, "CHEST"), &s->objects[0]);
    // The whole name has to match: neither a shorter nor a longer one finds Hand_R.
    EXPECT_EQ(scene_find_object(s.scene, "Hand"), nullptr);
    EXPECT_EQ(scene_find_object(s.scene, "Hand_R_"), nullptr);
}

TEST(SceneMatrices, CopyThenPremultiply)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 0, 0, 2, 0, 0, 0), 1);
    s->object_count = 2;
    // Node matrices are written directly, so this needs neither linking nor animation.
    mat_scaling(&s->objects[0].node.matrix, 2, 2, 2);
    mat_identity(&s->objects[1].node.matrix);
    s->objects[1].node.matrix[12] = 5;
    scene_copy_node_matrices(s.scene);
    EXPECT_EQ(s->objects[0].world_matrix[0], 2.0f);
    EXPECT_EQ(s->objects[1].world_matrix[12], 5.0f);

    Matrix4 move;
    mat_identity(&move);
    move[13] = 3;
    scene_premultiply(s.scene, &move);
    // world * m: the object's own transform first, then m.
    const Vec3 p = {1, 1, 1};
    Vec3 q;
    mat_transform_point(&p, &s->objects[0].world_matrix, &q);
    EXPECT_EQ(q.x, 2.0f);
    // y = 1 is scaled to 2, then moved by 3 to give 5; the opposite order would give (1 + 3) * 2 =
    // 8.
    EXPECT_EQ(q.y, 5.0f);
    EXPECT_EQ(s->objects[1].world_matrix[12], 5.0f);
    EXPECT_EQ(s->objects[1].world_matrix[13], 3.0f);
}

} // namespace
