// Normals, generated coordinates, seam repair, bounds and the per-object
// edits of demo code, on small hand-built meshes.
#include "engine/mesh_object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.h"

namespace {

void expect_vec_near(const Vec3& a, const Vec3& b, float tol = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Two triangles folded along the x axis: one in the floor (y = 0), one in the
// wall (z = 0). Vertices 0 and 1 lie on the fold.
struct FoldFixture : testing::Test {
    SceneHolder s;
    MeshObject* fold = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(scene_create(s.scene, 4, 2, 1, 0, 0, 0), 1);
        fold = add_mesh(s.scene, "fold", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, 1, 2}, {0, 3, 1}});
    }
    // Indexes the scene's shared array directly, which matches the mesh's own numbering only
    // because the fold is the first mesh added.
    Vertex& vertex(int i) { return s->vertices[i]; }
};

TEST_F(FoldFixture, FaceAndSmoothedVertexNormals)
{
    object_prepare(fold);
    // (p0 - p1) x (p0 - p2) for the floor face: (-1, 0, 0) x (0, 0, -1).
    expect_vec_near(s->faces[0].normal, {0, -1, 0});
    // Face 1 lists its corners as 0, 3, 1, giving (0, -1, 0) x (-1, 0, 0). Reversing that order
    // would flip the normal.
    expect_vec_near(s->faces[1].normal, {0, 0, -1});
    const float h = 1.0f / std::sqrt(2.0f);
    // Vertices on the fold add up both face normals to (0, -1, -1), which is then scaled to length
    // 1. Vertices 2 and 3 belong to one face each and take its normal unchanged.
    expect_vec_near(vertex(0).normal, {0, -h, -h});
    expect_vec_near(vertex(1).normal, {0, -h, -h});
    expect_vec_near(vertex(2).normal, {0, -1, 0});
    expect_vec_near(vertex(3).normal, {0, 0, -1});
    // No file coordinates: generated from the normals.
    EXPECT_FLOAT_EQ(vertex(0).u, 128.0f);
    // A normal component n maps to 128 + 128 * n, with x giving u and y giving v. A y of -1
    // therefore gives 0, and -h gives about 37.5.
    EXPECT_FLOAT_EQ(vertex(0).v, 128.0f - 128.0f * h);
    EXPECT_FLOAT_EQ(vertex(2).v, 0.0f);
}

TEST_F(FoldFixture, FileCoordinatesKeptAndOldNormalsCleared)
{
    fold->has_uv = 1;
    vertex(2).u = 17;
    vertex(2).v = 33;
    vertex(3).normal = {5, 5, 5};  // stale values do not leak into the sum
    object_prepare(fold);
    EXPECT_EQ(vertex(2).u, 17.0f);
    EXPECT_EQ(vertex(2).v, 33.0f);
    expect_vec_near(vertex(3).normal, {0, 0, -1});
}

TEST(MeshObject, DegenerateFaceLeavesZeroNormals)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 3, 1, 1, 0, 0, 0), 1);
    // The three points lie on one line, so the cross product is zero. Neither the face nor the
    // vertex sums may be divided by that zero length, or NaN would spread into the generated
    // coordinates.
    MeshObject* line = add_mesh(s.scene, "line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}});
    object_prepare(line);
    expect_vec_near(s->faces[0].normal, {0, 0, 0}, 0);
    expect_vec_near(s->vertices[1].normal, {0, 0, 0}, 0);
    EXPECT_FALSE(std::isnan(s->vertices[1].u));
}

// One triangle's coordinates before and after the repair, indexed by corner. Flag 0x08 lets u wrap
// and 0x10 lets v wrap, each independently of the other.
struct SeamCase {
    uint32_t flags;
    float u[3], v[3];
    float want_u[3], want_v[3];
};

TEST(MeshObject, SeamRepair)
{
    const SeamCase cases[] = {
        // w = ceil(250/256 - 10/256) * 256 = 256, added to u below 128.
        {0x08, {10, 20, 250}, {10, 20, 250}, {266, 276, 250}, {10, 20, 250}},
        {0x10, {10, 20, 250}, {10, 20, 250}, {10, 20, 250}, {266, 276, 250}},
        {0x18, {250, 5, 100}, {0, 0, 240}, {250, 261, 356}, {256, 256, 240}},
        {0x00, {10, 20, 250}, {10, 20, 250}, {10, 20, 250}, {10, 20, 250}},  // no wrap flag
        {0x08, {10, 20, 214}, {0, 0, 0}, {10, 20, 214}, {0, 0, 0}},          // spread 204
        // Spread over one texture width: w = ceil(300/256) * 256 = 512.
        {0x08, {-200, 10, 100}, {0, 0, 0}, {312, 522, 612}, {0, 0, 0}},
    };
    for (const SeamCase& c : cases) {
        SceneHolder s;
        ASSERT_EQ(scene_create(s.scene, 3, 1, 1, 0, 0, 0), 1);
        MeshObject* tri = add_mesh(s.scene, "tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
        s->faces[0].flags = c.flags;
        for (int k = 0; k < 3; ++k) {
            s->vertices[k].u = c.u[k];
            s->vertices[k].v = c.v[k];
        }
        // Without the shift, a face running from 250 over the seam to 10 would be interpolated
        // backwards across nearly the whole texture. Only corners below 128 move: 10 becomes 266,
        // while 250 stays.
        object_copy_face_uvs(tri);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s->faces[0].corner_uv[k][0], c.want_u[k]) << "flags " << c.flags << " corner " << k;
            EXPECT_EQ(s->faces[0].corner_uv[k][1], c.want_v[k]) << "flags " << c.flags << " corner " << k;
        }
        // Neighbouring faces share these vertices and may need a different shift or none, so the
        // repaired values live in the face's corners.
        EXPECT_EQ(s->vertices[0].u, c.u[0]);  // the vertices keep theirs
    }
}

