// The render pipeline: view set-up, projection, bounds rejection, culling
// and listing, lighting and depth cueing, clipping into fans, the sort and
// the three drawing orders.
#include "engine/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "../raster/raster_fixture.h"
#include "engine/clipper.h"
#include "engine/mesh_object.h"
#include "engine/view.h"
#include "raster/mode_word.h"
#include "scene_fixture.h"

namespace {

// A scene, a 320 x 240 view on a guarded target with the identity camera,
// and a textured material.
struct Rig {
    SceneHolder scene;
    Target target{320, 240, 0x00FF00FFu};
    View view{};
    std::vector<uint32_t> texture = std::vector<uint32_t>(32 * 32, rgb(10, 20, 30));
    Material* textured = nullptr;

    explicit Rig(int vertices = 64, int faces = 64, int max_faces = 64, int lights = 0)
    {
        scene_create(scene.scene, vertices, faces, 4, lights, 0, 0);
        view_create(&view, max_faces, 320, 240);
        view_set_target(&view, target.view.pixels, target.view.depth_buffer, 1280);
        scene_add_material(scene.scene, "tex");
        textured = &scene->materials[1];
        material_set_texture(textured, texture.data(), 1792, 0, texture_size_code(32, 32));
    }
    ~Rig() { std::free(view.face_list); }

