// The dancer's textures: a stylised made-up face and an evening costume of
// magenta and violet sequins with gold trim, black satin gloves and hair.
#include <cmath>

#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"
#include "datagen/pictures/surfaces.h"

namespace {

// S is the period handed to the noise and the divisor that turns a row into a gradient position
// from 0 to 1. The shapes below use literal pixel coordinates on 256 × 256 images, so changing S
// alone would not rescale the pictures.
constexpr float S = 256.0f;

// The face seen from the front, filling the square: centre line at x = 128,
// eyes at y ≈ 108, mouth at y ≈ 182, hairline along the top.
Image face()
{
    Noise n(501);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        // Both run from -1 to 1 with 0 at the picture's centre, so taking std::fabs(u) below
        // treats the two halves of the face alike.
        float u = (x - 128) / 128, v = (y - 128) / 128;
        // Skin, shaded towards the sides and under the cheekbones.
        float side = smoothstep(0.45f, 1.0f, std::fabs(u));
        // One Gaussian makes both cheeks: it peaks where |u| = 0.55 and v = 0.12, which is about x
        // = 58 and x = 198 at y = 143.
        float cheek = std::exp(-((std::fabs(u) - 0.55f) * (std::fabs(u) - 0.55f) * 30 + (v - 0.12f) * (v - 0.12f) * 20));
        Colour c = mix(look::skin, look::skin_shadow, 0.75f * side);
        c = mix(c, hex(0xE88A9A), 0.35f * cheek);   // blush
        // The same value goes into all three channels, so the grain changes brightness rather than
        // tint.
        float grain = 0.02f * n.fbm(x, y, S, 16, 2);
        return c + Colour{grain, grain, grain};
    });
    // Nose: soft shadows down both sides of the bridge, light down the
    // middle, small nostrils.
    Mask m(256, 256);
    mask_line(m, 119, 114, 116, 148, 4, 5);
    mask_line(m, 137, 114, 140, 148, 4, 5);
    mask_blur(m, 2);
    paint(img, m, look::skin_shadow, Blend::Normal, 0.35f);
    // Start again from an empty mask; otherwise the bridge shadows would be painted a second time
    // in the highlight colour.
    m = Mask(256, 256);
    mask_ellipse(m, 128, 138, 6, 18, 6);
    paint(img, m, hex(0xF2C2A6), Blend::Normal, 0.35f);
    m = Mask(256, 256);
    mask_ellipse(m, 121, 155, 4.5f, 2.5f, 2);
    mask_ellipse(m, 135, 155, 4.5f, 2.5f, 2);
    mask_blur(m, 1);
    paint(img, m, hex(0x6A3A30), Blend::Normal, 0.6f);

    for (int side = -1; side <= 1; side += 2) {
        // s mirrors the eye: ex is 82, then 174, and an offset of -s points to the nose while +s
        // points to the temple. The layers go on back to front, so their order decides what stays
        // visible.
        float s = static_cast<float>(side);
        float ex = 128 + s * 46, ey = 108;
        // Eyeshadow: magenta fading to violet, swept outwards.
        Mask shadow(256, 256);
        Path lid;
        lid.move_to(ex - s * 30, ey + 2)
            .cubic_to(ex - s * 24, ey - 24, ex + s * 20, ey - 30, ex + s * 40, ey - 14)
            .cubic_to(ex + s * 30, ey - 4, ex + s * 10, ey - 2, ex - s * 30, ey + 2)
            .close();
        mask_path(shadow, lid);
        mask_blur(shadow, 4);
        // The blend spans 40 pixels around the eye's centre. For ex = 174 it is 0 up to x = 154,
        // 0.5 at 174 and 1 from 194; the factor s turns it round for the other eye.
        paint(img, shadow, [&](int px, int) { return mix(look::magenta, look::violet, clamp01(s * (px - ex) / 40 + 0.5f)); },
              Blend::Normal, 0.85f);
        // Gold shimmer on the lid.
        Mask shimmer(256, 256);
        mask_ellipse(shimmer, ex - s * 2, ey - 10, 16, 6, 5);
        paint(img, shimmer, look::pale_gold, Blend::Normal, 0.45f);
        // The eye: white, iris, pupil, and a winged liner.
        Mask eye(256, 256);
        Path almond;
        almond.move_to(ex - s * 24, ey + 2).quad_to(ex, ey - 16, ex + s * 24, ey - 2).quad_to(ex, ey + 12, ex - s * 24, ey + 2).close();
        mask_path(eye, almond);
        paint(img, eye, hex(0xF4EEF0));
        Mask iris(256, 256);
        mask_circle(iris, ex, ey - 1, 9);
        // Subtracting the almond's inverse clips the iris to the eye opening. At its middle the
        // opening reaches from about ey - 8 to ey + 6, but the iris from ey - 10 to ey + 8, so
        // unclipped it would spill over both lids.
        mask_subtract(iris, [&] {
            Mask outside(256, 256, 1);
            Mask inside(256, 256);
            mask_path(inside, almond);
            for (size_t i = 0; i < outside.cover.size(); ++i)
                outside.cover[i] = 1 - inside.cover[i];
            return outside;
        }());
        paint(img, iris, [&](int px, int py) {
            // Measured from the iris centre at ey - 1 and divided by its radius, this is 0 in the
            // middle and 1 at the rim. It has to change together with the circle above.
            float d = std::sqrt((px - ex) * (px - ex) + (py - ey + 1) * (py - ey + 1)) / 9;
            return mix(hex(0x3F6FC0), hex(0x101830), d);
        });
        Mask pupil(256, 256);
        mask_circle(pupil, ex, ey - 1, 4);
        paint(img, pupil, hex(0x05060A));
        Mask glint(256, 256);
        // This offset is not multiplied by s, so both eyes catch the light on the same side, as
        // from a single lamp.
        mask_circle(glint, ex + 3, ey - 4, 1.8f);
        paint(img, glint, look::white);
        Mask liner(256, 256);
        Path upper;
        // Follows the almond's upper edge one pixel further out, then runs on past the outer
        // corner as the wing. The path stays open so that no line leads from the wing back to the
        // inner corner.
        upper.move_to(ex - s * 25, ey + 2).quad_to(ex, ey - 17, ex + s * 25, ey - 3).line_to(ex + s * 40, ey - 12);
        mask_stroke(liner, upper, 3.2f);
        Path lower;
        lower.move_to(ex - s * 18, ey + 7).quad_to(ex, ey + 12, ex + s * 22, ey + 1);
        mask_stroke(liner, lower, 1.2f);
        paint(img, liner, hex(0x0B0710));
        // Brow: a tapered arch, fullest near the nose.
        Mask brow(256, 256);
        Path arch;
        // The outline goes out along the upper curve and back along the lower one. They share the
        // point at the temple, which gives the taper, and stand 5 pixels apart at the nose end.
        arch.move_to(ex - s * 26, ey - 24)
            .quad_to(ex + s * 2, ey - 46, ex + s * 34, ey - 30)
            .quad_to(ex + s * 2, ey - 40, ex - s * 25, ey - 19)
            .close();
        mask_path(brow, arch);
        paint(img, brow, hex(0x2A1A1E), Blend::Normal, 0.85f);
    }
    // Lips: magenta with a gloss.
    Mask lips(256, 256);
    Path mouth;
    mouth.move_to(100, 182)
        .cubic_to(110, 170, 122, 170, 128, 175)
        .cubic_to(134, 170, 146, 170, 156, 182)
        .cubic_to(146, 198, 110, 198, 100, 182)
        .close();
    mask_path(lips, mouth);
    // The shading starts at row 172, near the peaks of the upper lip, and would be complete at
    // 196, just below the lower lip's lowest point at 194.
    paint(img, lips, [](int, int py) { return mix(hex(0xC4125E), hex(0x7A0838), clamp01((py - 172) / 24.0f)); });
    Mask line(256, 256);
    Path parting;
    parting.move_to(101, 182).quad_to(128, 186, 155, 182);
    mask_stroke(line, parting, 1.6f);
    paint(img, line, hex(0x4A0424));
    Mask gloss(256, 256);
    mask_ellipse(gloss, 132, 188, 8, 2, 2);
    mask_blur(gloss, 1.5f);
    paint(img, gloss, look::rose, Blend::Normal, 0.45f);
    // Hairline: dark hair sweeping across the top.
    Mask hair(256, 256);
    Path fringe;
    fringe.move_to(0, 0).line_to(256, 0).line_to(256, 40).cubic_to(200, 30, 150, 10, 128, 22).cubic_to(90, 14, 40, 34, 0, 52).close();
    mask_path(hair, fringe);
    mask_blur(hair, 1.5f);
    paint(img, hair, [&](int px, int py) {
        // The sine repeats about every 18 pixels across, and the py term slants the strands.
        float streak = 0.5f + 0.5f * std::sin(px * 0.35f + py * 0.12f);
        return mix(hex(0x07060C), hex(0x2A2440), 0.35f * streak);
    });
    return img;
}

