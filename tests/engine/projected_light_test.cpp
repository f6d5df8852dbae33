// The projected light on small hand-built scenes: what the light reaches is
// lit, what a nearer surface covers stays dark, faces turned away receive
// nothing, and a crowd of pending polygons larger than the ring is blacked
// out without losing any.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "../raster/raster_fixture.h"
#include "engine/projected_light.h"
#include "engine/render.h"
#include "engine/view.h"
#include "render_scenes.h"
#include "scene_fixture.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

// A scene drawn into a guarded frame and depth buffer from a camera, a light
// frame beside it, a 256 x 256 light view and the light's own state. The
// frame's rasterizer draws both the scene and the light, as in the show.
struct LightRig {
    SceneHolder scene;
    std::vector<uint32_t> texture = solid_texture(64, rgb(120, 120, 120));
    std::vector<uint32_t> projector = std::vector<uint32_t>(256 * 256, WHITE);
    Target frame{320, 240};
    Target light_frame{320, 240};
    View view{};
    View light_view{};
    Light light{};
    std::unique_ptr<ProjectedLight> projected = std::make_unique<ProjectedLight>();

    explicit LightRig(int objects, int vertices = 64, int faces = 64)
    {
        scene_create(scene.scene, vertices, faces, objects, 0, 0, 0);
        material_bind_texture(scene.scene, "ovik_defmat", texture.data(), 512, 0, 3);
        view_create(&view, 3000, 320, 240);
        view_create(&light_view, 3000, 256, 256);
        light.position = {0, 0, -10};
        light.target = {0, 0, 10};
        light.projector_fov = 60;
        light.projector_roll = 0;
    }
    ~LightRig()
    {
        std::free(view.face_list);
        std::free(light_view.face_list);
    }

    void look(Vec3 eye, Vec3 at)
    {
        mat_look_at(&eye, &at, 0, &view.camera_matrix);
        view_set_fov(&view, 60);
    }

    // The scene as a part draws it, then the light into the light frame.
    void draw(float intensity = 1.0f)
    {
        frame.clear(0, 0);
        light_frame.clear(0, 0);
        view_set_cull(&view, CULL_BACK);
        view_set_cull(&light_view, CULL_BACK);
        view_set_target(&view, frame.view.pixels, frame.view.depth_buffer, 1280);
        scene_transform(scene.scene, &view);
        view_sort(&view, 1);
        view_draw(&view, frame.raster);
        view_clear(&view);

        view_set_target(&view, light_frame.view.pixels, frame.view.depth_buffer, 1280);
        light_view.projector_image = projector.data();
        view_load_projector_image(&light_view, *projected);
        draw_projected_light(*projected, frame.raster, &light, scene.scene, &view, &light_view,
                             intensity);
    }

    std::array<int, 2> project(Vec3 p) const
    {
        Vec3 c;
        mat_transform_point(&p, &view.camera_matrix, &c);
        return {static_cast<int>(c.x * view.scale_x / c.z + view.centre_x),
                static_cast<int>(view.centre_y - c.y * view.scale_y / c.z)};
    }

    uint32_t lit(Vec3 p)
    {
        const auto s = project(p);
        return light_frame.pixel(s[0], s[1]);
    }
    uint32_t drawn(Vec3 p)
    {
        const auto s = project(p);
        return frame.pixel(s[0], s[1]);
    }

    int lit_pixels()
    {
        int n = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                n += light_frame.pixel(x, y) != 0;
        return n;
    }
};

// Two cubes on the light's axis: a small one near the light, a large one
// behind it.
struct TwoCubes : LightRig {
    TwoCubes() : LightRig(2)
    {
        add_box(scene.scene, "near", {0, 0, 0}, {1, 1, 1});
        add_box(scene.scene, "far", {0, 0, 6}, {3, 3, 3});
    }
};

