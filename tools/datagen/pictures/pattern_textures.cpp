// The seamless patterns: liquid, marble and plasma layers that the 2D parts
// bend through their tables and multiply together, the metaball textures,
// the chrome environment map, the cube room's panels and the flower sprite.
#include <cmath>

#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"

namespace {

constexpr float TWO_PI = 6.2831853f;
constexpr float S = 256.0f;   // texture side

// A periodic wave along the integer direction (a, b): tiles on 256 × 256.
float wave(float x, float y, int a, int b, float phase = 0)
{
    return std::sin(TWO_PI * (static_cast<float>(a) * x + static_cast<float>(b) * y) / S + phase);
}

// Liquid marble: veins of a sine through doubly warped noise. The warps are
// periodic offsets of periodic noise, so the result still tiles.
Image vyn1()
{
    Noise n(101);
    Gradient ramp({{0.0f, look::midnight},
                   {0.25f, look::royal},
                   {0.45f, look::violet},
                   {0.62f, look::magenta},
                   {0.8f, look::pink},
                   {0.92f, look::pale_gold},
                   {1.0f, look::white}});
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float qx = n.fbm(x, y, S, 3, 4), qy = n.fbm(x + 71, y + 37, S, 3, 4);
        float wx = x + 60 * qx, wy = y + 60 * qy;
        float f = n.fbm(wx, wy, S, 4, 5);
        float veins = 0.5f + 0.5f * std::sin(TWO_PI * 2 * (x + y) / S + 7.0f * f + 3.0f * qx);
        float t = clamp01(0.15f + 0.75f * std::pow(veins, 1.6f) + 0.25f * f);
        return ramp.at(t);
    });
    return img;
}

// Glossy blobs, the partner that vyn1 is multiplied by: a metaball field of
// drops (distances taken round the tile so that it repeats), mostly bright
// so that the product keeps the colours of the layer below.
Image blobtxt1()
{
    Random random(202);
    struct Drop {
        float x, y, r;
    };
    std::vector<Drop> drops;
    for (int i = 0; i < 18; ++i)
        drops.push_back({static_cast<float>(random.range(0, S)), static_cast<float>(random.range(0, S)),
                         static_cast<float>(random.range(14, 30))});
    // Each drop's pull falls to nothing at 1.7 times its radius; where
    // drops meet their pulls add and they merge.
    auto field = [&](float x, float y) {
        float f = 0;
        for (const Drop& d : drops) {
            float dx = std::remainder(x - d.x, S), dy = std::remainder(y - d.y, S);
            float q = 1.0f - (dx * dx + dy * dy) / (2.89f * d.r * d.r);
            if (q > 0)
                f += 2.2f * q * q;
        }
        return f;
    };
    Noise n(203);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float f = field(x, y);
        // The field's slope gives a normal for a highlight from the top left.
        float gx = field(x + 1, y) - field(x - 1, y), gy = field(x, y + 1) - field(x, y - 1);
        float inside = smoothstep(0.9f, 1.1f, f);
        float light = clamp01(0.5f - 0.5f * (gx + gy) / (std::fabs(gx) + std::fabs(gy) + 0.05f) * smoothstep(0.0f, 0.15f, std::fabs(gx) + std::fabs(gy)));
        Colour ground = mix(hex(0x9AA6D8), hex(0xC8B8E8), 0.5f + 0.5f * n.fbm(x, y, S, 3, 3));
        Colour drop = mix(look::pink, look::rose, clamp01((f - 1.0f) * 0.5f));
        drop = drop * (0.75f + 0.35f * light) + look::white * (0.5f * std::pow(light, 6.0f) * inside);
        Colour rim = look::white * (0.35f * std::exp(-std::pow((f - 1.0f) / 0.12f, 2.0f)));
        return mix(ground, drop, inside) + rim;
    });
    return img;
}

// Plasma from a few periodic sine waves through a ramp.
Image plasma(const Gradient& ramp, int seed, float contrast)
{
    Noise n(static_cast<uint32_t>(seed));
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float v = wave(x, y, 1, 0) + wave(x, y, 0, 2, 1.3f) + wave(x, y, 1, 1, 0.4f) + wave(x, y, 2, -1, 2.1f) +
                  1.6f * n.fbm(x, y, S, 2, 3);
        float t = 0.5f + 0.5f * std::sin(v * contrast);
        return ramp.at(t);
    });
    return img;
}

