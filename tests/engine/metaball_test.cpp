// The metaball mesher: its tables, the surfaces of one and of two balls, a
// ball cut open by the grid's border, the ball count cut to eight, faint
// faces dropped, passes stopped for want of room, and balls of any value
// kept inside the mesher's and the scene's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/metaball.h"
#include "engine/render.h"
#include "engine/view.h"
#include "scene_fixture.h"

namespace {

constexpr float CELL = 4.0f;

// A scene with one object for the mesher, two materials per ball, and an
// initialised mesher.
struct MeshRig {
    SceneHolder holder;
    MetaballMesher mesher;
    MeshObject* object = nullptr;
    std::vector<Metaball> balls;

    explicit MeshRig(int vertices = 3000, int faces = 3000)
    {
        EXPECT_EQ(scene_create(holder.scene, vertices, faces, 1, 0, 0, 0), 1);
        for (int i = 0; i < 2 * 12; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "m%d", i);
            scene_add_material(holder.scene, name);
        }
        object = &holder->objects[0];
        EXPECT_EQ(metaball_init(mesher, CELL), 1);
    }

    // A ball with materials 2i + 1 and 2i + 2 of the scene.
    Metaball& add(Vec3 centre, float radius, float strength)
    {
        const int i = static_cast<int>(balls.size());
        Metaball b{};
        b.centre = centre;
        b.radius = radius;
        b.strength = strength;
        b.material = &holder->materials[1 + 2 * i];
        b.material2 = &holder->materials[2 + 2 * i];
        balls.push_back(b);
        return balls.back();
    }

    int mesh(float iso, int count = -1)
    {
        return metaball_mesh(mesher, balls.data(), count < 0 ? static_cast<int>(balls.size()) : count,
                             object, iso);
    }

    const Face& face(int i) const { return holder.scene->faces[object->first_face + i]; }
    const Vertex& vertex(int i) const { return holder.scene->vertices[object->first_vertex + i]; }
};

// Each directed edge of the object's first faces and how often it occurs.
std::map<std::pair<int, int>, int> directed_edges(const MeshRig& rig)
{
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < rig.object->face_count; ++f)
        for (int k = 0; k < 3; ++k)
            ++edges[{rig.face(f).index[k], rig.face(f).index[(k + 1) % 3]}];
    return edges;
}

bool closed(const MeshRig& rig)
{
    const auto edges = directed_edges(rig);
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1)
            return false;
    }
    return !edges.empty();
}

int chain_length(const Face& first)
{
    int n = 0;
    for (const Face* f = &first; f; f = f->next)
        ++n;
    return n;
}

// Every face and chained face names vertices of the object; the scene's
// counts are the object's.
void expect_whole(const MeshRig& rig)
{
    const Scene& s = *rig.holder.scene;
    const MeshObject& o = *rig.object;
    ASSERT_GE(o.vertex_count, 0);
    ASSERT_LE(o.first_vertex + o.vertex_count, s.vertex_capacity);
    ASSERT_LE(o.first_face + o.face_count, s.face_capacity);
    EXPECT_EQ(s.vertex_count, o.first_vertex + o.vertex_count);
    EXPECT_EQ(s.face_count, o.first_face + o.face_count);
    EXPECT_LE(rig.mesher.pool_used, METABALL_POOL_FACES);
    int chained = 0;
    for (int f = 0; f < o.face_count; ++f)
        for (const Face* face = &rig.face(f); face; face = face->next) {
            chained += face != &rig.face(f);
            ASSERT_NE(face->material, nullptr);
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(face->index[k], o.first_vertex);
                ASSERT_LT(face->index[k], o.first_vertex + o.vertex_count);
                ASSERT_EQ(face->vertex[k], &s.vertices[face->index[k]]);
            }
        }
    EXPECT_EQ(chained, rig.mesher.pool_used);
}

TEST(MetaballTables, ThePackedListHoldsEveryCaseClosedByMinusOne)
{
    int rows = 0;
    for (int8_t b : METABALL_PACKED_TRIANGLES) {
        rows += b == -1;
        ASSERT_GE(b, -1);
        ASSERT_LT(b, METABALL_CELL_EDGES);
    }
    EXPECT_EQ(rows, METABALL_CASES);
    EXPECT_EQ(METABALL_PACKED_TRIANGLES[METABALL_PACKED_TRIANGLE_BYTES - 1], -1);
}