TEST(ProjectedLight, NearerCubeShadowsTheFartherOne)
{
    TwoCubes rig;
    // From the side, in front of both cubes: their faces towards the light
    // and their sides are in sight, the far cube's lit face unhidden.
    rig.look({10, 0, -2}, {0, 0, 3});
    rig.draw();

    // Both points lie on drawn surfaces.
    EXPECT_NE(rig.drawn({0, 0, -1}), 0u);
    EXPECT_NE(rig.drawn({0, 0.2f, 3}), 0u);

    // The near cube's face towards the light gets the white picture.
    EXPECT_GT(rig.lit({0, 0, -1}) & 0xFF, 200u);
    // The far cube's face is dark inside the near cube's shadow and lit
    // outside it (the shadow reaches about 1.45 from the axis there).
    EXPECT_EQ(rig.lit({0, 0.2f, 3}), 0u);
    EXPECT_EQ(rig.lit({0, -0.8f, 3}), 0u);
    EXPECT_GT(rig.lit({0, 2.2f, 3}) & 0xFF, 200u);
    EXPECT_GT(rig.lit({0, -2.2f, 3}) & 0xFF, 200u);
    // Faces edge-on to the light (the sides) receive nothing.
    EXPECT_EQ(rig.lit({1, 0, 0}), 0u);
    EXPECT_EQ(rig.lit({3, 0, 6}), 0u);

    EXPECT_TRUE(rig.frame.guards_intact());
    EXPECT_TRUE(rig.light_frame.guards_intact());

    // The light buffer is black where the cubes stood in the light's view
    // and keeps the picture around them.
    const uint32_t* buffer = rig.projected->pixels;
    EXPECT_EQ(buffer[128 * 256 + 128], 0u);
    EXPECT_EQ(buffer[128 * 256 + 88], 0u);  // the far cube, beside the near one
    EXPECT_EQ(buffer[2 * 256 + 2], WHITE);   // past both cubes
}

TEST(ProjectedLight, FacesTurnedAwayReceiveNothing)
{
    TwoCubes rig;
    // From behind: only faces turned away from the light are in sight.
    rig.look({9, 4, 16}, {0, 0, 6});
    rig.draw();
    EXPECT_NE(rig.drawn({0, 0, 9}), 0u);
    EXPECT_EQ(rig.lit_pixels(), 0);
    EXPECT_TRUE(rig.light_frame.guards_intact());
}

TEST(ProjectedLight, IntensityIsClampedToZeroAndOne)
{
    TwoCubes rig;
    rig.look({10, 0, -2}, {0, 0, 3});
    rig.draw(1.0f);
    const std::vector<uint32_t> full(rig.light_frame.pixel_store);
    rig.draw(7.5f);
    EXPECT_EQ(rig.light_frame.pixel_store, full);
    rig.draw(-2.0f);
    EXPECT_EQ(rig.lit_pixels(), 0);
    // Half intensity gives about half the light.
    rig.draw(0.5f);
    const uint32_t half = rig.lit({0, 0, -1}) & 0xFF;
    EXPECT_GT(half, 100u);
    EXPECT_LT(half, 140u);
}

TEST(ProjectedLight, SceneOutsideTheLightLeavesEverythingAsItWas)
{
    TwoCubes rig;
    rig.look({10, 0, -2}, {0, 0, 3});
    // Looking away from both cubes.
    rig.light.target = {0, 0, -30};
    rig.draw();
    EXPECT_EQ(rig.lit_pixels(), 0);
    const uint32_t* buffer = rig.projected->pixels;
    for (int i = 0; i < 256 * 256; ++i)
        ASSERT_EQ(buffer[i], WHITE) << i;
}

TEST(ProjectedLight, MorePendingPolygonsThanTheRingHoldsAreAllBlackedOut)
{
    // A disc of 2000 thin triangles around one shared centre facing the
    // light: the centre's use count reaches 0 only with the last one, so
    // every polygon waits at once.
    constexpr int slices = 2000;
    LightRig rig(1, slices + 1, slices);
    std::vector<Vec3> p{{0, 0, 2}};
    std::vector<std::array<int, 3>> t;
    for (int i = 0; i < slices; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / slices;
        p.push_back({static_cast<float>(3 * std::cos(a)), static_cast<float>(3 * std::sin(a)), 2});
        t.push_back({0, 1 + i, 1 + (i + 1) % slices});
    }
    add_object(rig.scene.scene, "disc", p, {}, t);
    rig.look({0, 0, -12}, {0, 0, 2});
    rig.draw();

    EXPECT_NE(rig.drawn({0.5f, 0.5f, 2}), 0u);
    EXPECT_GT(rig.lit({1.5f, 0.5f, 2}) & 0xFF, 200u);
    EXPECT_GE(rig.projected->early_flushes, slices - PROJECTED_RING_SIZE);
    // Every polygon ended black in the light buffer: the disc spans about
    // 3 / 12 * 221 = 55 pixels from the centre there.
    const uint32_t* buffer = rig.projected->pixels;
    for (int y = 100; y < 156; ++y)
        for (int x = 100; x < 156; ++x) {
            const float dx = x - 127.5f, dy = y - 127.5f;
            if (dx * dx + dy * dy < 40 * 40) {
                ASSERT_EQ(buffer[y * 256 + x], 0u) << x << "," << y;
            }
        }
    EXPECT_EQ(buffer[5 * 256 + 5], WHITE);
    EXPECT_TRUE(rig.light_frame.guards_intact());
}

