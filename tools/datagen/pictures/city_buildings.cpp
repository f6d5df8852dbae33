// The city's buildings and street: facades of lit and dark windows, rusted
// and shuttered walls, the wet road, the cars and a drinks machine. The
// facades and the road repeat, as the street's boxes tile them.
#include <cmath>

#include "datagen/formats/font.h"
#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"
#include "datagen/pictures/surfaces.h"

namespace {

constexpr float S = 256.0f;

enum class Wall { Concrete, Brick, Glass };

struct Facade {
    Wall wall;
    Colour wall_colour;
    int columns, rows;          // windows in the tile; each divides 256
    float window_w, window_h;   // of the cell
    float lit;                  // share of lit windows
    Colour warm, cool;          // the two kinds of lit rooms
    uint32_t seed;
};

Colour wall_at(const Facade& f, const Noise& n, float x, float y)
{
    float grime = n.fbm(x, y, S, 4, 4);
    switch (f.wall) {
    case Wall::Brick: {
        int course = static_cast<int>(y / 8.0f);
        float bx = std::fmod(x + ((course & 1) ? 8.0f : 0.0f), 16.0f), by = std::fmod(y, 8.0f);
        float mortar = (bx < 1.2f || by < 1.2f) ? 1.0f : 0.0f;
        float tone = n.hash(static_cast<int>((x + ((course & 1) ? 8.0f : 0.0f)) / 16.0f) % 16, course % 32, 9);
        Colour brick = f.wall_colour * (0.8f + 0.35f * tone + 0.2f * grime);
        return mix(brick, f.wall_colour * 0.35f, mortar);
    }
    case Wall::Glass: {
        // Curtain wall: blue glass reflecting the sky, thin mullions.
        float reflect = 0.5f + 0.5f * n.fbm(x, y, S, 2, 3);
        return mix(f.wall_colour * 0.6f, f.wall_colour * 1.4f, reflect);
    }
    case Wall::Concrete:
    default: {
        float streak = n.fbm(x, y, S, 16, 1, 3, 0.5f);   // rain streaks down the wall
        return f.wall_colour * (0.85f + 0.2f * grime + 0.1f * streak);
    }
    }
}

Image facade(const Facade& f)
{
    Noise n(f.seed);
    const float cw = S / static_cast<float>(f.columns), ch = S / static_cast<float>(f.rows);
    const float ww = cw * f.window_w, wh = ch * f.window_h;
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        int col = static_cast<int>(x / cw), row = static_cast<int>(y / ch);
        float lx = std::fmod(x, cw) - 0.5f * cw, ly = std::fmod(y, ch) - 0.5f * ch;
        Colour wall = wall_at(f, n, x, y);
        // Ledge under every floor.
        float ledge_y = std::fmod(y, ch);
        if (ledge_y > ch - 2.0f)
            wall = wall * 1.35f;
        else if (ledge_y < 1.5f)
            wall = wall * 0.6f;
        float inside_x = 0.5f * ww - std::fabs(lx), inside_y = 0.5f * wh - std::fabs(ly);
        if (inside_x <= 0 || inside_y <= 0)
            return wall;
        float frame = std::min(inside_x, inside_y) < 1.2f ? 1.0f : 0.0f;
        float on = n.hash(col, row);
        float kind = n.hash(col, row, 1);
        float u = (lx + 0.5f * ww) / ww, v = (ly + 0.5f * wh) / wh;
        Colour glass;
        if (on < f.lit) {
            Colour room = mix(f.warm, f.cool, kind > 0.7f ? 1.0f : 0.0f) * (0.7f + 0.4f * n.hash(col, row, 2));
            // A ceiling light makes the top brighter; some windows have blinds,
            // some a curtain drawn to one side.
            room = room * (1.1f - 0.45f * v);
            float style = n.hash(col, row, 3);
            if (style < 0.3f)
                room = room * (0.75f + 0.25f * std::cos(v * 6.2831853f * 0.5f * wh / 2.0f));
            else if (style < 0.55f)
                room = mix(room, room * 0.35f, smoothstep(0.55f, 0.65f, u));
            glass = room;
        } else {
            // Dark glass with the sky's faint reflection.
            glass = mix(hex(0x0A1028), hex(0x1C2A50), 0.6f * (1 - v) * (0.5f + 0.5f * u));
        }
        return frame > 0 ? wall * 0.5f : glass;
    });
    return img;
}