TEST(MetaballTables, RowsExpandAsPublished)
{
    MetaballTables t;
    ASSERT_EQ(metaball_build_tables(&t), 1);
    struct Case {
        int index;
        std::vector<int> edges;
    };
    const Case cases[] = {
        {0, {}},
        {1, {0, 8, 3}},
        {2, {0, 1, 9}},
        {3, {1, 8, 3, 9, 8, 1}},
        {4, {1, 2, 10}},
        {8, {3, 11, 2}},
        {254, {0, 3, 8}},
        {255, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> row;
        for (int k = 0; t.triangles[c.index][k] != -1; ++k)
            row.push_back(t.triangles[c.index][k]);
        EXPECT_EQ(row, c.edges) << "case " << c.index;
    }
    // The masks follow their rule: edge e is set when its corners differ.
    EXPECT_EQ(t.edge_mask[0], 0);
    EXPECT_EQ(t.edge_mask[1], (1 << 0) | (1 << 3) | (1 << 8));
    EXPECT_EQ(t.edge_mask[0x0F], (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11));
    EXPECT_EQ(t.edge_mask[255], 0);
}

TEST(MetaballTables, EveryTriangleUsesOnlyEdgesTheSurfaceCrosses)
{
    MetaballTables t;
    ASSERT_EQ(metaball_build_tables(&t), 1);
    int triangles = 0;
    for (int c = 0; c < METABALL_CASES; ++c) {
        unsigned used = 0;
        int k = 0;
        for (; t.triangles[c][k] != -1; ++k)
            used |= 1u << t.triangles[c][k];
        ASSERT_EQ(k % 3, 0) << c;
        triangles += k / 3;
        EXPECT_EQ(used & ~unsigned{t.edge_mask[c]}, 0u) << "case " << c;
        // And every crossed edge carries a vertex of some triangle.
        EXPECT_EQ(used, unsigned{t.edge_mask[c]}) << "case " << c;
    }
    EXPECT_EQ(triangles, (METABALL_PACKED_TRIANGLE_BYTES - METABALL_CASES) / 3);
}

// The field of one ball of radius 3 cells and strength 1 equals 0.5 at
// r sqrt(1 - sqrt(0.5)): about 1.62 cells from its centre.
TEST(Metaball, OneBallIsAClosedSurfaceOfSingleFacesAtFullShade)
{
    MeshRig rig;
    const Metaball& ball = rig.add({0.0f, 0.0f, 0.0f}, 3.0f * CELL, 1.0f);
    ASSERT_EQ(rig.mesh(0.5f), 1);
    ASSERT_GT(rig.object->face_count, 20);
    EXPECT_FLOAT_EQ(rig.balls[0].radius_sq, 144.0f);
    EXPECT_TRUE(closed(rig));
    EXPECT_EQ(rig.mesher.pool_used, 0);
    expect_whole(rig);

    const float surface = 3.0f * CELL * std::sqrt(1.0f - std::sqrt(0.5f));
    for (int i = 0; i < rig.object->vertex_count; ++i) {
        const Vertex& v = rig.vertex(i);
        EXPECT_NEAR(vec3_length(&v.position), surface, 0.2f * CELL) << i;
        EXPECT_NEAR(vec3_length(&v.normal), 1.0f, 1e-5f);
        // The normal points out of the ball.
        EXPECT_GT(vec3_dot(&v.normal, &v.position), 0.0f) << i;
        EXPECT_FLOAT_EQ(v.u, 127.0f + 127.0f * v.normal.x);
        EXPECT_FLOAT_EQ(v.v, 127.0f + 127.0f * v.normal.y);
        // Shared along the grid's edges: no two vertices in one place.
        for (int j = 0; j < i; ++j) {
            const Vertex& w = rig.vertex(j);
            ASSERT_FALSE(v.position.x == w.position.x && v.position.y == w.position.y &&
                         v.position.z == w.position.z)
                << i << " " << j;
        }
    }
    for (int f = 0; f < rig.object->face_count; ++f) {
        const Face& face = rig.face(f);
        EXPECT_EQ(face.next, nullptr);
        EXPECT_EQ(face.material, ball.material);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(face.corner_shade[k], 255.0f);
            EXPECT_EQ(face.corner_uv[k][0], face.vertex[k]->u);
        }
    }
}

