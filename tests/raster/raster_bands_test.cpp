// Triangles drawn in bands of rows over two and three threads against the
// same triangles drawn at once on one: random fans of every fill, with
// corners above the top row (squashed in their shared records) and corners
// below it, give the same pixels and depth values, and touch nothing else.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/worker_pool.h"
#include "raster/mode_word.h"
#include "raster_fixture.h"
#include "support/instruction_sets.h"

namespace {

// 61 rows divide evenly into neither two nor three parts, since each leaves a remainder of one
// row.
constexpr int WIDTH = 96;
constexpr int HEIGHT = 61;

// One random polygon of 3 to 6 corners, drawn as a fan through its first
// corner, as the clipper hands polygons over.
struct Fan {
    std::vector<Vertex> corners;
    // Index into the test's material list, below the count passed to random_fans.
    int material;
};

// Draws everything from the caller's generator, so a fixed seed and the same order of calls give
// the same fans.
std::vector<Fan> random_fans(std::mt19937& rng, int count, int materials)
{
    std::uniform_real_distribution<float> x(-4.0f, WIDTH + 4.0f), y(-6.0f, HEIGHT + 6.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Fan> fans;
    for (int i = 0; i < count; ++i) {
        Fan f;
        f.material = static_cast<int>(rng() % materials);
        const int n = 3 + static_cast<int>(rng() % 4);
        for (int k = 0; k < n; ++k) {
            Vertex v{};
            // Columns are clamped on both sides, but rows only at the bottom: x = 98 becomes 95.99
            // and y = 63 becomes 60.99, while y = -4 stays for the triangle set-up to squash onto
            // row 0.
            v.screen_x = std::min(std::max(x(rng), 0.0f), WIDTH - 0.01f);
            v.screen_y = std::min(y(rng), HEIGHT - 0.01f);
            v.depth = 1.0f + 50.0f * unit(rng);
            v.u = 256.0f * unit(rng);
            v.v = 256.0f * unit(rng);
            v.shade = 255.0f * unit(rng);
            v.r = 255.0f * unit(rng);
            v.g = 255.0f * unit(rng);
            v.b = 255.0f * unit(rng);
            f.corners.push_back(v);
        }
        fans.push_back(f);
    }
    return fans;
}

TEST(RasterBands, ManyThreadsDrawTheBytesOfOne)
{
    const int32_t modes[] = {MODE_WORD_AFFINE,      MODE_WORD_PERSPECTIVE, MODE_WORD_PERSPECTIVE_NO_DEPTH,
                             MODE_WORD_LIT_AFFINE,  MODE_WORD_LIT_PERSPECTIVE, MODE_WORD_SHADED,
                             MODE_WORD_ADDED_SHADE, MODE_WORD_GLASS,       MODE_TEXTURED | MODE_PERSPECTIVE | MODE_HALF,
                             MODE_TEXTURED | MODE_PERSPECTIVE | MODE_ADD, MODE_FLAT};
    std::vector<uint32_t> texels(256 * 256);
    std::mt19937 rng(5);
    for (uint32_t& t : texels)
        t = rng() & 0x00FFFFFF;
    std::vector<Material> materials(std::size(modes));
    for (size_t i = 0; i < materials.size(); ++i) {
        Material& m = materials[i];
        m = Material{};
        m.mode = modes[i];
        // Opacity climbs with the index from 0.0 to 1.0 over the eleven modes, so the glass entry
        // at index 7 gets 0.7.
        m.opacity = 0.1f * static_cast<float>(i);
        m.texels = modes[i] == MODE_FLAT ? nullptr : texels.data();
        m.u_shift = 16;
        m.u_mask = 255;
        m.v_shift = 8;
        // The v mask picks a row already multiplied by the 256-texel row length; with the u mask
        // it spans indexes 0 to 65535, exactly the size of texels.
        m.v_mask = 0xFF00;
    }
    const std::vector<Fan> fans = random_fans(rng, 300, static_cast<int>(materials.size()));

    for (InstructionSet set : runnable_instruction_sets())
        for (int threads : {2, 3}) {
            WorkerPool pool(threads);
            // The two forms share the instruction set and differ only in the pool, so a mismatch
            // points to the split into bands.
            const KernelForms one{set}, many{set, &pool};
            auto one_target = std::make_unique<Target>(WIDTH, HEIGHT, 0x00102030, 0);
            auto many_target = std::make_unique<Target>(WIDTH, HEIGHT, 0x00102030, 0);
            for (auto [target, forms] : {std::pair{one_target.get(), &one}, std::pair{many_target.get(), &many}}) {
                rasterizer_use_forms(target->raster, *forms);
                std::vector<Fan> drawn = fans;  // the set-up squashes corners in place
                raster_begin_bands(target->raster);
                // A fan of n corners gives n - 2 triangles: five corners give (0,1,2), (0,2,3) and
                // (0,3,4). They share corner records, so a corner squashed for one triangle
                // reaches the next already changed.
                for (Fan& f : drawn)
                    for (size_t k = 1; k + 1 < f.corners.size(); ++k)
                        target->draw(&materials[f.material], &f.corners[0], &f.corners[k], &f.corners[k + 1]);
                raster_draw_bands(target->raster);
            }
            // The stores include the guard rows, so equality here and intact guards in one target
            // vouch for both.
            EXPECT_EQ(many_target->pixel_store, one_target->pixel_store)
                << instruction_set_name(set) << ", " << threads << " threads";
            EXPECT_EQ(many_target->depth_store, one_target->depth_store)
                << instruction_set_name(set) << ", " << threads << " threads";
            EXPECT_TRUE(many_target->guards_intact());
            // Two untouched targets would also compare equal, so more than 2928 of the 5856 pixels
            // must differ from the background.
            int drawn = 0;
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x)
                    drawn += one_target->pixel(x, y) != 0x00102030 ? 1 : 0;
            EXPECT_GT(drawn, WIDTH * HEIGHT / 2) << "most of the target is drawn over";
        }
}

}