// Sequin colours: magenta at the top to violet below, a little blue.
Colour sequin_colour(float x, float y)
{
    (void)x;
    float t = y / S;
    return mix(mix(look::pink, look::magenta, 0.5f), look::violet, t);
}

// Paints a full-width metal band between two rows, then a thin dark line just under it. y1 must be
// greater than y0, because the height is a divisor. For a band ending at 256 the dark line lies
// outside the picture.
void gold_band(Image& img, float y0, float y1)
{
    Mask band(256, 256);
    mask_rect(band, 0, y0, 256, y1);
    Gradient metal({{0.0f, look::deep_gold}, {0.35f, look::pale_gold}, {0.6f, look::gold}, {1.0f, look::deep_gold}});
    // Adding 0.5 samples the middle of the row: for a band from 0 to 10, row 0 gives 0.05 and row
    // 9 gives 0.95.
    paint(img, band, [&](int, int py) { return metal.at((static_cast<float>(py) + 0.5f - y0) / (y1 - y0)); });
    Mask edge(256, 256);
    mask_rect(edge, 0, y1, 256, y1 + 1.5f);
    paint(img, edge, hex(0x2A1608), Blend::Normal, 0.8f);
}

// Jewels: gold-set stones along a path of points.
void jewel(Image& img, float x, float y, float r, Colour stone)
{
    // The setting is 2 pixels larger than the stone and painted first, so a gold rim remains
    // around it.
    Mask setting(256, 256);
    mask_circle(setting, x, y, r + 2);
    paint(img, setting, look::gold);
    Mask gem(256, 256);
    mask_circle(gem, x, y, r);
    paint(img, gem, [&](int px, int py) {
        float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y)) / r;
        return mix(stone + look::white * 0.3f, stone * 0.5f, d);
    });
    Mask spark(256, 256);
    // The lower limit keeps the spark visible on small stones: r = 2 would give 0.6 and is raised
    // to 1, while r = 8 gives 2.4.
    mask_circle(spark, x - r * 0.35f, y - r * 0.35f, std::max(1.0f, r * 0.3f));
    paint(img, spark, look::white, Blend::Normal, 0.9f);
}