// Random scenes, lights and cameras: whatever the light and the camera see
// (huge, tiny, infinite or NaN coordinates, any field of view or roll), the
// light writes only inside the light frame and the light buffer. The
// AddressSanitizer build of this test catches any access outside them.
TEST(ProjectedLight, RandomScenesAndLightsStayOnTheirTargets)
{
    std::mt19937 rng(8675309);
    const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const auto coordinate = [&](float scale) {
        switch (below(40)) {
        case 0: return uniform(-1e6f, 1e6f);
        case 1: return uniform(-1e30f, 1e30f);
        case 2: return std::numeric_limits<float>::infinity();
        case 3: return std::numeric_limits<float>::quiet_NaN();
        case 4: return 0.0f;
        default: return uniform(-scale, scale);
        }
    };
    const auto point = [&](float scale) { return Vec3{coordinate(scale), coordinate(scale), coordinate(scale)}; };

    const int scenes = std::getenv("CORVANE_FUZZ_SCENES") ? std::atoi(std::getenv("CORVANE_FUZZ_SCENES")) / 2 : 60;
    int lit = 0;
    for (int n = 0; n < scenes; ++n) {
        const int objects = 1 + below(4);
        LightRig rig(objects, 400, 600);
        for (int o = 0; o < objects; ++o) {
            const int nv = 3 + below(60), nf = 1 + below(120);
            const Vec3 centre{uniform(-10, 10), uniform(-10, 10), uniform(-5, 20)};
            std::vector<Vec3> p;
            std::vector<std::array<int, 3>> t;
            for (int i = 0; i < nv; ++i) {
                const Vec3 q = point(below(5) == 0 ? 500.0f : 8.0f);
                p.push_back({q.x + centre.x, q.y + centre.y, q.z + centre.z});
            }
            for (int i = 0; i < nf; ++i)
                t.push_back({below(nv), below(nv), below(nv)});
            add_object(rig.scene.scene, "o", p, {}, t);
        }
        for (int shot = 0; shot < 4; ++shot) {
            // Half the shots aimed at the objects, the rest anywhere.
            const bool aimed = below(2) == 0;
            const Vec3 front{uniform(-5, 5), uniform(-5, 5), -25};
            rig.look(aimed ? front : below(10) == 0 ? Vec3{0, 0, 0} : point(30), aimed ? Vec3{0, 0, 8} : point(10));
            if (below(4) == 0)
                view_set_far(&rig.view, uniform(0, 10), uniform(1, 60));
            rig.light.position = aimed ? Vec3{-front.x, -front.y, -30} : below(10) == 0 ? Vec3{0, 0, 0} : point(30);
            rig.light.target = aimed ? Vec3{0, 0, 8} : below(10) == 0 ? rig.light.position : point(10);
            rig.light.projector_fov = aimed ? uniform(30, 90) : below(10) == 0 ? coordinate(400) : uniform(1, 179);
            rig.light.projector_roll = uniform(-360, 360);
            rig.draw(uniform(-0.5f, 1.5f));
            ASSERT_TRUE(rig.frame.guards_intact()) << n << " " << shot;
            ASSERT_TRUE(rig.light_frame.guards_intact()) << n << " " << shot;
            lit += rig.lit_pixels();
        }
    }
    // The lights did reach things.
    EXPECT_GT(lit, 100 * scenes);
}

} // namespace