    MeshObject* add(std::initializer_list<Vec3> p, std::initializer_list<std::array<int, 3>> t)
    {
        MeshObject* o = add_mesh(scene.scene, "obj", p, t);
        object_compute_bounds(o);
        const ObjectRange fr = object_face_range(o);
        for (int i = fr.first; i < fr.end; ++i)
            scene->faces[i].material = textured;
        return o;
    }
};

TEST(ViewSetUp, FieldOfViewFarPlaneAndFog)
{
    View v{};
    ASSERT_EQ(view_create(&v, 10, 320, 240), 1);
    EXPECT_FLOAT_EQ(v.centre_x, 159.5f);
    EXPECT_FLOAT_EQ(v.centre_y, 119.5f);
    EXPECT_EQ(v.plane_count, 5);
    EXPECT_EQ(v.fog_enabled, 0);
    EXPECT_EQ(v.max_faces, 10);
    EXPECT_NEAR(v.fov_x, 60 * M_PI / 180, 1e-6);
    EXPECT_NEAR(v.fov_y, 45 * M_PI / 180, 1e-6);
    EXPECT_NEAR(v.scale_x, 160 / std::tan(M_PI / 6), 1e-3);
    EXPECT_NEAR(v.scale_y, 120 / std::tan(M_PI / 8), 1e-3);
    EXPECT_NEAR(v.planes[PLANE_LEFT].nx, std::cos(M_PI / 6), 1e-6);
    EXPECT_NEAR(v.planes[PLANE_RIGHT].nx, -std::cos(M_PI / 6), 1e-6);
    EXPECT_NEAR(v.planes[PLANE_TOP].ny, -std::cos(M_PI / 8), 1e-6);
    EXPECT_EQ(v.planes[PLANE_NEAR].nz, 1.0f);
    EXPECT_EQ(v.planes[PLANE_NEAR].d, 1.0f);

    view_set_far(&v, 500, 1000);
    EXPECT_EQ(v.plane_count, 6);
    EXPECT_EQ(v.planes[PLANE_FAR].nz, -1.0f);
    EXPECT_EQ(v.planes[PLANE_FAR].d, -1000.0f);
    EXPECT_EQ(v.fog_enabled, 0);
    view_set_fov(&v, 90);
    EXPECT_EQ(v.plane_count, 5);  // the far plane is dropped ...
    view_set_fog(&v, 1);
    EXPECT_EQ(v.plane_count, 6);  // ... until fog brings it back
    EXPECT_EQ(v.planes[PLANE_FAR].d, -1000.0f);
    view_set_fog(&v, 0);
    EXPECT_EQ(v.plane_count, 5);

    View light{};
    ASSERT_EQ(view_create(&light, 10, 256, 256), 1);
    view_set_fov_square(&light, 90);
    EXPECT_FLOAT_EQ(light.fov_x, light.fov_y);
    EXPECT_NEAR(light.scale_x, 128.0f, 1e-3);
    EXPECT_NEAR(light.scale_y, 128.0f, 1e-3);

    uint32_t pixels[4];
    int32_t depth[4];
    view_set_target(&v, pixels, depth, 1280);
    EXPECT_EQ(v.pitch, 320);
    std::free(v.face_list);
    std::free(light.face_list);
}

TEST(ViewSetUp, FromCamera)
{
    Camera cam{};
    cam.node.position.value = {0, 0, -10};
    cam.target_node.position.value = {0, 0, 0};
    cam.node.fov.value = 90;
    cam.node.roll.value = 0;
    View v{};
    view_create(&v, 1, 320, 240);
    view_from_camera(&v, &cam);
    Vec3 p = {1, 2, 0}, out;
    mat_transform_point(&p, &v.camera_matrix, &out);
    EXPECT_NEAR(out.x, 1, 1e-5);
    EXPECT_NEAR(out.y, 2, 1e-5);
    EXPECT_NEAR(out.z, 10, 1e-5);
    EXPECT_NEAR(v.fov_x, M_PI / 2, 1e-6);
    std::free(v.face_list);
}

TEST(Projection, CentreScaleAndZeroDepth)
{
    Rig rig;
    Vertex v{};
    v.view_position = {0, 0, 10};
    project_vertex(&rig.view, &v);
    EXPECT_FLOAT_EQ(v.screen_x, 159.5f);
    EXPECT_FLOAT_EQ(v.screen_y, 119.5f);
    EXPECT_FLOAT_EQ(v.depth, 10.0f);
    v.view_position = {10, 5, 10};
    project_vertex(&rig.view, &v);
    EXPECT_FLOAT_EQ(v.screen_x, 10 * rig.view.scale_x / 10 + 159.5f);
    EXPECT_FLOAT_EQ(v.screen_y, 119.5f - 5 * rig.view.scale_y / 10);
    v.view_position = {1, 1, -0.0f};
    project_vertex(&rig.view, &v);
    EXPECT_FLOAT_EQ(v.screen_x, rig.view.scale_x + 159.5f);
}

// Front faces wind counter-clockwise as the camera sees them (y up).
TEST(ObjectTransform, BoundsRejectionAndOutcodes)
{
    Rig rig;
    // Behind the camera: rejected whole, vertices untouched.
    MeshObject* behind = rig.add({{-1, -1, -10}, {1, -1, -10}, {0, 1, -5}}, {{0, 1, 2}});
    rig.scene->vertices[0].view_position = {7, 7, 7};
    object_transform(behind, &rig.view);
    EXPECT_EQ(rig.view.face_count, 0);
    EXPECT_EQ(rig.scene->vertices[0].view_position.x, 7.0f);

    // Crossing the left plane: the face wholly outside it is skipped, the
    // one inside listed; only the crossed plane gets outcode bits.
    MeshObject* wide = rig.add({{-100, -1, 10}, {-90, -1, 10}, {-95, 1, 10},
                                {-1, -1, 10}, {1, -1, 10}, {0, 1, 10}},
                               {{0, 1, 2}, {3, 4, 5}});
    object_transform(wide, &rig.view);
    ASSERT_EQ(rig.view.face_count, 1);
    EXPECT_EQ(rig.view.face_list[0], &rig.scene->faces[2]);
    EXPECT_EQ(rig.scene->vertices[6].outcode, 0u);
    EXPECT_EQ(rig.scene->vertices[7].outcode, 0u);
    EXPECT_EQ(rig.scene->vertices[8].outcode, 0u);
    EXPECT_EQ(rig.scene->vertices[6].view_position.z, 10.0f);
    EXPECT_EQ(rig.scene->faces[2].clip_mask, CLIP_ALL);
    EXPECT_EQ(rig.scene->faces[2].depth_key, 10);
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(rig.scene->vertices[i].outcode, 1u << PLANE_LEFT);
}

TEST(ObjectTransform, CullModesAndBackFaceTests)
{
    // A face in front and its reverse; and a face reaching behind the camera
    // with its reverse, which the camera-space test decides.
    for (int mode : {CULL_BACK, CULL_FRONT, CULL_NONE}) {
        Rig rig;
        view_set_cull(&rig.view, mode);
        rig.add({{-1, -1, 10}, {1, -1, 10}, {0, 1, 10}}, {{0, 1, 2}, {0, 2, 1}});
        rig.add({{-1, -1, 5}, {1, -1, 5}, {0, 1, -3}}, {{0, 1, 2}, {0, 2, 1}});
        scene_transform(rig.scene.scene, &rig.view);
        std::vector<Face*> listed(rig.view.face_list, rig.view.face_list + rig.view.face_count);
        auto has = [&](int f) {
            return std::find(listed.begin(), listed.end(), &rig.scene->faces[f]) != listed.end();
        };
        EXPECT_EQ(has(0), mode != CULL_FRONT) << mode;
        EXPECT_EQ(has(1), mode != CULL_BACK) << mode;
        EXPECT_EQ(has(2), mode != CULL_FRONT) << mode;
        EXPECT_EQ(has(3), mode != CULL_BACK) << mode;
        // The projected corners of the face reaching behind the camera would
        // have given the other answer.
        const Face& f = rig.scene->faces[2];
        if (mode != CULL_NONE) {
            EXPECT_NE(cull_screen(&rig.view, f.vertex[0], f.vertex[1], f.vertex[2]),
                      cull_camera(&rig.view, f.vertex[0], f.vertex[1], f.vertex[2]));
        }
    }

    // The screen test on corners (0, 0), (10, 0), (0, 10): s = 100.
    Rig rig;
    Vertex a = corner(0, 0), b = corner(10, 0), c = corner(0, 10);
    view_set_cull(&rig.view, CULL_BACK);
    EXPECT_EQ(cull_screen(&rig.view, &a, &b, &c), 1);
    view_set_cull(&rig.view, CULL_FRONT);
    EXPECT_EQ(cull_screen(&rig.view, &a, &b, &c), 0);
    view_set_cull(&rig.view, CULL_NONE);
    EXPECT_EQ(cull_screen(&rig.view, &a, &b, &c), 0);
}

TEST(ObjectTransform, LightingAndDepthCueing)
{
    Rig rig(16, 16, 16, 2);
    Scene* s = rig.scene.scene;
    s->light_count = 1;
    s->lights[0].node.position.value = {0, 0, 0};
    s->lights[0].node.colour.value = {0.5f, 0.25f, 2.0f};
    view_set_ambient(&rig.view, 0.25f, 0.25f, 0.25f);
    MeshObject* o = rig.add({{-1, -1, 10}, {1, -1, 10}, {0, 1, 10}}, {{0, 1, 2}});
    Vertex* v = s->vertices;
    v[0].normal = {0, 0, 1};   // the light lies behind this surface: k = 1 by the rule
    v[1].normal = {0, 0, -1};  // k < 0: ambient only
    v[2].normal = {0, 0, 0.5f};
    scene_update_lights(s, &rig.view);
    EXPECT_EQ(s->lights[0].colour.z, 2.0f);
    object_transform(o, &rig.view);
    const double k0 = 10 / std::sqrt(102.0);
    EXPECT_NEAR(v[0].r, (0.25 + 0.5 * k0) * 255, 1e-3);
    EXPECT_NEAR(v[0].g, (0.25 + 0.25 * k0) * 255, 1e-3);
    EXPECT_EQ(v[0].b, 255.0f);  // clamped
    EXPECT_FLOAT_EQ(v[1].r, 0.25f * 255);
    EXPECT_FLOAT_EQ(v[1].b, 0.25f * 255);

    // Depth cueing from 500 to 1000: half the colour at z = 750.
    view_set_far(&rig.view, 500, 1000);
    view_set_fog(&rig.view, 1);
    s->light_count = 0;
    view_set_ambient(&rig.view, 1, 0.5f, 0);
    MeshObject* far = rig.add({{-100, -100, 750}, {100, -100, 750}, {0, 100, 400}}, {{0, 1, 2}});
    object_transform(far, &rig.view);
    EXPECT_FLOAT_EQ(v[3].r, 127.5f);
    EXPECT_FLOAT_EQ(v[3].g, 63.75f);
    EXPECT_FLOAT_EQ(v[5].r, 255.0f);  // before fog_start
}

TEST(ViewSort, LargestKeyFirst)
{
    const std::vector<std::vector<int>> lists = {
        {5},
        {1, 2},
        {3, 1, 2, 3, 3, 0, -4, 7, 7, 1},
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    };
    for (const auto& keys : lists) {
        std::vector<Face> faces(keys.size());
        std::vector<Face*> list;
        for (size_t i = 0; i < keys.size(); ++i) {
            faces[i].depth_key = keys[i];
            list.push_back(&faces[i]);
        }
        View v{};
        v.face_list = list.data();
        v.face_count = v.max_faces = static_cast<int>(list.size());
        view_sort(&v, 0);
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(list[i], &faces[i]);  // sort 0 leaves the list alone
        view_sort(&v, 1);
        std::vector<int> sorted;
        for (Face* f : list)
            sorted.push_back(f->depth_key);
        std::vector<int> expected = keys;
        std::sort(expected.begin(), expected.end(), std::greater<int>());
        EXPECT_EQ(sorted, expected);
    }

    // Random lists of the demo's size, and the one the middle pivot handles
    // worst, keep a shallow stack and come out ordered.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<Face> faces(3000);
        std::vector<Face*> list;
        for (Face& f : faces) {
            f.depth_key = static_cast<int>(rng() % 200);
            list.push_back(&f);
        }
        View v{};
        v.face_list = list.data();
        v.face_count = v.max_faces = 3000;
        view_sort(&v, 1);
        for (size_t i = 1; i < list.size(); ++i)
            ASSERT_GE(list[i - 1]->depth_key, list[i]->depth_key);
    }
}