// Marble: a fine vein pattern through noise, for the metaballs.
Image marble(const Gradient& ramp, int seed, int stripes)
{
    Noise n(static_cast<uint32_t>(seed));
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float turbulence = 0;
        float amplitude = 1, total = 0;
        for (int o = 0, cells = 3; o < 4; ++o, cells *= 2, amplitude *= 0.45f) {
            turbulence += amplitude * std::fabs(n.perlin(x * static_cast<float>(cells) / S, y * static_cast<float>(cells) / S, cells));
            total += amplitude;
        }
        turbulence /= total;
        float t = 0.5f + 0.5f * std::sin(TWO_PI * static_cast<float>(stripes) * (x + y) / S + 9.0f * turbulence);
        return ramp.at(std::pow(t, 0.7f));
    });
    return img;
}

// Liquid metal: noise warped through itself, pooled into bright rivulets.
Image liquid(const Gradient& ramp, int seed)
{
    Noise n(static_cast<uint32_t>(seed));
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float qx = n.fbm(x, y, S, 2, 3), qy = n.fbm(x + 40, y + 90, S, 2, 3);
        float f = n.fbm(x + 90 * qx, y + 90 * qy, S, 3, 4);
        float t = 0.5f + 0.5f * std::sin(5.0f * f + 2.0f * qx);
        return ramp.at(t);
    });
    return img;
}

// Chrome: a sky over a bright horizon over a warm floor, with the glints of
// windows, all bent by noise. Periodic in both directions so that the
// tunnels that pour it through their tables show no seam.
Image cmap1()
{
    Noise n(303);
    Gradient ramp({{0.0f, hex(0x060914)},
                   {0.22f, hex(0x1B2B5E)},
                   {0.38f, hex(0x6C86C8)},
                   {0.48f, hex(0xDDE8FF)},
                   {0.5f, look::white},
                   {0.52f, hex(0xF6DDA8)},
                   {0.62f, hex(0x9A6A34)},
                   {0.78f, hex(0x3A2438)},
                   {1.0f, hex(0x060914)}});
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float bend = 0.07f * n.fbm(x, y, S, 2, 3) + 0.035f * wave(x, y, 2, 0);
        float t = y / S + bend;
        t -= std::floor(t);
        Colour c = ramp.at(t);
        // Soft light panels reflected in the sky half, and again, dimmer
        // and upside down, in the floor.
        float glint = 0;
        for (int k = 0; k < 3; ++k) {
            float cx = 40.0f + 85.0f * static_cast<float>(k) + 16 * n.hash(k, 0);
            float half = 8.0f + 10.0f * n.hash(k, 2);
            float dx = std::fabs(std::remainder(x - cx, S));
            float bar = smoothstep(half + 8, half - 4, dx);
            float top = 0.18f + 0.08f * n.hash(k, 1);
            float sky = smoothstep(top, top + 0.08f, t) * (1 - smoothstep(0.38f, 0.46f, t));
            float floor = smoothstep(0.54f, 0.58f, t) * (1 - smoothstep(0.58f, 0.7f, t)) * 0.3f;
            glint += bar * (sky + floor);
        }
        return mix(c, Colour{0.85f, 0.9f, 1.0f}, clamp01(0.6f * glint));
    });
    return img;
}

// The cube room's panels: dark blue glass in a gold frame, a glowing magenta
// grid and soft light pooling in the middle.
Image cubetxt3()
{
    Noise n(404);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float u = x / S, v = y / S;
        float glow = std::exp(-((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 6.0f);
        Colour c = mix(look::midnight, look::royal, 0.55f * glow) + look::violet * (0.15f * glow);
        c = c + look::electric * (0.06f * n.fbm(x, y, S, 8, 3));
        // Fine grid, brighter where the centre glows.
        float gx = std::fabs(std::remainder(x, 32.0f)), gy = std::fabs(std::remainder(y, 32.0f));
        float line = std::max(std::exp(-gx * gx / 1.2f), std::exp(-gy * gy / 1.2f));
        c = c + look::magenta * (line * (0.25f + 0.5f * glow));
        // Gold frame along the edges (half on each side of the seam).
        float edge = std::min(std::min(x, S - x), std::min(y, S - y));
        float frame = 1 - smoothstep(5.0f, 7.0f, edge);
        float bevel = std::exp(-std::pow((edge - 3.0f) / 1.5f, 2.0f));
        c = mix(c, look::deep_gold * 0.8f + look::gold * (0.6f * bevel), frame);
        float inner = std::exp(-std::pow((edge - 9.0f) / 1.2f, 2.0f));
        return c + look::pale_gold * (0.3f * inner);
    });
    return img;
}

