// Renders every 2D effect with procedural test textures into PNG files, one
// per effect plus contact sheets of four, so the effects can be looked at
// without the show's data set. Usage: corvane-fx2d-gallery OUTPUT_DIR
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fx2d/distortion.h"
#include "fx2d/flares.h"
#include "fx2d/mapping_grid.h"
#include "fx2d/particle_burst.h"
#include "fx2d/picture_zoom.h"
#include "fx2d/rotozoom.h"
#include "fx2d/sprites.h"
#include "parts/frame_filters.h"
#include "parts/grid_mappers.h"
#include "display/frame.h"
#include "shell/frame_capture.h"
#include "timeline/blenders.h"

namespace {

using Frame = std::vector<uint32_t>;

uint32_t rgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// 256 x 256: a checkerboard of 32-texel squares in two blues, a magenta
// ring and gold diagonal stripes, so that stretching, turning and wrapping
// all show.
Frame test_texture()
{
    Frame t(65536);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool dark = ((x >> 5) + (y >> 5)) & 1;
            int r = dark ? 20 : 40, g = dark ? 30 : 80, b = dark ? 90 : 200;
            const double d = std::hypot(x - 128.0, y - 128.0);
            if (d > 70 && d < 90) {
                r = 230;
                g = 40;
                b = 200;
            }
            if (((x + y) & 63) < 6) {
                r = 250;
                g = 200;
                b = 40;
            }
            t[y * 256 + x] = rgb(r, g, b);
        }
    return t;
}

// 320 x 240: a vertical gradient with a grid every 40 pixels, a disc and
// a cross through the centre.
Frame test_picture()
{
    Frame p(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            int r = 20 + y / 2, g = 10 + x / 3, b = 120;
            if (x % 40 == 0 || y % 40 == 0)
                r = g = b = 230;
            if (std::hypot(x - 200.0, y - 100.0) < 45)
                r = 240, g = 170, b = 30;
            if (x == 160 || y == 120)
                r = 255, g = 0, b = 0;
            p[y * 320 + x] = rgb(r, g, b);
        }
    return p;
}

// A soft ring for ghost image k.
void ring_image(FlareSet& set, int k)
{
    FlareImage* image = &set.images[k];
    flare_image_pixels(set, k);
    const double cx = (image->width - 1) / 2.0, cy = (image->height - 1) / 2.0;
    const double radius = std::min(cx, cy);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const double d = std::hypot(x - cx, y - cy) / (radius + 0.5);
            const double level = d > 1 ? 0 : 0.4 + 0.6 * d * d;
            const int v = static_cast<int>(level * (d > 1 ? 0 : 110));
            image->pixels[y * image->width + x] = rgb(v, v, v);
        }
}

bool save(const std::string& dir, const std::string& name, const Frame& f, std::vector<std::string>* made)
{
    std::string error;
    if (!write_frame_png(dir + "/" + name + ".png", f.data(), FRAME_WIDTH, FRAME_HEIGHT, &error)) {
        std::printf("%s\n", error.c_str());
        return false;
    }
    made->push_back(name);
    return true;
}