TEST(FaceList, CapacityBoundsListingAndDrawing)
{
    Rig rig(200, 200, 20);
    std::vector<Vec3> p;
    std::vector<std::array<int, 3>> t;
    MeshObject* o = add_mesh(rig.scene.scene, "many", {}, {});
    for (int i = 0; i < 50; ++i) {
        const float x = -10 + 0.4f * static_cast<float>(i);
        Vertex* v = &rig.scene->vertices[rig.scene->vertex_count];
        v[0].position = {x, -1, 10};
        v[1].position = {x + 0.5f, -1, 10};
        v[2].position = {x, 1, 10};
        Face& f = rig.scene->faces[rig.scene->face_count++];
        for (int k = 0; k < 3; ++k) {
            f.index[k] = rig.scene->vertex_count + k;
            f.vertex[k] = &v[k];
        }
        f.material = rig.textured;
        f.alt_material = &rig.scene->materials[0];
        rig.scene->vertex_count += 3;
    }
    o->vertex_count = rig.scene->vertex_count;
    o->face_count = rig.scene->face_count;
    object_compute_bounds(o);
    object_transform(o, &rig.view);
    EXPECT_EQ(rig.view.face_count, 20);
    view_sort(&rig.view, 1);
    view_draw(&rig.view, rig.target.raster);
    EXPECT_TRUE(rig.target.guards_intact());
    view_clear(&rig.view);
    EXPECT_EQ(rig.view.face_count, 0);
}