// Seen from outside with back faces culled, the pipeline lists the faces
// that turn toward the eye.
TEST(Metaball, TheSurfaceIsWoundToBeSeenFromOutside)
{
    MeshRig rig;
    rig.add({0.0f, 0.0f, 0.0f}, 3.0f * CELL, 1.0f);
    ASSERT_EQ(rig.mesh(0.5f), 1);
    View view{};
    ASSERT_EQ(view_create(&view, 3000, 320, 240), 1);
    const Vec3 eye{0.0f, 0.0f, -60.0f}, at{0.0f, 0.0f, 0.0f};
    mat_look_at(&eye, &at, 0.0f, &view.camera_matrix);
    view_set_cull(&view, CULL_BACK);
    object_compute_bounds(rig.object);
    mat_identity(&rig.object->world_matrix);
    object_transform(rig.object, &view);
    ASSERT_GT(view.face_count, rig.object->face_count / 4);
    EXPECT_LT(view.face_count, rig.object->face_count * 3 / 4);
    for (int i = 0; i < view.face_count; ++i) {
        const Face* f = view.face_list[i];
        Vec3 n{0.0f, 0.0f, 0.0f};
        for (const Vertex* v : f->vertex)
            vec3_add(&n, &v->normal, &n);
        EXPECT_LT(n.z, 0.0f) << "a listed face turns away from the eye";
    }
    std::free(view.face_list);
}

TEST(Metaball, TwoOverlappingBallsChainTheirFacesWithSharesThatSumToFull)
{
    MeshRig rig;
    rig.add({-1.0f * CELL, 0.0f, 0.0f}, 3.0f * CELL, 1.0f);
    rig.add({1.0f * CELL, 0.0f, 0.0f}, 3.0f * CELL, 1.0f);
    ASSERT_EQ(rig.mesh(0.5f), 1);
    expect_whole(rig);
    EXPECT_TRUE(closed(rig));
    int chains = 0;
    for (int f = 0; f < rig.object->face_count; ++f) {
        const Face& first = rig.face(f);
        const int n = chain_length(first);
        ASSERT_LE(n, 2);
        if (n == 1) {
            // Only one ball's share shows: it is that ball's own material.
            EXPECT_TRUE(first.material == rig.balls[0].material ||
                        first.material == rig.balls[1].material);
            continue;
        }
        ++chains;
        const Face& second = *first.next;
        EXPECT_EQ(first.material, rig.balls[0].material);
        EXPECT_EQ(second.material, rig.balls[1].material2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(second.vertex[k], first.vertex[k]);
            EXPECT_NEAR(first.corner_shade[k] + second.corner_shade[k], 255.0f, 1e-3f);
        }
    }
    EXPECT_GT(chains, 10);
    EXPECT_EQ(chains, rig.mesher.pool_used);
}

// Points lie at (i - 10.5) cells in x and z and (i - 6) cells in y.
TEST(Metaball, ABallPastTheGridIsCutOpenAtItsBorder)
{
    struct Case {
        Vec3 centre;
    };
    const Case cases[] = {
        {{9.0f * CELL, 0.0f, 0.0f}},
        {{0.0f, 5.0f * CELL, 0.0f}},
        {{-10.5f * CELL, 0.0f, -10.0f * CELL}},
        {{0.0f, -6.5f * CELL, 0.0f}},
    };
    for (const Case& c : cases) {
        MeshRig rig;
        rig.add(c.centre, 3.0f * CELL, 1.0f);
        ASSERT_EQ(rig.mesh(0.5f), 1);
        expect_whole(rig);
        EXPECT_GT(rig.object->face_count, 0);
        EXPECT_FALSE(closed(rig)) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
        for (int i = 0; i < rig.object->vertex_count; ++i) {
            const Vec3& p = rig.vertex(i).position;
            EXPECT_GE(p.x, -10.5f * CELL);
            EXPECT_LE(p.x, 9.5f * CELL);
            EXPECT_GE(p.y, -6.0f * CELL);
            EXPECT_LE(p.y, 5.0f * CELL);
            EXPECT_GE(p.z, -10.5f * CELL);
            EXPECT_LE(p.z, 9.5f * CELL);
        }
    }
}