Image chest_front()
{
    Image img = sequins(8, 601, sequin_colour);
    // A gold V of trim down to the centre, set with stones.
    Mask v(256, 256);
    Path vee;
    vee.move_to(20, 0).line_to(128, 200).line_to(236, 0);
    mask_stroke(v, vee, 7);
    paint(img, v, look::gold);
    // A narrower stroke along the same path leaves the darker gold showing on both sides as an
    // edge.
    Mask v_inner(256, 256);
    mask_stroke(v_inner, vee, 2.5f);
    paint(img, v_inner, look::pale_gold);
    for (int i = 1; i <= 6; ++i) {
        // Sevenths leave out both ends of the V, since the top lies under the gold band and the
        // tip gets the large stone. For i = 3 the pair sits at about x = 66 and x = 190, y = 86.
        float t = static_cast<float>(i) / 7.0f;
        jewel(img, 20 + 108 * t, 200 * t, 3.5f, look::electric);
        jewel(img, 236 - 108 * t, 200 * t, 3.5f, look::electric);
    }
    jewel(img, 128, 206, 8, look::magenta);
    // The bands come last so that they cover the ends of the V.
    gold_band(img, 0, 10);
    gold_band(img, 240, 256);
    return img;
}

Image chest_back()
{
    Image img = sequins(8, 602, sequin_colour);
    // A corset lacing down the middle: two gold-edged panels and cross laces.
    Mask gap(256, 256);
    mask_rect(gap, 116, 0, 140, 256);
    paint(img, gap, hex(0x0B0814));
    Mask edges(256, 256);
    mask_rect(edges, 112, 0, 116, 256);
    mask_rect(edges, 140, 0, 144, 256);
    paint(img, edges, look::gold);
    Mask laces(256, 256);
    for (int i = 0; i < 9; ++i) {
        // Each cross is 22 pixels high and starts 28 below the one before. The last runs from 238
        // to 260, and the lower gold band hides its end.
        float y = 14.0f + 28.0f * static_cast<float>(i);
        mask_line(laces, 114, y, 142, y + 22, 2.5f);
        mask_line(laces, 142, y, 114, y + 22, 2.5f);
    }
    paint(img, laces, look::pale_gold);
    for (int i = 0; i < 10; ++i) {
        float y = 14.0f + 28.0f * static_cast<float>(i) - 3;
        jewel(img, 114, y, 2, look::deep_gold);
        jewel(img, 142, y, 2, look::deep_gold);
    }
    gold_band(img, 0, 10);
    gold_band(img, 240, 256);
    return img;
}

