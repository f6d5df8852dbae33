// Lens flares: loading the raw ghost images and the glow, the fade over
// frames as a light shows and hides, and the visibility and depth test.
#include "fx2d/flares.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/data_path.h"
#include "fx2d/guarded_frame.h"
#include "datagen/canvas.h"
#include "datagen/formats/jpeg.h"
#include "timeline/blenders.h"

namespace {

namespace fs = std::filesystem;

// The reader succeeds only for the exact glow path, backslash included, and a size of 128 by 128.
// A loader asking for anything else gets 0, so the tests that expect success also check the
// request.
int glow_reader(const char* path, uint32_t* pixels, int width, int height)
{
    if (std::strcmp(path, "textures\\light.jpg") != 0 || width != 128 || height != 128)
        return 0;
    for (int i = 0; i < width * height; ++i)
        pixels[i] = rgb(200, 100, 50);
    return 1;
}

// A data directory holding the nine raw flare images (pixel i of image k is
// red k, green i mod 256, blue 7), removed at the end.
class FlareFiles : public ::testing::Test {
protected:
    // The old data directory is remembered because the setting is global to the program. The
    // process id in the name keeps test programs running at the same time out of each other's
    // files. Image sizes are read from the set before any load, so a new FlareSet must already
    // hold them.
    void SetUp() override
    {
        previous_ = data_dir();
        dir_ = fs::temp_directory_path() / ("corvane_flares_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "flares");
        for (int k = 0; k < flare_image_count; ++k)
            write_image(k, set->images[k].width * set->images[k].height * 3);
        set_data_dir(dir_.string());
    }
    void TearDown() override
    {
        set_data_dir(previous_);
        fs::remove_all(dir_);
    }
    // The size is given in bytes so that a test can write a file that ends inside a pixel.
    void write_image(int k, int bytes)
    {
        std::string name = set->images[k].file;
        // The names in the set use backslashes, which are ordinary characters in a POSIX file
        // name, so they are turned into slashes to reach the flares directory.
        std::replace(name.begin(), name.end(), '\\', '/');
        FILE* f = std::fopen((dir_ / name).string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < bytes / 3; ++i) {
            const unsigned char px[3] = {static_cast<unsigned char>(k), static_cast<unsigned char>(i), 7};
            std::fwrite(px, 1, 3, f);
        }
        // Writes what is left after the whole pixels, at most two bytes. For 971 bytes the loop
        // writes 323 pixels, or 969 bytes, and this adds the last 2.
        std::fwrite("\x01\x02", 1, bytes % 3, f);
        std::fclose(f);
    }
    std::unique_ptr<FlareSet> set = std::make_unique<FlareSet>();
    fs::path dir_;
    std::string previous_;
};

TEST_F(FlareFiles, LoadsTheGlowAndTheNineImagesInRedGreenBlueOrder)
{
    ASSERT_EQ(load_flares(*set, glow_reader), 1);
    EXPECT_EQ(set->glow[0], rgb(200, 100, 50));
    EXPECT_EQ(set->glow[128 * 128 - 1], rgb(200, 100, 50));
    for (int k = 0; k < flare_image_count; ++k) {
        const FlareImage& image = set->images[k];
        ASSERT_NE(image.pixels, nullptr);
        const int n = image.width * image.height;
        EXPECT_EQ(image.pixels[0], rgb(k, 0, 7));
        // Green is the pixel number cut to a byte: with 324 pixels the last one is number 323 and
        // its green is 67. Checking the last pixel shows that the whole image was read.
        EXPECT_EQ(image.pixels[n - 1], rgb(k, (n - 1) & 0xFF, 7));
    }
    EXPECT_EQ(set->images[0].width, 40);
    EXPECT_FLOAT_EQ(set->images[0].position_factor, -2.0f);
    EXPECT_EQ(set->images[2].height, 10);
    EXPECT_FLOAT_EQ(set->images[8].size, 7.0f);
}

TEST_F(FlareFiles, AMissingOrShortImageFails)
{
    // One byte less than 18 by 18 pixels of three bytes must already count as a short file.
    write_image(4, 18 * 18 * 3 - 1);
    EXPECT_EQ(load_flares(*set, glow_reader), 0);
    fs::remove(dir_ / "flares" / "lenz5.raw");
    EXPECT_EQ(load_flares(*set, glow_reader), 0);
    // The same set is loaded once more, so the two failures before must leave it fit for another
    // try.
    write_image(4, 18 * 18 * 3);
    EXPECT_EQ(load_flares(*set, glow_reader), 1);
}

TEST_F(FlareFiles, TheGlowComesThroughThePictureLoader)
{
    // Without a reader handed in the effects use the program's picture
    // loader: a glow picture of the wrong size fails, a missing one ends the
    // program through the loader's fatal path.
    fs::create_directories(dir_ / "textures");
    auto write_glow = [&](int side) {
        Image glow(side, side);
        std::vector<uint8_t> jpeg = encode_jpeg(glow, 90);
        FILE* f = std::fopen((dir_ / "textures" / "light.jpg").string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(jpeg.data(), 1, jpeg.size(), f);
        std::fclose(f);
    };
    write_glow(128);
    EXPECT_EQ(load_flares(*set), 1);
    write_glow(64);
    EXPECT_EQ(load_flares(*set), 0);
    fs::remove(dir_ / "textures" / "light.jpg");
    // EXPECT_EXIT runs the call in a child process, so the loader's exit with code 1 does not end
    // the test program.
    EXPECT_EXIT(load_flares(*set), ::testing::ExitedWithCode(1), "");
}

Light white_light()
{
    Light light{};
    light.colour = {1.0f, 1.0f, 1.0f};
    return light;
}

TEST(FlareFade, AHiddenLightKeepsItsGlowForOneFrameThenShrinksToNothing)
{
    Light light = white_light();
    // The values after the light are the visible flag, the time of the last update, the current
    // intensity and the maximum intensity.
    Flare f{&light, 1, 0.0f, 200.0f, 200.0f};
    EXPECT_EQ(flare_update(&f, 0, 0.02f), 1);  // the flag flips, the glow stays
    EXPECT_EQ(f.visible, 0);
    EXPECT_FLOAT_EQ(f.intensity, 200.0f);
    EXPECT_EQ(flare_update(&f, 0, 0.04f), 1);
    // The step is the time passed * maximum * 13, here 0.02 * 200 * 13 = 52, which leaves 148. The
    // next updates give 96 and 44, and the one after would give -8, so the floor of 1 applies.
    EXPECT_FLOAT_EQ(f.intensity, 200.0f - 0.02f * 200.0f * 13.0f);
    EXPECT_EQ(flare_update(&f, 0, 0.06f), 1);
    EXPECT_EQ(flare_update(&f, 0, 0.08f), 1);
    // Within about 1/13 s of shrinking the floor of 1 is reached: not drawn.
    EXPECT_EQ(flare_update(&f, 0, 0.10f), 0);
    EXPECT_FLOAT_EQ(f.intensity, 1.0f);
    // The time is stored even when nothing is drawn. Otherwise the next update would count the
    // hidden time again.
    EXPECT_FLOAT_EQ(f.last_time, 0.10f);
}

TEST(FlareFade, AVisibleLightGrowsThirteenMaximaPerSecondUpToTheMaximum)
{
    Light light = white_light();
    Flare f{&light, 0, 0.0f, 1.0f, 200.0f};
    EXPECT_EQ(flare_update(&f, 1, 0.0f), 1);  // only the flag flips
    EXPECT_EQ(f.visible, 1);
    EXPECT_FLOAT_EQ(f.intensity, 1.0f);
    flare_update(&f, 1, 0.02f);
    EXPECT_FLOAT_EQ(f.intensity, 53.0f);  // + 52 per 0.02 s
    flare_update(&f, 1, 0.04f);
    EXPECT_NEAR(f.intensity, 105.0f, 1e-4);
    flare_update(&f, 1, 0.10f);
    // 0.06 s would add 156 to 105 and give 261, so the maximum of 200 cuts it.
    EXPECT_FLOAT_EQ(f.intensity, 200.0f);
}

class FlareDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (uint32_t& p : set->glow)
            p = rgb(100, 100, 100);
        depth.assign(320 * 240, 0);
        // The screen centre is (159.5, 119.5) and the scales are 277 across and 207.8 down. The
        // projection holds a bare pointer into the depth vector, which must outlive it and must
        // not be reallocated unnoticed.
        projection = {320, 240, 159.5f, 119.5f, 277.0f, 207.8f, depth.data(), 320};
    }
    std::unique_ptr<FlareSet> set = std::make_unique<FlareSet>();
    std::vector<int32_t> depth;
    FlareProjection projection;
};

TEST_F(FlareDraw, ALightBehindTheEyeChangesNothing)
{
    Light light = white_light();
    Flare f{&light, 1, 3.0f, 50.0f, 200.0f};
    GuardedFrame frame;
    const Vec3 eye = {0, 0, -10};
    draw_flare_projected(KernelForms{}, *set, frame.data(), &f, &eye, &projection, 4.0f, 1);
    EXPECT_EQ(f.visible, 1);
    // The time stays at 3, not 4: a light behind the eye leaves before the fade update, so neither
    // the flag nor the intensity moves.
    EXPECT_FLOAT_EQ(f.last_time, 3.0f);
    EXPECT_FLOAT_EQ(f.intensity, 50.0f);
    EXPECT_EQ(frame.frame(), GuardedFrame().frame());
}

TEST_F(FlareDraw, TheGlowIsDrawnOnTheLightTintedByItsColour)
{
    Light light = white_light();
    light.colour = {1.0f, 0.5f, 0.0f};
    Flare f{&light, 1, 0.0f, 100.0f, 100.0f};
    GuardedFrame frame;
    // Camera space (x right, y up): 40 px right and 20 px up of the centre.
    const Vec3 eye = {40.0f * 1000.0f / 277.0f, 20.0f * 1000.0f / 207.8f, 1000.0f};
    draw_flare_projected(KernelForms{}, *set, frame.data(), &f, &eye, &projection, 0.01f, 0);
    // Glow size 100 * 277 / 1000 = 27.7 pixels around (199.5, 99.5).
    EXPECT_EQ(frame.at(199, 99), rgb(99, 49, 0));
    // Half of 27.7 is 13.85, so pixels 16 away from the centre of the glow, across or up, lie
    // outside it and stay black.
    EXPECT_EQ(frame.at(199 + 16, 99), 0u);
    EXPECT_EQ(frame.at(199, 99 - 16), 0u);
    EXPECT_EQ(frame.at(160, 120), 0u);
}

TEST_F(FlareDraw, GhostsLieOnTheLineThroughTheCentre)
{
    // The ghost pixels are filled directly instead of being loaded. flare_image_pixels returns
    // writable storage and the image entry must point to the same pixels, since the draw is given
    // only the set.
    for (int k = 0; k < flare_image_count; ++k) {
        uint32_t* pixels = flare_image_pixels(*set, k);
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(set->images[k].pixels, pixels);
        std::fill_n(pixels, set->images[k].width * set->images[k].height, rgb(0, 0, 50));
    }
    Light light = white_light();
    Flare f{&light, 1, 0.0f, 100.0f, 100.0f};
    GuardedFrame frame;
    // The light lands at (199.5, 99.5), 40 right of and 20 above the centre. A ghost lies at
    // centre + factor * that distance: factor 0.1 gives (159.5 + 4, 119.5 - 2), and factor -2
    // gives (159.5 - 80, 119.5 + 40).
    const Vec3 eye = {40.0f * 1000.0f / 277.0f, 20.0f * 1000.0f / 207.8f, 1000.0f};
    draw_flare_projected(KernelForms{}, *set, frame.data(), &f, &eye, &projection, 0.01f, 1);
    // Ghost 4 (factor 0.1) lies at (163.5, 117.5), ghost 0 (factor -2) at (79.5, 159.5).
    EXPECT_EQ(frame.at(163, 117) & 0xFF, 49u);
    EXPECT_EQ(frame.at(79, 159) & 0xFF, 49u);
    // Red and green are zero here, so the pixel comes from the blue ghost alone and not from the
    // grey glow.
    EXPECT_EQ(frame.at(79, 159) >> 8, 0u);
    EXPECT_TRUE(frame.guards_intact());
}

TEST_F(FlareDraw, NearerGeometryOrTheScreenEdgeHidesTheLight)
{
    Light light = white_light();
    const Vec3 on_screen = {0.0f, 0.0f, 500.0f};  // depth value 2,000,000 at (159, 119)
    // A case holds the light's position in camera space, the depth put in every pixel and the flag
    // expected after the draw. Larger depth values are nearer.
    struct Case {
        Vec3 eye;
        int32_t stored;
        int visible;
    };
    const Case cases[] = {
        {on_screen, 0, 1},
        {on_screen, 2000000, 1},   // equal depth passes
        {on_screen, 2000001, 0},   // something nearer
        {{1000.0f, 0.0f, 500.0f}, 0, 0},  // 554 px right: off screen
        {{0.0f, -300.0f, 500.0f}, 0, 0},  // below the frame
        {{0.0f, 0.0f, 1e-12f}, INT32_MAX, 1},  // nearer than any stored depth
    };
    for (const Case& c : cases) {
        depth.assign(320 * 240, c.stored);
        // The pointer is taken again after assign, which is allowed to move the vector's storage.
        projection.depth_buffer = depth.data();
        // The flare starts with the opposite flag, so the expected value can only come from a
        // change made by the draw.
        Flare f{&light, 1 - c.visible, 0.0f, 50.0f, 100.0f};
        GuardedFrame frame;
        draw_flare_projected(KernelForms{}, *set, frame.data(), &f, &c.eye, &projection, 0.01f, 1);
        EXPECT_EQ(f.visible, c.visible) << c.eye.x << " " << c.eye.y << " " << c.stored;
        EXPECT_TRUE(frame.guards_intact());
    }
}

}