// Corrugated iron, rusted, in the blue light of the night.
Image rust(uint32_t seed, Colour paint_colour)
{
    Noise n(seed);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float ridge = 0.5f + 0.5f * std::cos(6.2831853f * x / 16.0f);
        float rust_amount = smoothstep(-0.1f, 0.5f, n.fbm(x, y, S, 4, 5) + 0.3f * n.fbm(x, y, S, 16, 1, 3, 0.5f));
        Colour rusted = mix(hex(0x3A1A0C), hex(0x8A4A22), 0.5f + 0.5f * n.fbm(x, y, S, 16, 3));
        Colour c = mix(paint_colour, rusted, rust_amount);
        c = c * (0.55f + 0.5f * ridge);
        // Night: a cold blue cast from above.
        return c * Colour{0.75f, 0.8f, 1.0f} + look::navy * 0.15f;
    });
    return img;
}

// A shop's roller shutter, pulled down for the night, lit by a lamp above.
Image shutter()
{
    Noise n(1101);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float slat = std::fmod(y, 8.0f);
        float profile = 0.6f + 0.4f * std::sin(3.14159265f * slat / 8.0f);
        float groove = slat < 1.0f ? 0.4f : 1.0f;
        float lamp = std::exp(-((x - 128) * (x - 128) / 9000.0f)) * 0.35f;
        float dirt = 0.15f * n.fbm(x, y, S, 8, 4);
        Colour c = mix(hex(0x3C4250), hex(0x8890A4), 0.4f + lamp) * (profile * groove * (1 + dirt));
        return c;
    });
    return img;
}

// The street: wet asphalt with a dashed centre line, edge lines and the
// smeared reflections of signs (repeats along y).
Image road()
{
    Noise n(1102);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float grain = n.fbm(x, y, S, 32, 3);
        Colour c = hex(0x181B26) * (0.85f + 0.3f * grain);
        // Puddles reflect the signs as soft streaks along the street.
        float wet = smoothstep(0.05f, 0.3f, n.fbm(x, y, S, 6, 1, 3, 0.5f));
        float streak_m = std::exp(-std::pow(std::remainder(x - 60, S) / 14.0f, 2.0f));
        float streak_b = std::exp(-std::pow(std::remainder(x - 190, S) / 18.0f, 2.0f));
        c = c + (look::magenta * streak_m + look::electric * streak_b + look::gold * 0.2f) * (0.35f * wet);
        // Centre dashes (two per tile) and edge lines.
        float dash = (std::fabs(x - 128) < 3.0f && std::fmod(y, 128.0f) < 72.0f) ? 1.0f : 0.0f;
        float edge = (std::fabs(x - 14) < 2.5f || std::fabs(x - 242) < 2.5f) ? 1.0f : 0.0f;
        float paint_wear = 0.7f + 0.3f * n.fbm(x, y, S, 16, 2);
        c = mix(c, hex(0xE8D8A0) * paint_wear, dash * 0.85f);
        c = mix(c, hex(0xD8DCE4) * paint_wear, edge * 0.8f);
        return c;
    });
    return img;
}

// A car's side: glossy paint, a band of dark windows with reflections, a
// chrome line, the wheels' arches, headlamp and tail lamp at the ends.
Image car(Colour paint_colour, uint32_t seed)
{
    Noise n(seed);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float v = y / S;
        Colour body = mix(paint_colour * 1.3f, paint_colour * 0.45f, v);
        float gloss = std::exp(-std::pow((v - 0.55f) / 0.04f, 2.0f)) * 0.6f;
        body = body + look::ice * gloss;
        // Reflected street lights sliding along the paint.
        body = body + look::gold * (0.15f * std::pow(clamp01(n.fbm(x, y, S, 3, 3) + 0.3f), 4.0f));
        return body;
    });
    // Windows.
    Mask windows(256, 256);
    Path glass;
    glass.move_to(40, 96).line_to(70, 42).line_to(180, 42).line_to(214, 96).close();
    mask_path(windows, glass);
    paint(img, windows, [](int px, int py) {
        float reflect = std::exp(-std::pow((px - py * 0.6f - 80) / 14.0f, 2.0f));
        return mix(hex(0x060A18), hex(0x2A3A6A), (96 - py) / 60.0f * 0.5f) + look::ice * (0.35f * reflect);
    });
    Mask pillar(256, 256);
    mask_rect(pillar, 122, 40, 128, 98);
    paint(img, pillar, hex(0x0A0A10));
    Mask chrome(256, 256);
    mask_rect(chrome, 10, 100, 246, 104);
    paint(img, chrome, look::ice);
    // Wheel arches.
    Mask arches(256, 256);
    mask_circle(arches, 62, 240, 38);
    mask_circle(arches, 196, 240, 38);
    paint(img, arches, hex(0x050507));
    Mask tyres(256, 256);
    mask_circle(tyres, 62, 246, 30);
    mask_circle(tyres, 196, 246, 30);
    paint(img, tyres, hex(0x15151A));
    Mask rims(256, 256);
    mask_ring(rims, 62, 246, 14, 5);
    mask_ring(rims, 196, 246, 14, 5);
    paint(img, rims, hex(0x9AA0B0));
    // Lamps: white at the front (left), red at the back (right).
    Mask head(256, 256), tail(256, 256);
    mask_rounded_rect(head, 2, 120, 22, 138, 4);
    mask_rounded_rect(tail, 236, 118, 254, 140, 4);
    neon(img, head, look::ice, 4);
    neon(img, tail, hex(0xFF2030), 4);
    return img;
}