TEST(Metaball, ACountAboveEightMeshesTheFirstEight)
{
    MeshRig twelve, eight;
    for (int i = 0; i < 12; ++i) {
        const Vec3 c{static_cast<float>(i % 4) * 2.0f * CELL - 3.0f * CELL, 0.0f,
                     static_cast<float>(i / 4) * 3.0f * CELL - 3.0f * CELL};
        twelve.add(c, 2.5f * CELL, 1.0f);
        eight.add(c, 2.5f * CELL, 1.0f);
    }
    ASSERT_EQ(twelve.mesh(0.4f, 12), 1);
    ASSERT_EQ(eight.mesh(0.4f, 8), 1);
    EXPECT_EQ(twelve.balls[8].radius_sq, 0.0f) << "a ball past the eighth is not read";
    ASSERT_EQ(twelve.object->vertex_count, eight.object->vertex_count);
    ASSERT_EQ(twelve.object->face_count, eight.object->face_count);
    ASSERT_EQ(twelve.mesher.pool_used, eight.mesher.pool_used);
    for (int i = 0; i < twelve.object->vertex_count; ++i) {
        EXPECT_EQ(twelve.vertex(i).position.x, eight.vertex(i).position.x);
        EXPECT_EQ(twelve.vertex(i).position.z, eight.vertex(i).position.z);
    }
    for (int f = 0; f < twelve.object->face_count; ++f)
        EXPECT_EQ(twelve.face(f).material - twelve.holder->materials,
                  eight.face(f).material - eight.holder->materials);
}

// Two balls in one place: the second's share is s / (1 + s) of 255 at every
// vertex, so its faces are kept only when that reaches 3.
TEST(Metaball, FacesWhoseShadesAreAllBelowThreeAreDropped)
{
    struct Case {
        float strength;
        bool chained;
    };
    const Case cases[] = {{0.005f, false}, {0.011f, false}, {0.013f, true}, {0.05f, true}};
    for (const Case& c : cases) {
        MeshRig rig;
        rig.add({0.0f, 0.0f, 0.0f}, 3.0f * CELL, 1.0f);
        rig.add({0.0f, 0.0f, 0.0f}, 3.0f * CELL, c.strength);
        ASSERT_EQ(rig.mesh(0.5f), 1);
        ASSERT_GT(rig.object->face_count, 0);
        const float share = 255.0f * c.strength / (1.0f + c.strength);
        for (int f = 0; f < rig.object->face_count; ++f) {
            const Face& first = rig.face(f);
            ASSERT_EQ(chain_length(first), c.chained ? 2 : 1) << c.strength;
            EXPECT_NEAR(first.corner_shade[0], 255.0f - share, 1e-3f);
            if (c.chained) {
                EXPECT_NEAR(first.next->corner_shade[0], share, 1e-3f);
            }
        }
    }
}

