// Random scenes from random cameras: whatever the geometry (huge, tiny,
// infinite or NaN coordinates), the materials, the view settings and the
// face list's capacity, drawing writes only inside the frame and the depth
// buffer. The guard bands around both catch a stray write in any build; the
// AddressSanitizer build of this test catches every out-of-bounds access.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "../raster/raster_fixture.h"
#include "engine/animate.h"
#include "engine/render.h"
#include "engine/view.h"
#include "raster/mode_word.h"
#include "render_scenes.h"
#include "scene_fixture.h"

namespace {

// Draws seeded random scenes through the engine's pipeline and checks after each shot that nothing
// outside the target was touched. Dice is the one source of chance, and a single instance runs
// through scene building and every shot, so adding or moving one draw changes all the scenes after
// it. RandomScene uses it to fill a Scene with materials, meshes, lights and a camera. The test
// then takes six shots of each scene, sorted or not and through one of three draw calls, and keeps
// totals that show the scenes were not mostly empty.
class Dice {
public:
    explicit Dice(uint32_t seed) : rng_(seed) {}
    // Gives 0 to n - 1; n must be at least 1, since a remainder by zero is undefined.
    int below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool chance(int percent) { return below(100) < percent; }

    // Mostly ordinary coordinates, sometimes large, tiny or not finite.
    float coordinate(float scale)
    {
        // Six of the forty outcomes are special, so 15% of single coordinates and about 39% of
        // points (1 - 0.85^3) carry at least one.
        switch (below(40)) {
        case 0: return uniform(-1e6f, 1e6f);
        case 1: return uniform(-1e30f, 1e30f);
        // -3e38 is still finite but close to the float limit, so later sums and products can
        // overflow.
        case 2: return chance(50) ? std::numeric_limits<float>::infinity() : -3e38f;
        case 3: return std::numeric_limits<float>::quiet_NaN();
        case 4: return uniform(-1e-6f, 1e-6f);
        case 5: return 0.0f;
        default: return uniform(-scale, scale);
        }
    }

    // The braces fix the order of the draws as x, y, z, which plain call arguments would not.
    Vec3 point(float scale) { return {coordinate(scale), coordinate(scale), coordinate(scale)}; }

private:
    std::mt19937 rng_;
};

constexpr int32_t modes[] = {512, 514, 516, 544, 768, 770, 864, 1792, 96, 32, MODE_FLAT,
                             0, 0x110, 0x120, 0x24, 0x104, 0x602, 0x702, 0x7FF, 0x500};

struct RandomScene {
    SceneHolder holder;
    // Owns the texels the materials point at, so it must live as long as the scene is drawn.
    // Growing the outer vector moves the inner ones and keeps their buffers, so pointers handed
    // out earlier stay valid.
    std::vector<std::vector<uint32_t>> textures;

    explicit RandomScene(Dice& dice)
    {
        Scene* s = holder.scene;
        const int objects = 1 + dice.below(5);
        const int lights = dice.below(4);
        // The capacities cover the largest scene: 5 objects of at most 62 vertices and 100 faces
        // need 310 and 500.
        scene_create(s, 400, 600, objects, lights, 1, 0);

        // Materials: textured with every size, some left untextured.
        const int materials = 1 + dice.below(6);
        for (int i = 0; i < materials; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "m%d", i);
            scene_add_material(s, name);
            Material* m = &s->materials[s->material_count - 1];
            const int code = 1 + dice.below(16);
            const int sides[] = {256, 128, 64, 32};
            int tw = 0, th = 0;
            // Finds the sides belonging to the code by trying all 16 pairs, so that the buffer
            // allocated below matches the size the material is told.
            for (int a : sides)
                for (int b : sides)
                    if (texture_size_code(a, b) == code) {
                        tw = a;
                        th = b;
                    }
            if (dice.chance(85)) {
                textures.emplace_back(static_cast<size_t>(tw * th));
                for (uint32_t& t : textures.back())
                    t = static_cast<uint32_t>(dice.below(1 << 24));
                material_set_texture(m, textures.back().data(), modes[dice.below(std::size(modes))], 0,
                                     code);
            } else {
                m->mode = modes[dice.below(std::size(modes))];
            }
            // One in ten opacities may lie far outside 0 to 1 or be NaN.
            m->opacity = dice.chance(10) ? dice.coordinate(10) : dice.uniform(0, 1);
        }
        s->materials[0].mode = modes[dice.below(std::size(modes))];