Image hip(bool front)
{
    // Front and back share the fabric, belt and fringe; separate seeds keep their sequins from
    // using the same random sequence.
    Image img = sequins(8, front ? 603 : 604, [](float x, float y) {
        float t = y / S;
        return mix(look::violet, look::navy, t) + look::magenta * (0.2f * (1 - t)) * (0.5f + 0.5f * std::sin(x / 20));
    });
    gold_band(img, 0, 22);
    // Fringe of fine gold chains hanging from the belt in swags, each ending
    // in a bead.
    Mask chains(256, 256), beads(256, 256);
    for (int i = 0; i < 32; ++i) {
        float x = 4.0f + 8.0f * static_cast<float>(i);
        // The absolute sine repeats every 8 chains, making four swags: chain 0 is 40 long, chain 4
        // is 76 and chain 8 is 40 again.
        float len = 40.0f + 36.0f * std::fabs(std::sin(6.2831853f * static_cast<float>(i) / 16.0f));
        mask_line(chains, x, 22, x, 22 + len, 1.3f);
        mask_circle(beads, x, 24 + len, 2.4f);
    }
    paint(img, chains, look::gold, Blend::Normal, 0.85f);
    paint(img, beads, [](int, int) { return look::pale_gold; });
    if (front) {
        // A buckle: a gold frame round a magenta stone.
        Mask buckle(256, 256);
        // The buckle reaches 8 pixels below the belt, so it must be painted after the chains to
        // cover their tops.
        mask_rounded_rect(buckle, 106, 0, 150, 30, 6);
        paint(img, buckle, look::gold);
        Mask hole(256, 256);
        mask_rounded_rect(hole, 112, 5, 144, 25, 4);
        paint(img, hole, hex(0x1A0A20));
        jewel(img, 128, 15, 7, look::magenta);
    } else {
        // A bow at the back.
        Mask bow(256, 256);
        Path wings;
        // The two loops mirror each other about x = 128 and both start and end at the knot, which
        // the jewel covers afterwards.
        wings.move_to(128, 12).cubic_to(110, -4, 96, 4, 98, 14).cubic_to(96, 24, 110, 30, 128, 12).close();
        wings.move_to(128, 12).cubic_to(146, -4, 160, 4, 158, 14).cubic_to(160, 24, 146, 30, 128, 12).close();
        mask_path(bow, wings);
        mask_line(bow, 124, 14, 116, 44, 5);
        mask_line(bow, 132, 14, 140, 44, 5);
        paint(img, bow, [](int, int py) { return mix(look::pink, look::magenta, py / 44.0f); });
        jewel(img, 128, 12, 4, look::pale_gold);
    }
    return img;
}

bool make_dancer_textures(const GeneratorContext& context)
{
    // After a failed save, the short-circuiting && skips the remaining pictures, which are then
    // not even generated.
    bool ok = save_picture(context, "textures\\face.jpg", face());
    ok = ok && save_picture(context, "textures\\black.jpg", satin(hex(0x040409), hex(0x3A3C5C), 701));
    ok = ok && save_picture(context, "textures\\skin.jpg", [] {
        Noise n(702);
        Image img(256, 256);
        fill(img, [&](float x, float y) {
            // m works twice: a positive value moves the blend towards the lighter skin tone and
            // also raises the brightness.
            float m = 0.04f * n.fbm(x, y, S, 4, 4);
            return mix(look::skin, hex(0xE8B49A), 0.5f + 2 * m) * (1.0f + m);
        });
        return img;
    }());
    ok = ok && save_picture(context, "textures\\armglove.jpg", satin(hex(0x0A0414), hex(0x9A3A8A), 703));
    ok = ok && save_picture(context, "textures\\chestfnt.jpg", chest_front());
    ok = ok && save_picture(context, "textures\\chestbck.jpg", chest_back());
    ok = ok && save_picture(context, "textures\\hipfront.jpg", hip(true));
    ok = ok && save_picture(context, "textures\\hipback.jpg", hip(false));
    return ok;
}

// The function is private to this file and reaches the rest of the program through this object
// alone, so the constant must stay although nothing here reads it.
const Step dancer_step("dancer-textures", 303, false, make_dancer_textures);

} // namespace