// The flower sprite: six magenta petals round a gold heart, on black (it is
// added onto the frame, so black is invisible).
Image flower1()
{
    const int ss = 4, w = 64 * ss;
    Image big(w, w);
    float c = 0.5f * static_cast<float>(w);
    fill(big, [&](float x, float y) {
        float dx = (x - c) / c, dy = (y - c) / c;
        float r = std::sqrt(dx * dx + dy * dy);
        float a = std::atan2(dy, dx);
        // Petal outline: r < 0.92·|cos(3a)|^0.6 gives six rounded petals.
        float petal_r = 0.3f + 0.62f * std::pow(std::fabs(std::cos(3 * a)), 0.7f);
        float inside = 1 - smoothstep(petal_r - 0.04f, petal_r, r);
        float shade = clamp01(r / petal_r);
        Colour petal = mix(look::rose, look::magenta, shade) * (1.0f - 0.35f * shade * shade);
        // A vein down the middle of each petal.
        float vein = std::exp(-std::pow(std::sin(3 * a) * r * 12.0f, 2.0f)) * smoothstep(0.2f, 0.5f, r);
        petal = petal + look::pink * (0.25f * vein);
        // Inner petals, lighter and turned by 30 degrees.
        float inner_r = 0.18f + 0.3f * std::pow(std::fabs(std::cos(3 * a + 1.5708f)), 0.8f);
        float inner = 1 - smoothstep(inner_r - 0.04f, inner_r, r);
        petal = mix(petal, mix(look::white, look::rose, clamp01(r / inner_r)), inner * 0.8f);
        Colour col = petal * inside;
        // Gold heart with dots.
        float heart = 1 - smoothstep(0.13f, 0.17f, r);
        Colour gold = mix(look::pale_gold, look::gold, r / 0.17f);
        float dots = std::pow(clamp01(std::cos(a * 10) * std::cos(r * 60)), 8.0f) * 0.4f;
        col = mix(col, gold + look::white * dots, heart);
        return col;
    });
    return resize(big, 64, 64);
}

bool make_pattern_textures(const GeneratorContext& context)
{
    Gradient meta1_ramp({{0.0f, look::navy}, {0.35f, look::violet}, {0.6f, look::magenta}, {0.85f, look::pink},
                         {1.0f, look::rose}});
    Gradient meta2_ramp({{0.0f, look::deep_gold * 0.6f}, {0.4f, look::deep_gold}, {0.7f, look::gold},
                         {0.9f, look::pale_gold}, {1.0f, look::white}});
    Gradient meta3_ramp({{0.0f, look::navy}, {0.5f, look::royal}, {0.8f, look::electric}, {1.0f, look::ice}});
    Gradient meta4_ramp({{0.0f, look::plum}, {0.35f, look::magenta}, {0.65f, look::gold}, {1.0f, look::pale_gold}});
    bool ok = save_picture(context, "textures\\vyn1.jpg", vyn1());
    ok = ok && save_picture(context, "textures\\blobtxt1.jpg", blobtxt1());
    ok = ok && save_picture(context, "textures\\meta1.jpg", plasma(meta1_ramp, 11, 1.4f));
    ok = ok && save_picture(context, "textures\\meta2.jpg", plasma(meta2_ramp, 12, 1.1f));
    ok = ok && save_picture(context, "textures\\meta3.jpg", marble(meta3_ramp, 13, 2));
    ok = ok && save_picture(context, "textures\\meta4.jpg", liquid(meta4_ramp, 14));
    ok = ok && save_picture(context, "textures\\cmap1.jpg", cmap1());
    ok = ok && save_picture(context, "textures\\cubetxt3.jpg", cubetxt3());
    ok = ok && save_picture(context, "textures\\flower1.pcx", flower1());
    return ok;
}

const Step pattern_step("pattern-textures", 302, false, make_pattern_textures);

} // namespace