// A face drawn with an untextured material other than the flat fill has
// nothing to sample and is skipped; the flat fill draws black.
TEST(ViewDraw, UntexturedMaterials)
{
    Rig rig;
    rig.add({{-1, -1, 10}, {1, -1, 10}, {0, 1, 10}}, {{0, 1, 2}});
    rig.scene->faces[0].material = &rig.scene->materials[0];  // no texture, mode 0
    object_transform(&rig.scene->objects[0], &rig.view);
    ASSERT_EQ(rig.view.face_count, 1);
    view_draw(&rig.view, rig.target.raster);
    EXPECT_EQ(rig.target.pixel(160, 120), 0x00FF00FFu);
    rig.scene->materials[0].mode = MODE_FLAT;
    view_draw(&rig.view, rig.target.raster);
    EXPECT_EQ(rig.target.pixel(160, 120), 0u);
}

// Two overlapping faces drawn without depth: view_draw goes from the last
// listed face to the first, view_draw_forward the other way.
TEST(ViewDraw, OrdersAndCornerValues)
{
    Rig rig;
    std::vector<uint32_t> red(32 * 32, rgb(255, 0, 0));
    scene_add_material(rig.scene.scene, "red");
    material_set_texture(&rig.scene->materials[2], red.data(), 1792, 0, 4);
    rig.add({{-1, -1, 10}, {1, -1, 10}, {0, 1, 10}, {-1, -1, 20}, {1, -1, 20}, {0, 1, 20}},
            {{0, 1, 2}, {3, 4, 5}});
    rig.scene->faces[1].material = &rig.scene->materials[2];
    rig.scene->faces[0].corner_uv[1][0] = 12.5f;
    object_transform(&rig.scene->objects[0], &rig.view);
    view_sort(&rig.view, 1);  // far (red) face first
    ASSERT_EQ(rig.view.face_list[0], &rig.scene->faces[1]);
    view_draw(&rig.view, rig.target.raster);
    EXPECT_EQ(rig.target.pixel(160, 125), rgb(255, 0, 0));
    EXPECT_EQ(rig.scene->vertices[1].u, 12.5f);
    EXPECT_EQ(rig.scene->vertices[1].shade, 128.0f);
    view_draw_forward(&rig.view, rig.target.raster);
    EXPECT_EQ(rig.target.pixel(160, 125), rgb(10, 20, 30));

    // Chained: each face of the chain brings its own shades and material.
    std::vector<uint32_t> white(32 * 32, 0xFFFFFF);
    scene_add_material(rig.scene.scene, "lit");
    material_set_texture(&rig.scene->materials[3], white.data(), 516, 0, 4);
    Face extra = rig.scene->faces[0];
    extra.material = &rig.scene->materials[3];
    extra.corner_shade[0] = extra.corner_shade[1] = extra.corner_shade[2] = 64;
    extra.next = nullptr;
    extra.clip_mask = 0;
    rig.scene->faces[0].next = &extra;
    rig.view.face_count = 1;
    rig.view.face_list[0] = &rig.scene->faces[0];
    view_draw_chained(&rig.view, rig.target.raster);
    EXPECT_EQ(rig.target.pixel(160, 125), rgb(63, 63, 63));
    EXPECT_EQ(rig.scene->vertices[0].shade, 64.0f);
    EXPECT_EQ(extra.clip_mask, rig.scene->faces[0].clip_mask);
}

