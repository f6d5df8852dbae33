// The catwalk's textures: the runway's sides with their row of bulbs, a
// black marble floor with gold joints, brushed gold, brass poles, velvet
// rope and the microphone's grille.
#include <cmath>

#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"
#include "datagen/pictures/surfaces.h"

namespace {

constexpr float S = 256.0f;

// The runway's side: lacquered midnight panels between gold rails, with a
// row of warm bulbs; repeats along the runway (x).
Image cat_side()
{
    Noise n(801);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float v = y / S;
        Colour c = mix(hex(0x141A3A), hex(0x05060E), v);
        // A soft reflection band in the lacquer.
        c = c + look::electric * (0.08f * std::exp(-std::pow((v - 0.3f) / 0.08f, 2.0f)));
        // Panel joints every 64 pixels.
        float joint = std::exp(-std::pow(std::remainder(x, 64.0f) / 1.0f, 2.0f));
        c = c * (1.0f - 0.6f * joint);
        return c + Colour{1, 1, 1} * (0.01f * n.fbm(x, y, S, 16, 2));
    });
    Mask rails(256, 256);
    mask_rect(rails, 0, 0, 256, 14);
    mask_rect(rails, 0, 240, 256, 246);
    Gradient metal({{0.0f, look::deep_gold}, {0.4f, look::pale_gold}, {0.7f, look::gold}, {1.0f, look::deep_gold}});
    paint(img, rails, [&](int, int py) {
        float t = py < 100 ? (static_cast<float>(py) + 0.5f) / 14.0f : (static_cast<float>(py) - 239.5f) / 6.0f;
        return metal.at(t);
    });
    for (int i = 0; i < 8; ++i)
        bulb(img, 16.0f + 32.0f * static_cast<float>(i), 40, 3.2f, look::gold);
    return img;
}

// Black marble tiles with gold joints, four to the texture.
Image cat_floor()
{
    Image img = marble_stone(hex(0x0C0E18), hex(0x5A6078), 802, 0.6f);
    Mask joints(256, 256);
    for (int k = 0; k <= 2; ++k) {
        float p = 128.0f * static_cast<float>(k);
        mask_rect(joints, p - 1.0f, 0, p + 1.0f, 256);
        mask_rect(joints, 0, p - 1.0f, 256, p + 1.0f);
    }
    paint(img, joints, look::gold, Blend::Normal, 0.85f);
    // A faint sheen across each tile.
    Image sheen(256, 256);
    fill(sheen, [](float x, float y) {
        float t = std::fmod(x + y, 128.0f) / 128.0f;
        float s = std::exp(-std::pow((t - 0.5f) / 0.18f, 2.0f)) * 0.06f;
        return Colour{s, s, s * 1.3f};
    });
    composite(img, sheen, 0, 0, Blend::Add);
    return img;
}

// Brass stanchions: bright and dark bands round the pole (x), so a
// cylinder mapped once round looks turned and polished.
Image pole()
{
    Noise n(803);
    Gradient bands({{0.0f, hex(0x4A2C0C)}, {0.12f, look::gold}, {0.2f, look::white}, {0.28f, look::pale_gold},
                    {0.45f, look::deep_gold}, {0.6f, hex(0x3A2008)}, {0.75f, look::gold}, {0.82f, look::pale_gold},
                    {0.9f, look::deep_gold}, {1.0f, hex(0x4A2C0C)}});
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float t = x / S + 0.01f * n.fbm(x, y, S, 2, 8, 2, 0.5f);
        t -= std::floor(t);
        float ring = 0.96f + 0.04f * std::sin(6.2831853f * 8 * y / S);
        return bands.at(t) * ring;
    });
    return img;
}

// Velvet rope: four twisted strands a tile, rounded, with dark grooves
// between them and a fine pile along each strand.
Image rope()
{
    Noise n(804);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float phase = 4.0f * (x + y) / S;
        float t = phase - std::floor(phase);
        float ridge = std::pow(std::sin(3.14159265f * t), 0.6f);
        float shine = std::exp(-std::pow((t - 0.32f) / 0.09f, 2.0f));
        float pile = 0.5f + 0.5f * std::sin(6.2831853f * 48.0f * (x + y) / S + 3.0f * n.fbm(x, y, S, 8, 2));
        float fuzz = 0.1f * n.fbm(x, y, S, 32, 2);
        Colour velvet = mix(hex(0x1A0210), hex(0xB01466), ridge) * (0.9f + 0.1f * pile + fuzz);
        return velvet + look::pink * (0.45f * shine * ridge);
    });
    return img;
}

// The microphone: a dark steel grille of round holes (repeats).
Image mik()
{
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float gx = std::remainder(x, 8.0f), gy = std::remainder(y + ((static_cast<int>(std::floor(x / 8.0f + 0.5f)) & 1) ? 4.0f : 0.0f), 8.0f);
        float hole = smoothstep(2.8f, 2.0f, std::sqrt(gx * gx + gy * gy));
        float shine = 0.5f + 0.5f * std::cos(6.2831853f * x / S);
        Colour steel = mix(hex(0x2A2E3A), hex(0xB8C0D8), 0.7f * shine * shine);
        return mix(steel, hex(0x050508), hole);
    });
    return img;
}

bool make_catwalk_textures(const GeneratorContext& context)
{
    Gradient gold({{0.0f, look::deep_gold}, {0.45f, look::gold}, {0.8f, look::pale_gold}, {1.0f, look::white}});
    bool ok = save_picture(context, "textures\\cat_side.jpg", cat_side());
    ok = ok && save_picture(context, "textures\\gold.tga", brushed(gold, 805));
    ok = ok && save_picture(context, "textures\\pole.tga", pole());
    ok = ok && save_picture(context, "textures\\rope.jpg", rope());
    ok = ok && save_picture(context, "textures\\cat_flr.jpg", cat_floor());
    ok = ok && save_picture(context, "textures\\mik.jpg", mik());
    return ok;
}

const Step catwalk_step("catwalk-textures", 304, false, make_catwalk_textures);

} // namespace
