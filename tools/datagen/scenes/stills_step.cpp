// The eight pictures of the dancer, rendered with the program's own loaders
// and pipeline from the generated scenes and textures, then laid out as
// posters: "gfx\kdouble.jpg", "kblue", "ktopb", "kfaceb", "kfacef", "kshy1",
// "kshy2" and "3da". Runs after the textures are written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "datagen/canvas.h"
#include "datagen/formats/font.h"
#include "datagen/formats/jpeg.h"
#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/registry.h"
#include "datagen/scenes/engine_draw.h"
#include "datagen/scenes/engine_scene.h"
#include "datagen/scenes/stills.h"
#include "engine/animate.h"
#include "engine/view.h"
#include "shell/frame_capture.h"

namespace {
// A shot rendered: the lit dancer (and set, when asked) and her coverage.
struct Render {
    Image colour;
    Mask cover;
};

EngineScene* scene_for(StillScene which, std::unique_ptr<EngineScene> cache[3])
{
    int i = static_cast<int>(which);
    if (!cache[i])
        cache[i] = EngineScene::load(which == StillScene::Catwalk ? ShowScene::Catwalk
                                     : which == StillScene::Hall  ? ShowScene::Hall
                                                                  : ShowScene::Box,
                                     true);
    return cache[i].get();
}

Image to_image(const EngineFrame& f)
{
    Image img(f.width(), f.height());
    img.pixels = f.frame();
    return img;
}

// Colour times shading (128 leaves the texture as it is).
Image lit(const Image& colour, const Image& shade)
{
    Image out(colour.width, colour.height);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        uint32_t c = colour.pixels[i], s = shade.pixels[i], r = 0;
        for (int k = 0; k < 3; ++k) {
            uint32_t v = ((c >> (8 * k)) & 255) * ((s >> (8 * k)) & 255) / 128;
            r |= std::min<uint32_t>(v, 255) << (8 * k);
        }
        out.pixels[i] = r;
    }
    return out;
}

bool render_shot(const StillShot& shot, std::unique_ptr<EngineScene> cache[3], bool with_set, Render* out)
{
    EngineScene* es = scene_for(shot.scene, cache);
    if (!es)
        return false;
    Scene* scene = es->scene();
    scene_animate(scene, 0);
    scene_copy_node_matrices(scene);
    es->pose(solve_pose(shot.pose));
    ObjectFilter dancer = [es](const MeshObject* o) { return es->is_dancer(o); };
    ObjectFilter filter = with_set ? ObjectFilter() : dancer;

    EngineFrame frame;
    view_set_ambient(frame.view(), 0.25f, 0.25f, 0.25f);
    view_set_cull(frame.view(), CULL_BACK);
    frame.look(shot.eye, shot.target, shot.fov);
    frame.clear(0);
    frame.clear_depth();
    draw_scene(es, &frame, filter);
    Image colour = to_image(frame);

    std::vector<uint32_t> probe = studio_probe(0.5f);
    frame.clear(0);
    frame.clear_depth();
    draw_shading(es, &frame, probe.data(), filter);
    Image shade = to_image(frame);

    frame.clear(0xFFFFFF);
    draw_coverage(es, &frame, dancer);
    out->cover = Mask(320, 240);
    for (size_t i = 0; i < frame.frame().size(); ++i)
        out->cover.cover[i] = frame.frame()[i] == 0 ? 1.0f : 0.0f;
    out->colour = lit(colour, shade);
    return true;
}

bool set_line(Image& img, const TextStyle& style, const std::string& text, float x, float y, Align align, Colour c,
              float opacity = 1)
{
    Mask m(img.width, img.height);
    if (!mask_text(m, style, text, x, y, align))
        return false;
    paint(img, m, c, Blend::Normal, opacity);
    return true;
}

// Over a background: the figure through her coverage, softened at the edge.
void place(Image& poster, const Render& r, float glow_radius, Colour glow)
{
    if (glow_radius > 0) {
        Mask halo = r.cover;
        mask_blur(halo, glow_radius);
        paint(poster, halo, glow, Blend::Screen, 0.8f);
    }
    Mask edge = r.cover;
    mask_blur(edge, 0.6f);
    paint(poster, edge, [&](int x, int y) { return r.colour.get(x, y); });
}