TEST(Clipper, NearPlaneMakesFans)
{
    Rig rig;
    Vertex a{}, b{}, c{};
    a.view_position = {-2, -1, 0.5f};
    b.view_position = {2, -1, 4};
    c.view_position = {0, 1, 4};
    a.u = 0;
    c.u = 100;
    Vertex* tri[3] = {&a, &b, &c};
    Vertex* const* out;
    const int n = clip_polygon(&rig.view, tri, 3, 1u << PLANE_NEAR, &out);
    ASSERT_EQ(n, 4);
    for (int k = 0; k < n; ++k)
        EXPECT_GE(out[k]->view_position.z, 0.9999f);
    // The new vertex on a-c at z = 1 carries u a seventh of the way.
    bool found = false;
    for (int k = 0; k < n; ++k)
        if (out[k]->view_position.x < 0 && out[k] != &c)
            found = found || std::fabs(out[k]->u - 100.0f / 7.0f) < 1e-3f;
    EXPECT_TRUE(found);

    // Drawn as a fan of two triangles.
    rig.target.clear(0x00FF00FFu);
    clip_and_draw_triangle(rig.target.raster, &rig.view, rig.textured, tri, CLIP_ALL);
    int drawn = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            drawn += rig.target.pixel(x, y) == rgb(10, 20, 30);
    EXPECT_GT(drawn, 1000);
    EXPECT_TRUE(rig.target.guards_intact());
}