        for (int o = 0; o < objects; ++o) {
            const float scale = dice.chance(20) ? 1000.0f : 20.0f;
            const int nv = 3 + dice.below(60);
            const int nf = 1 + dice.below(100);
            std::vector<Vec3> p;
            std::vector<std::array<float, 2>> uv;
            std::vector<std::array<int, 3>> t;
            const Vec3 centre = {dice.uniform(-30, 30), dice.uniform(-30, 30), dice.uniform(-30, 30)};
            for (int i = 0; i < nv; ++i) {
                Vec3 q = dice.point(scale);
                p.push_back({q.x + centre.x, q.y + centre.y, q.z + centre.z});
                uv.push_back({dice.coordinate(300), dice.coordinate(300)});
            }
            // Indices stay below nv but may repeat, so triangles without area occur too.
            for (int i = 0; i < nf; ++i)
                t.push_back({dice.below(nv), dice.below(nv), dice.below(nv)});
            MeshObject* obj = add_object(s, "o", p, uv, t);
            const ObjectRange fr = object_face_range(obj);
            // For i = 3 and fr.end = 6 a chain leads to face 4 or 5. The last face gets none, as
            // below(0) must not be called.
            for (int i = fr.first; i < fr.end; ++i) {
                Face& f = s->faces[i];
                f.material = &s->materials[dice.below(s->material_count)];
                f.alt_material = &s->materials[dice.below(s->material_count)];
                for (float& c : f.corner_shade)
                    c = dice.uniform(0, 255);
                // Chains run forward only, so they always end.
                if (i + 1 < fr.end && dice.chance(20))
                    f.next = &s->faces[i + 1 + dice.below(fr.end - i - 1)];
            }
            if (dice.chance(30))
                mat_euler(&obj->world_matrix, dice.uniform(-3, 3), dice.uniform(-3, 3), dice.uniform(-3, 3));
        }
        s->light_count = lights;
        for (int i = 0; i < lights; ++i) {
            s->lights[i].node.position.value = dice.point(50);
            s->lights[i].node.colour.value = {dice.uniform(0, 3), dice.uniform(0, 3), dice.uniform(0, 3)};
        }
        s->camera_count = 1;
        // Matches the 0 to 10 range of times the test passes to scene_animate.
        s->kf_end = 10;
        scene_link_hierarchy(s);
    }
};

TEST(RenderFuzz, RandomScenesStayOnTheTarget)
{
    Dice dice(20240611);
    // Text that is not a number gives 0 scenes, and the closing checks then fail because 0 is not
    // greater than 0.
    const int scenes = std::getenv("CORVANE_FUZZ_SCENES") ? std::atoi(std::getenv("CORVANE_FUZZ_SCENES")) : 150;
    int listed = 0, drawn = 0;
    // One rasterizer for every scene, so that a selection and set-up left by
    // one target and material meet the next, as they do in the show.
    Rasterizer raster;
    for (int n = 0; n < scenes; ++n) {
        RandomScene scene(dice);
        Scene* s = scene.holder.scene;
        const bool light_view = dice.chance(25);
        const int w = light_view ? 256 : 320, h = light_view ? 256 : 240;
        Target target(w, h, 0);
        View view{};
        // Three in ten views hold at most 20 faces, fewer than many scenes have, so a full face
        // list gets exercised.
        ASSERT_EQ(view_create(&view, 1 + dice.below(dice.chance(30) ? 20 : 3000), w, h), 1);
        view_set_target(&view, target.view.pixels, target.view.depth_buffer, w * 4);
        // The target is not cleared between shots, so each one draws over the colours and depths
        // left by the last.
        for (int shot = 0; shot < 6; ++shot) {
            Camera& cam = s->cameras[0];
            cam.node.position.value = dice.chance(10) ? Vec3{0, 0, 0} : dice.point(60);
            // A target equal to the camera position leaves no viewing direction.
            cam.target_node.position.value = dice.chance(10) ? cam.node.position.value : dice.point(30);
            cam.node.roll.value = dice.uniform(-360, 360);
            cam.node.fov.value = dice.chance(10) ? dice.coordinate(400) : dice.uniform(1, 179);
            view_set_ambient(&view, dice.uniform(0, 1.5f), dice.uniform(0, 1), dice.uniform(-0.5f, 1));
            view_set_cull(&view, dice.below(3));
            scene_animate(s, dice.uniform(0, 10));
            view_from_camera(&view, &cam);
            if (light_view)
                view_set_fov_square(&view, dice.uniform(1, 179));
            if (dice.chance(30))
                view_set_far(&view, dice.uniform(0, 100), dice.uniform(1, 200));
            view_set_fog(&view, dice.chance(30));
            // The count can be anything from 0 to MAX_CLIP_PLANES inclusive.
            if (dice.chance(15)) {
                // Planes of any kind, as a portal pass sets them.
                view.plane_count = dice.below(MAX_CLIP_PLANES + 1);
                for (int i = 0; i < view.plane_count; ++i) {
                    // Each plane is built from the origin and two random points, which may
                    // coincide or be non-finite.
                    Vec3 eye{0, 0, 0}, a = dice.point(10), b = dice.point(10);
                    plane_from_points(&eye, &a, &b, &view.planes[i]);
                }
            }
            scene_copy_node_matrices(s);
            scene_update_lights(s, &view);
            scene_transform(s, &view);
            view_sort(&view, dice.below(2));
            switch (dice.below(3)) {
            case 0: view_draw(&view, raster); break;
            case 1: view_draw_forward(&view, raster); break;
            default: view_draw_chained(&view, raster); break;
            }
            // Read before view_clear is called on the view.
            listed += view.face_count;
            view_clear(&view);
            ASSERT_TRUE(target.guards_intact()) << "scene " << n << " shot " << shot;
        }
        // Counts once per scene what the six shots left; a pixel drawn black does not count.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                drawn += target.pixel(x, y) != 0;
        std::free(view.face_list);
    }
    // The scenes are not all off screen: plenty of faces were drawn.
    EXPECT_GT(listed, 20 * scenes);
    // An average over all scenes, so single scenes may stay empty; the default 150 need more than
    // 300000 pixels.
    EXPECT_GT(drawn, 2000 * scenes);
    std::printf("%d faces listed, %d pixels drawn in %d scenes\n", listed, drawn, scenes);
}

} // namespace