std::vector<Image> sheet_tiles;

bool save_still(const GeneratorContext& context, const char* name, const Image& img)
{
    sheet_tiles.push_back(img);
    return write_output(context, name, encode_jpeg(img, 92));
}

// The eight pictures side by side in contact/stills.png, for looking at.
bool save_sheet(const GeneratorContext& context)
{
    Image sheet(4 * 320, 2 * 240);
    for (size_t i = 0; i < sheet_tiles.size() && i < 8; ++i)
        composite(sheet, sheet_tiles[i], static_cast<int>(i % 4) * 320, static_cast<int>(i / 4) * 240);
    std::string path = output_path(context, "contact\\stills.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    return write_frame_png(path, sheet.pixels.data(), sheet.width, sheet.height, &error);
}

bool make_stills(const GeneratorContext& context)
{
    std::vector<StillShot> shots = still_shots();
    std::unique_ptr<EngineScene> cache[3];
    auto shot = [&](const char* name) { return *find_still(shots, name); };
    bool ok = true;

    // kdouble: the full figure beside her face, on a deep blue to magenta ground.
    {
        Render figure, face;
        ok = ok && render_shot(shot("gfx\\kdouble.jpg"), cache, false, &figure) &&
             render_shot(shot("gfx\\kfacef.jpg"), cache, false, &face);
        Image poster(320, 240);
        fill_linear(poster, 0, 0, 320, 240, Gradient({{0, look::midnight}, {0.6f, look::plum}, {1, look::magenta * 0.7f}}));
        Image left = poster;
        place(left, figure, 6, look::violet);
        Image right = poster;
        place(right, face, 8, look::magenta);
        // Left half: the figure centred in it; right half: the face.
        Image out(320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                out.at(x, y) = x < 160 ? left.at(std::min(319, x + 80), y) : right.at(x - 80 + 0, y);
        Mask rule(320, 240);
        mask_rect(rule, 159, 18, 161, 222);
        paint(out, rule, look::gold, Blend::Normal, 0.9f);
        ok = ok && set_line(out, {Typeface::SerifItalic, 13, 1}, "the night collection", 240, 20, Align::Centre, look::pale_gold);
        ok = ok && save_still(context, "gfx\\kdouble.jpg", out);
    }
    // kblue: arms raised, in blues only, against a lit backdrop.
    {
        Render r;
        ok = ok && render_shot(shot("gfx\\kblue.jpg"), cache, true, &r);
        Image out = r.colour;
        Gradient blues({{0, look::night}, {0.35f, look::navy}, {0.7f, look::electric}, {1, look::ice}});
        map_colours(out, [&](Colour c) { return blues.at(std::min(1.0f, luminance(c) * 1.3f)); });
        Image back(320, 240);
        fill_radial(back, 160, 70, 220, Gradient({{0, look::royal * 0.9f}, {1, look::night}}));
        composite(out, back, 0, 0, Blend::Screen, 0.6f);
        ok = ok && save_still(context, "gfx\\kblue.jpg", out);
    }
    // ktopb: seen from above, dark on white: the frame it multiplies keeps
    // its picture everywhere but under her.
    {
        Render r;
        ok = ok && render_shot(shot("gfx\\ktopb.jpg"), cache, false, &r);
        Image out(320, 240, look::white);
        Mask shadow = r.cover;
        mask_blur(shadow, 7);
        paint(out, shadow, look::violet, Blend::Normal, 0.45f);
        paint(out, r.cover, [&](int x, int y) {
            float l = luminance(r.colour.get(x, y));
            return mix(look::night, look::violet, std::min(1.0f, l * 0.8f));
        });
        ok = ok && save_still(context, "gfx\\ktopb.jpg", out);
    }
    // kfaceb and kfacef: the face close up; B a dark shape on white that the
    // frame is multiplied by, F the face in colour on black that is added.
    {
        Render r;
        ok = ok && render_shot(shot("gfx\\kfacef.jpg"), cache, false, &r);
        Image b(320, 240, look::white);
        Mask soft = r.cover;
        mask_blur(soft, 3);
        paint(b, soft, look::night, Blend::Normal, 0.95f);
        ok = ok && save_still(context, "gfx\\kfaceb.jpg", b);
        Image f(320, 240);
        place(f, r, 0, look::night);
        Mask rim = mask_grow(r.cover, 2);
        mask_subtract(rim, r.cover);
        mask_blur(rim, 1.5f);
        paint(f, rim, look::pink, Blend::Add, 0.5f);
        ok = ok && save_still(context, "gfx\\kfacef.jpg", f);
    }
    // kshy1 and kshy2: the shy portraits on black (added to the frame), in
    // the framing their morph grids are laid on.
    for (const char* name : {"gfx\\kshy1.jpg", "gfx\\kshy2.jpg"}) {
        Render r;
        ok = ok && render_shot(shot(name), cache, false, &r);
        Image out(320, 240);
        fill_radial(out, 170, 110, 190, Gradient({{0, look::plum * 0.8f}, {1, look::night * 0.3f}}));
        place(out, r, 10, look::magenta * 0.6f);
        ok = ok && save_still(context, name, out);
    }
    // 3da: the last picture: she stands in a pool of light at the end of the
    // catwalk, the show's name above.
    {
        Render r;
        ok = ok && render_shot(shot("gfx\\3da.jpg"), cache, true, &r);
        Image out = r.colour;
        // The spot: everything dark but a pool of light around her.
        Mask pool(320, 240);
        mask_ellipse(pool, 160, 140, 95, 120, 70);
        fill(out, [&](float x, float y) {
            Colour c = r.colour.get(static_cast<int>(x), static_cast<int>(y));
            float k = 0.18f + 0.82f * pool.get(static_cast<int>(x), static_cast<int>(y));
            return c * k;
        });
        ok = ok && set_line(out, {Typeface::SerifBold, 34, 6}, "CORVANE", 160, 44, Align::Centre, look::gold);
        ok = ok && set_line(out, {Typeface::SerifItalic, 14, 1}, "the night collection", 160, 64, Align::Centre, look::pale_gold, 0.9f);
        ok = ok && save_still(context, "gfx\\3da.jpg", out);
    }
    ok = ok && save_sheet(context);
    // With previews asked for: the shy portraits with their morph grids drawn over.
    const char* preview = std::getenv("CORVANE_SCENES_PREVIEW");
    if (ok && preview && *preview && sheet_tiles.size() == 8) {
        std::vector<MorphPoint> grids[2];
        shy_grids(&grids[0], &grids[1]);
        Image both(640, 240);
        for (int g = 0; g < 2; ++g) {
            Image img = sheet_tiles[5 + g];
            Mask lines(320, 240);
            for (int r = 0; r < MORPH_ROWS; ++r)
                for (int c = 0; c < MORPH_COLUMNS; ++c) {
                    const MorphPoint& p = grids[g][r * MORPH_COLUMNS + c];
                    if (c + 1 < MORPH_COLUMNS) {
                        const MorphPoint& q = grids[g][r * MORPH_COLUMNS + c + 1];
                        mask_line(lines, p.x, p.y, q.x, q.y, 1);
                    }
                    if (r + 1 < MORPH_ROWS) {
                        const MorphPoint& q = grids[g][(r + 1) * MORPH_COLUMNS + c];
                        mask_line(lines, p.x, p.y, q.x, q.y, 1);
                    }
                }
            paint(img, lines, hex(0x40FF60), Blend::Normal, 0.8f);
            composite(both, img, g * 320, 0);
        }
        std::string error;
        std::filesystem::create_directories(preview);
        write_frame_png(std::string(preview) + "/shy_grids.png", both.pixels.data(), both.width, both.height, &error);
    }
    sheet_tiles.clear();
    return ok;
}

const Step stills_step("scene-stills", 420, false, &make_stills);
} // namespace