// The pass stops before the first triangle that does not fit and leaves a
// whole mesh: faces only on vertices the object holds.
TEST(Metaball, APassStopsWhereTheSceneOrThePoolIsFull)
{
    struct Case {
        const char* what;
        int vertices, faces, balls;
        int expected;
    };
    const Case cases[] = {
        {"room enough", 3000, 3000, 2, 1},
        {"few vertices", 40, 3000, 2, 0},
        {"few faces", 3000, 25, 2, 0},
        {"no room at all", 0, 0, 1, 0},
        // Eight balls in one place chain seven faces behind every triangle.
        {"pool full", 20000, 20000, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRig rig(c.vertices, c.faces);
        for (int i = 0; i < c.balls; ++i)
            rig.add({c.balls == 8 ? 0.0f : static_cast<float>(i) * CELL, 0.0f, 0.0f}, 8.0f * CELL,
                    1.0f);
        EXPECT_EQ(rig.mesh(0.5f), c.expected);
        expect_whole(rig);
        if (c.expected == 0 && c.vertices > 0 && c.faces > 0) {
            EXPECT_GT(rig.object->face_count, 0);
        }
        if (c.balls == 8) {
            EXPECT_GT(rig.mesher.pool_used, METABALL_POOL_FACES - 7);
        }
    }
}

// Whatever the balls hold, a pass stays inside the grid, the pool and the
// scene's arrays, and every face it makes names its own vertices.
TEST(Metaball, BallsOfAnyValueStayInsideTheTables)
{
    const float inf = INFINITY, nan = NAN;
    struct Case {
        Vec3 centre;
        float radius, strength, iso;
    };
    const Case cases[] = {
        {{nan, 0.0f, 0.0f}, 12.0f, 1.0f, 0.5f},
        {{0.0f, 0.0f, 0.0f}, nan, 1.0f, 0.5f},
        {{0.0f, 0.0f, 0.0f}, inf, 1.0f, 0.5f},
        {{inf, -inf, inf}, 12.0f, 1.0f, 0.5f},
        {{1e30f, -1e30f, 0.0f}, 1e30f, 1.0f, 0.5f},
        {{0.0f, 0.0f, 0.0f}, -12.0f, 1.0f, 0.5f},
        {{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 0.5f},
        {{0.0f, 0.0f, 0.0f}, 12.0f, -1.0f, -0.5f},
        {{0.0f, 0.0f, 0.0f}, 12.0f, nan, 0.5f},
        {{0.0f, 0.0f, 0.0f}, 200.0f, 1e6f, 0.0f},
        {{0.0f, 0.0f, 0.0f}, 12.0f, 1.0f, nan},
    };
    for (const Case& c : cases) {
        MeshRig rig(500, 500);
        rig.add(c.centre, c.radius, c.strength);
        rig.add({3.0f, 1.0f, -2.0f}, 10.0f, 1.0f);
        rig.mesh(c.iso);
        expect_whole(rig);
        // A second pass gives the first pass's range back.
        rig.mesh(c.iso);
        expect_whole(rig);
    }
}

// The object after others in its scene: each pass gives its range back and
// starts again where the others end.
TEST(Metaball, EachPassReplacesTheLastAtTheSceneEnd)
{
    SceneHolder holder;
    ASSERT_EQ(scene_create(holder.scene, 3000, 3000, 2, 0, 0, 0), 1);
    add_mesh(holder.scene, "before", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    MeshObject* object = &holder->objects[1];
    MetaballMesher mesher;
    ASSERT_EQ(metaball_init(mesher, CELL), 1);
    Metaball ball{};
    ball.radius = 3.0f * CELL;
    ball.strength = 1.0f;
    ball.material = ball.material2 = &holder->materials[0];
    int first_count = 0;
    for (int pass = 0; pass < 3; ++pass) {
        ball.centre.x = static_cast<float>(pass) * 0.3f * CELL;
        ASSERT_EQ(metaball_mesh(mesher, &ball, 1, object, 0.5f), 1);
        EXPECT_EQ(object->first_vertex, 3);
        EXPECT_EQ(object->first_face, 1);
        EXPECT_EQ(holder->vertex_count, 3 + object->vertex_count);
        EXPECT_EQ(holder->face_count, 1 + object->face_count);
        if (pass == 0)
            first_count = object->face_count;
    }
    EXPECT_GT(first_count, 0);
    EXPECT_EQ(mesher.stamp, 3);

    // No balls, or a mesher never set up: nothing changes.
    const int vertices = object->vertex_count;
    EXPECT_EQ(metaball_mesh(mesher, &ball, 0, object, 0.5f), 1);
    EXPECT_EQ(object->vertex_count, vertices);
    MetaballMesher unset;
    EXPECT_EQ(metaball_mesh(unset, &ball, 1, object, 0.5f), 1);
    EXPECT_EQ(object->vertex_count, vertices);
}

// A pass's mesh depends only on its balls: what an earlier pass left in the
// grid changes nothing. The second balls' surface reaches the last points
// of their region, whose gradients read the points one past it, which the
// first, larger ball filled.
TEST(Metaball, APassDependsOnNothingAnEarlierPassLeft)
{
    MeshRig used, fresh;
    used.add({0.0f, 0.0f, 0.0f}, 8.0f * CELL, 3.0f);
    used.add({2.0f * CELL, 1.0f * CELL, -3.0f * CELL}, 6.0f * CELL, 2.0f);
    ASSERT_EQ(used.mesh(0.5f), 1);
    for (MeshRig* rig : {&used, &fresh}) {
        rig->balls.clear();
        rig->add({0.2f * CELL, 0.1f * CELL, 0.3f * CELL}, 1.5f * CELL, 1.0f);
        rig->mesh(0.05f);
    }
    ASSERT_GT(fresh.object->vertex_count, 0);
    ASSERT_EQ(used.object->vertex_count, fresh.object->vertex_count);
    ASSERT_EQ(used.object->face_count, fresh.object->face_count);
    for (int i = 0; i < used.object->vertex_count; ++i) {
        const Vertex& a = used.vertex(i);
        const Vertex& b = fresh.vertex(i);
        ASSERT_EQ(a.position.x, b.position.x);
        ASSERT_EQ(a.position.y, b.position.y);
        ASSERT_EQ(a.position.z, b.position.z);
        ASSERT_EQ(a.normal.x, b.normal.x) << i;
        ASSERT_EQ(a.normal.y, b.normal.y) << i;
        ASSERT_EQ(a.normal.z, b.normal.z) << i;
    }
}

} // namespace