TEST(Clipper, AllSixPlanesGiveNineCorners)
{
    Rig rig;
    view_set_far(&rig.view, 5, 20);
    Vertex a{}, b{}, c{};
    a.view_position = {4.65276241f, -0.702594519f, -11.236515f};
    b.view_position = {-8.2627182f, 4.00629044f, 30.5422935f};
    c.view_position = {-9.25034237f, -3.43112707f, 17.0147591f};
    Vertex* tri[3] = {&a, &b, &c};
    Vertex* const* out;
    const int n = clip_polygon(&rig.view, tri, 3, CLIP_ALL, &out);
    ASSERT_EQ(n, 9);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 6; ++i)
            EXPECT_GE(plane_dot(out[k]->view_position, rig.view.planes[i]) - rig.view.planes[i].d,
                      -1e-4f);
    // Only the planes in the mask count.
    EXPECT_EQ(clip_polygon(&rig.view, tri, 3, 1u << PLANE_NEAR, &out), 4);
    EXPECT_EQ(clip_polygon(&rig.view, tri, 3, 0, &out), 3);
    for (int order = 0; order < 2; ++order) {
        view_set_cull(&rig.view, order ? CULL_FRONT : CULL_BACK);
        clip_and_draw_triangle(rig.target.raster, &rig.view, rig.textured, tri, CLIP_ALL);
    }
    EXPECT_TRUE(rig.target.guards_intact());
}

// A polygon that weaves across a plane (no convex polygon does) would gain
// a vertex at every crossing; the clipper's lists keep to their room.
TEST(Clipper, WeavingPolygonKeepsToTheListRoom)
{
    Rig rig;
    std::vector<Vertex> v(CLIP_LIST_SIZE);
    std::vector<Vertex*> polygon;
    for (int k = 0; k < CLIP_LIST_SIZE; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / CLIP_LIST_SIZE;
        v[k].view_position = {std::cos(a), std::sin(a), k % 2 ? 0.5f : 3.0f};
        polygon.push_back(&v[k]);
    }
    Vertex* const* out;
    const int n = clip_polygon(&rig.view, polygon.data(), CLIP_LIST_SIZE, 1u << PLANE_NEAR, &out);
    EXPECT_EQ(n, CLIP_LIST_SIZE);
    for (int k = 0; k < n; ++k)
        EXPECT_GE(out[k]->view_position.z, 0.9999f);
}

// Corners that a view's planes do not keep on the screen (here: no planes
// at all, a vertex at the eye, and values that overflow) are pulled back
// onto the target before they reach the rasterizer.
TEST(Clipper, CornersOffTheTargetArePulledBack)
{
    Rig rig;
    rig.view.plane_count = 0;
    const Vec3 corners[][3] = {
        {{-50, -50, 2}, {50, -40, 2}, {0, 60, 2}},
        {{0, 0, 0}, {-5, -1, 1}, {5, 10, -1}},
        {{3e38f, -1, 1e-30f}, {1, -3e38f, 1}, {0, 1, 1}},
        {{NAN, 0, 1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1e6f, -1e6f, 1}, {1e6f, -1e6f, 1}, {0, 1e6f, 1}},
    };
    for (const auto& t : corners)
        for (int cull : {CULL_BACK, CULL_FRONT}) {
            view_set_cull(&rig.view, cull);
            Vertex v[3] = {};
            for (int k = 0; k < 3; ++k)
                v[k].view_position = t[k];
            Vertex* tri[3] = {&v[0], &v[1], &v[2]};
            clip_and_draw_triangle(rig.target.raster, &rig.view, rig.textured, tri, CLIP_ALL);
            ASSERT_TRUE(rig.target.guards_intact());
        }
    // A screen-filling triangle reaches every edge pixel.
    EXPECT_EQ(rig.target.pixel(160, 120), rgb(10, 20, 30));
    EXPECT_EQ(rig.target.pixel(319, 239), rgb(10, 20, 30));
}

} // namespace