// Four frames side by side in a 640 x 480 sheet.
bool save_sheet(const std::string& dir, const std::string& name, const std::vector<const Frame*>& frames)
{
    // Four frames two by two.
    constexpr int SHEET_WIDTH = 2 * FRAME_WIDTH, SHEET_HEIGHT = 2 * FRAME_HEIGHT;
    std::vector<uint32_t> sheet(static_cast<size_t>(SHEET_WIDTH) * SHEET_HEIGHT, 0);
    for (size_t k = 0; k < frames.size() && k < 4; ++k) {
        const int ox = static_cast<int>(k % 2) * FRAME_WIDTH, oy = static_cast<int>(k / 2) * FRAME_HEIGHT;
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                sheet[static_cast<size_t>(oy + y) * SHEET_WIDTH + ox + x] = (*frames[k])[y * FRAME_WIDTH + x];
    }
    std::string error;
    if (!write_frame_png(dir + "/" + name + ".png", sheet.data(), SHEET_WIDTH, SHEET_HEIGHT, &error)) {
        std::printf("%s\n", error.c_str());
        return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const KernelForms forms{best_instruction_set()};
    auto distortion = std::make_unique<DistortionTables>();
    build_distortion_tables(*distortion);
    // No picture file is read: slot 0 of the burst keeps its white glow.
    auto burst = std::make_unique<ParticleBurst>();
    particle_burst_setup(*burst, [](const char*, uint32_t*, int, int) { return 0; });
    auto flares = std::make_unique<FlareSet>();
    MappingGrid grid;

    const Frame texture = test_texture();
    const Frame picture = test_picture();
    std::vector<std::string> made;
    std::vector<Frame> frames;
    auto keep = [&](const std::string& name, const Frame& f) {
        frames.push_back(f);
        return save(dir, name, f, &made);
    };
    bool ok = true;

    // Sprites: additive glows overlapping toward white, tinted ones, and
    // sprites cut by every edge.
    Frame f(320 * 240, rgb(10, 10, 30));
    std::vector<uint32_t> glow(256 * 256);
    make_glow_sprite(glow.data(), 256, 256, 1.0f, 1.0f, 1.0f);
    draw_sprite_add(forms, 100, 100, 120, 120, f.data(), glow.data(), 256, 256);
    draw_sprite_add(forms, 150, 110, 120, 120, f.data(), glow.data(), 256, 256);
    draw_sprite_tinted(forms, 240, 70, 90, 90, f.data(), glow.data(), 256, 256, 1.0f, 0.3f, 0.8f);
    draw_sprite_tinted(forms, 240, 170, 60, 60, f.data(), texture.data(), 256, 256, 1.0f, 1.0f, 0.2f);
    draw_sprite_add(forms, 0, 0, 100, 100, f.data(), texture.data(), 256, 256);
    draw_sprite_add(forms, 319, 239, 100, 100, f.data(), texture.data(), 256, 256);
    draw_sprite_add(forms, 60, 239, 80, 40, f.data(), texture.data(), 256, 256);
    ok &= keep("sprites", f);

    // Lens flare with ghosts: a light up and to the right of the centre.
    // The glow picture: the 256 glow taken at every second texel, doubled.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            flares->glow[y * 128 + x] = glow[(2 * y) * 256 + 2 * x] * 2;
    for (int k = 0; k < flare_image_count; ++k)
        ring_image(*flares, k);
    std::vector<int32_t> depth(320 * 240, 0);
    const FlareProjection projection{320, 240, 159.5f, 119.5f, 277.1f, 277.1f, depth.data(), 320};
    Light light{};
    light.colour = {1.0f, 0.85f, 0.6f};
    Flare flare{&light, 1, 0.0f, 200.0f, 200.0f};
    const Vec3 eye{300.0f, 160.0f, 1000.0f};
    f.assign(320 * 240, rgb(5, 5, 20));
    draw_flare_projected(forms, *flares, f.data(), &flare, &eye, &projection, 0.02f, 1);
    ok &= keep("flare", f);

    // Particle burst at four phases, on black, as the tunnel draws it.
    const float phases[] = {384.0f, 60.0f, 560.0f, 930.0f};
    for (float phase : phases) {
        f.assign(320 * 240, 0);
        particle_burst_draw(forms, *burst, f.data(), 0.4f, 0.3f, 0.2f, 0, 0, 300, phase);
        ok &= keep("particles_" + std::to_string(static_cast<int>(phase)), f);
    }
    // The sparks layer: the burst blurred outward and softened.
    f.assign(320 * 240, 0);
    particle_burst_draw(forms, *burst, f.data(), 0.5f, 0.0f, 1.0f, 0, 125, 200, 384);
    radial_blur(forms, f.data(), 160, 175, 0.16f, 0.85f, 0.45f);
    ok &= keep("particles_radial_blur", f);
    soften_frame(forms, f.data(), f.data());
    ok &= keep("particles_blur_softened", f);

    // Table distortions.
    f.assign(320 * 240, 0);
    table_distortion_a(*distortion, f.data(), texture.data(), 100.0f);
    ok &= keep("distortion_a", f);
    for (int set = 0; set < 3; ++set) {
        table_distortion_b(*distortion, f.data(), texture.data(), 2.0f, set);
        ok &= keep("distortion_b" + std::to_string(set), f);
    }

    // Rotating zoom.
    rotozoom(f.data(), texture.data(), 30.0f, 160.0f);
    ok &= keep("rotozoom", f);

    // Grid mappers.
    grid_build_wave(grid, 0, 0, 1.4f, 1.2f, 3.0f);
    grid_map_texture(forms, grid, f.data(), texture.data(), 40, 30);
    ok &= keep("grid_wave_texture", f);
    grid_build_zoom(grid, 0.8f, 0.3f);
    grid_map_frame(grid, f.data(), picture.data(), 40, 30);
    ok &= keep("grid_zoom_frame", f);

    // Picture zoom: shrunk (glowing brighter) and enlarged.
    f.assign(320 * 240, 0);
    picture_zoom_add(f.data(), picture.data(), 200.0f);
    ok &= keep("picture_zoom_200", f);
    f.assign(320 * 240, 0);
    picture_zoom_add(f.data(), picture.data(), 500.0f);
    ok &= keep("picture_zoom_500", f);

    // Frame filters on the test picture.
    f = picture;
    smear_frame(forms, f.data(), 20);
    ok &= keep("smear_20", f);
    f = picture;
    soften_frame(forms, f.data(), f.data());
    soften_frame(forms, f.data(), f.data());
    ok &= keep("soften_twice", f);
    f = picture;
    radial_blur(forms, f.data(), 200, 100, 0.05f, 0.45f, 0.85f);
    ok &= keep("radial_blur", f);

    for (size_t k = 0; k < frames.size(); k += 4) {
        std::vector<const Frame*> group;
        for (size_t i = k; i < frames.size() && i < k + 4; ++i)
            group.push_back(&frames[i]);
        ok &= save_sheet(dir, "sheet" + std::to_string(k / 4 + 1), group);
    }
    for (size_t i = 0; i < made.size(); ++i)
        std::printf("%zu %s\n", i, made[i].c_str());
    return ok ? 0 : 1;
}