TEST(MeshObject, BoundsCornerOrder)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 3, 0, 2, 0, 0, 0), 1);
    MeshObject* box = add_mesh(s.scene, "box", {{-1, 5, 3}, {4, -2, 0}, {0, 0, -7}}, {});
    object_compute_bounds(box);
    // The box spans x -1..4, y -2..5 and z -7..3. Corners 0 to 3 go round the face at the largest
    // z, and 4 to 7 the one at the smallest.
    const Vec3 expected[8] = {{-1, 5, 3},  {4, 5, 3},  {4, -2, 3}, {-1, -2, 3},
                              {-1, -2, -7}, {4, -2, -7}, {4, 5, -7}, {-1, 5, -7}};
    for (int i = 0; i < 8; ++i)
        expect_vec_near(box->bounds[i], expected[i], 0);

    MeshObject* empty = add_mesh(s.scene, "empty", {}, {});
    // With no vertices the starting limits remain: the minimum is 3200000 and the maximum
    // -3200000. The box is inside out, so it encloses nothing.
    object_compute_bounds(empty);
    expect_vec_near(empty->bounds[0], {3200000, -3200000, -3200000}, 0);
    expect_vec_near(empty->bounds[4], {3200000, 3200000, 3200000}, 0);
}

TEST_F(FoldFixture, SwapFlipMaterialAndEnvironmentMap)
{
    object_swap_yz(fold);
    expect_vec_near(vertex(2).position, {0, 1, 0}, 0);
    expect_vec_near(vertex(3).position, {0, 0, 1}, 0);

    // The normals are computed after the swap because exchanging two axes mirrors the mesh, and
    // normals from the old positions would no longer fit.
    object_prepare(fold);
    const Vec3 before = vertex(0).normal;
    object_flip_normals(fold);
    expect_vec_near(vertex(0).normal, {-before.x, -before.y, -before.z}, 0);

    Material* m = &s->materials[0];
    scene_add_material(s.scene, "chrome");
    object_set_material(fold, &s->materials[1]);
    EXPECT_EQ(s->faces[0].material, &s->materials[1]);
    EXPECT_EQ(s->faces[1].material, &s->materials[1]);
    // After the call alt_material must point at the table's first material and not at the new one.
    EXPECT_EQ(s->faces[0].alt_material, m);

    // View normals are set by hand, as nothing here transforms the mesh. Each component maps to
    // 127.5 * (n + 1): 1 gives 255, 0 gives 127.5 and -0.5 gives 63.75.
    vertex(0).view_normal = {1, -1, 0};
    vertex(1).view_normal = {0, 0, -1};
    vertex(2).view_normal = {-0.5f, 0.5f, 0};
    object_env_map_uvs(fold);
    EXPECT_EQ(s->faces[0].corner_uv[0][0], 255.0f);
    EXPECT_EQ(s->faces[0].corner_uv[0][1], 0.0f);
    EXPECT_EQ(s->faces[0].corner_uv[1][0], 127.5f);
    EXPECT_EQ(s->faces[0].corner_uv[2][0], 63.75f);
    EXPECT_EQ(s->faces[0].corner_uv[2][1], 191.25f);
    EXPECT_EQ(s->faces[1].corner_uv[0][0], 255.0f);  // face 1 is vertices 0, 3, 1
    EXPECT_EQ(s->faces[1].corner_uv[2][0], 127.5f);

    // Faces chained behind a face (a blend's layers on the same corners) are
    // mapped alike.
    Face layers[2] = {s->faces[0], s->faces[0]};
    // The mapping yields 0 to 255 for unit normals, so a leftover -1 reveals a layer that was
    // skipped.
    for (Face& layer : layers)
        for (auto& uv : layer.corner_uv)
            uv[0] = uv[1] = -1.0f;
    // The chain runs from the scene's face through both layers. The last link must be null, as
    // that is where the walk stops.
    layers[0].next = &layers[1];
    layers[1].next = nullptr;
    s->faces[0].next = &layers[0];
    object_env_map_uvs(fold);
    for (const Face& layer : layers)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(layer.corner_uv[k][0], s->faces[0].corner_uv[k][0]);
            EXPECT_EQ(layer.corner_uv[k][1], s->faces[0].corner_uv[k][1]);
        }
    // The layers are locals of this test, so they are unlinked before they go out of scope and the
    // scene is torn down.
    s->faces[0].next = nullptr;
}

TEST(MeshObject, RangeBeyondTheSceneIsClipped)
{
    SceneHolder s;
    ASSERT_EQ(scene_create(s.scene, 2, 0, 1, 0, 0, 0), 1);
    MeshObject* o = add_mesh(s.scene, "o", {{1, 2, 3}, {4, 5, 6}}, {});
    o->vertex_count = 1000;  // more than the scene holds
    object_swap_yz(o);
    object_compute_bounds(o);
    expect_vec_near(s->vertices[1].position, {4, 6, 5}, 0);
    // Corner 1 holds the largest x, y and z. With the two real vertices swapped to (1, 3, 2) and
    // (4, 6, 5), that is the second one, so nothing beyond them was counted.
    expect_vec_near(o->bounds[1], {4, 6, 5}, 0);
    o->first_vertex = -5;
    object_flip_normals(o);  // must stay inside the array
}

} // namespace