// A drinks machine: a lit panel of cans, the buttons and the slot.
bool vending(Image* out)
{
    Image img(256, 256, hex(0x0C1A4A));
    Mask body(256, 256);
    mask_rounded_rect(body, 6, 4, 250, 252, 8);
    paint(img, body, [](int px, int) { return mix(hex(0x1E3CA0), hex(0x142A78), px / 256.0f); });
    Mask panel(256, 256);
    mask_rounded_rect(panel, 20, 40, 236, 180, 4);
    paint(img, panel, hex(0xE8F0FF));
    const Colour cans[] = {look::magenta, look::gold, look::electric, hex(0x30C080), look::pink, hex(0xF07020)};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 6; ++i) {
            float cx = 38.0f + 36.0f * static_cast<float>(i), cy = 70.0f + 40.0f * static_cast<float>(row);
            Mask can(256, 256);
            mask_rounded_rect(can, cx - 10, cy - 18, cx + 10, cy + 14, 3);
            Colour c = cans[(i + row * 2) % 6];
            paint(img, can, [&](int px, int) {
                float t = (px - cx) / 10.0f;
                return c * (0.7f + 0.3f * std::cos(t * 1.4f)) + look::white * (0.4f * std::exp(-(t + 0.4f) * (t + 0.4f) * 20));
            });
            Mask button(256, 256);
            mask_rounded_rect(button, cx - 7, cy + 18, cx + 7, cy + 24, 2);
            paint(img, button, hex(0x20FF80), Blend::Normal, 0.9f);
        }
    Mask text(256, 256);
    if (!mask_text(text, {Typeface::SansBold, 26, 2}, "FIZZORA", 128, 30, Align::Centre))
        return false;
    neon(img, text, look::white, 2);
    Mask slot(256, 256);
    mask_rounded_rect(slot, 180, 196, 226, 236, 4);
    paint(img, slot, hex(0x0A0A12));
    Mask coin(256, 256);
    mask_rect(coin, 200, 204, 204, 224);
    paint(img, coin, look::gold);
    Mask hatch(256, 256);
    mask_rounded_rect(hatch, 24, 200, 160, 236, 4);
    paint(img, hatch, hex(0x05060C));
    *out = std::move(img);
    return true;
}

bool make_city_buildings(const GeneratorContext& context)
{
    const Colour warm = hex(0xFFC878), cool = hex(0xA8D0FF), pinkish = hex(0xFF9AD0);
    bool ok = true;
    auto save = [&](const char* name, const Image& img) {
        ok = ok && save_picture(context, std::string("3d2\\maps\\") + name + ".jpg", img);
    };
    save("rust2", rust(1201, hex(0x2A4A6A)));
    save("rust3", rust(1202, hex(0x5A2A3A)));
    save("sf2", facade({Wall::Glass, hex(0x1A2C5A), 8, 16, 0.92f, 0.75f, 0.45f, cool, hex(0xFFFFFF), 1203}));
    save("loft31", facade({Wall::Brick, hex(0x5A2E2A), 4, 4, 0.6f, 0.62f, 0.6f, warm, pinkish, 1204}));
    save("skur", shutter());
    save("window1", facade({Wall::Concrete, hex(0x3A3E4C), 8, 8, 0.6f, 0.6f, 0.5f, warm, cool, 1205}));
    save("window2", facade({Wall::Concrete, hex(0x4A3A44), 4, 8, 0.55f, 0.62f, 0.55f, warm, pinkish, 1206}));
    save("window3", facade({Wall::Glass, hex(0x18204A), 8, 8, 0.86f, 0.8f, 0.6f, cool, pinkish, 1207}));
    save("road2", road());
    save("car1", car(hex(0x9A1050), 1208));
    save("car2", car(hex(0x1A3A9A), 1209));
    Image machine;
    ok = ok && vending(&machine);
    save("dydo", machine);
    return ok;
}

const Step city_buildings_step("city-buildings", 306, false, make_city_buildings);

} // namespace
