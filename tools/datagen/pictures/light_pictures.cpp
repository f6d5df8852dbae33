// The light pictures: the projected spot (phong), the flare glow, the nine
// lens-flare ghosts and the particle sprite. All of them are added or
// multiplied onto the frame, so their edges fall to black.
#include <cmath>

#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"

namespace {

// A picture evaluated at `ss`-fold supersampling and averaged down, for
// small shapes whose edges would alias.
Image supersampled(int w, int h, int ss, const std::function<Colour(float x, float y)>& f)
{
    Image big(w * ss, h * ss);
    float scale = 1.0f / static_cast<float>(ss);
    fill(big, [&](float x, float y) { return f(x * scale, y * scale); });
    return resize(big, w, h);
}

// The projected spot: a soft round pool of light, brightest in the middle
// and black well before the picture's edge, so the light's square never
// shows.
Image phong()
{
    return supersampled(256, 256, 2, [](float x, float y) {
        float r = std::sqrt((x - 128) * (x - 128) + (y - 128) * (y - 128)) / 112.0f;
        float body = 1 - smoothstep(0.0f, 1.0f, r);
        float core = std::exp(-r * r * 9.0f);
        float v = clamp01(0.82f * std::pow(body, 1.3f) + 0.18f * core);
        return Colour{v, v, v};
    });
}

// The flare glow: a hot core, a soft halo and a faint horizontal streak,
// tinted by the light's colour when drawn.
Image light_glow()
{
    return supersampled(128, 128, 2, [](float x, float y) {
        float dx = (x - 64) / 60.0f, dy = (y - 64) / 60.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        float edge = 1 - smoothstep(0.55f, 1.0f, r);
        float halo = std::exp(-r * r * 6.0f) * 0.75f;
        float core = std::exp(-r * r * 60.0f);
        float streak = std::exp(-dy * dy * 900.0f) * std::exp(-std::fabs(dx) * 3.0f) * 0.5f;
        float rays = std::exp(-dx * dx * 900.0f) * std::exp(-std::fabs(dy) * 5.0f) * 0.25f;
        float v = (halo + core + streak + rays) * edge;
        Colour c = mix(Colour{0.80f, 0.88f, 1.0f}, look::white, clamp01(core * 2));
        return c * clamp01(v);
    });
}

// The particle picture: a pink star with a white heart; a quarter of the
// sparks show it, the others the orange, yellow and blue glows.
Image particle_sprite()
{
    return supersampled(256, 256, 2, [](float x, float y) {
        float dx = (x - 128) / 120.0f, dy = (y - 128) / 120.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        float edge = 1 - smoothstep(0.6f, 1.0f, r);
        float halo = std::exp(-r * r * 7.0f) * 0.45f;
        float core = std::exp(-r * r * 80.0f);
        float cross = (std::exp(-dy * dy * 2500.0f) + std::exp(-dx * dx * 2500.0f)) * std::exp(-r * 4.5f) * 0.7f;
        float rx = (dx + dy) * 0.7071f, ry = (dx - dy) * 0.7071f;
        float diagonal = (std::exp(-ry * ry * 4000.0f) + std::exp(-rx * rx * 4000.0f)) * std::exp(-r * 9.0f) * 0.35f;
        Colour c = look::pink * (halo * edge) + look::rose * ((cross + diagonal) * edge) + look::white * core;
        // About as bright as the particles' own glows (which peak at half).
        return Colour{clamp01(c.r) * 0.7f, clamp01(c.g) * 0.7f, clamp01(c.b) * 0.7f};
    });
}

// One lens ghost of w × h: a disc (ring = 0) or a ring, with a faint tint.
Image ghost(int w, int h, float ring, float brightness, Colour tint)
{
    return supersampled(w, h, 8, [&](float x, float y) {
        float dx = (x - 0.5f * static_cast<float>(w)) / (0.5f * static_cast<float>(w));
        float dy = (y - 0.5f * static_cast<float>(h)) / (0.5f * static_cast<float>(h));
        float r = std::sqrt(dx * dx + dy * dy);
        float disc = 1 - smoothstep(0.6f, 0.95f, r);
        float v;
        if (ring > 0) {
            float band = std::exp(-std::pow((r - 0.78f) / ring, 2.0f));
            v = band * (1 - smoothstep(0.9f, 1.0f, r)) + 0.15f * disc;
        } else {
            v = disc * (0.55f + 0.45f * smoothstep(0.2f, 0.85f, r));   // a little brighter at the rim
        }
        return tint * (clamp01(v) * brightness);
    });
}

bool make_light_pictures(const GeneratorContext& context)
{
    bool ok = save_picture(context, "textures\\phong.jpg", phong());
    ok = ok && save_picture(context, "textures\\light.jpg", light_glow());
    ok = ok && save_picture(context, "gfx\\sprite.jpg", particle_sprite());
    return ok;
}

bool make_flares(const GeneratorContext& context)
{
    // The ghosts lie along the line through the screen centre; sizes are
    // those of the flare table.
    struct Ghost {
        const char* name;
        int w, h;
        float ring, brightness;
        Colour tint;
    };
    const Ghost ghosts[] = {
        {"flares\\lenz1.raw", 40, 40, 0.10f, 0.55f, {0.75f, 0.85f, 1.0f}},
        {"flares\\lenz2.raw", 9, 10, 0, 0.55f, {1.0f, 0.75f, 0.95f}},
        {"flares\\lenz3.raw", 8, 10, 0, 0.45f, {0.75f, 0.8f, 1.0f}},
        {"flares\\lenz4.raw", 6, 6, 0, 0.8f, {1.0f, 0.95f, 0.8f}},
        {"flares\\lenz5.raw", 18, 18, 0.14f, 0.6f, {1.0f, 0.85f, 0.6f}},
        {"flares\\lenz6.raw", 7, 7, 0, 0.6f, {0.8f, 0.7f, 1.0f}},
        {"flares\\lenz7.raw", 6, 7, 0, 0.7f, {1.0f, 0.8f, 0.9f}},
        {"flares\\lenz8.raw", 11, 11, 0.18f, 0.7f, {0.7f, 0.9f, 1.0f}},
        {"flares\\lenz9.raw", 7, 7, 0, 0.6f, {1.0f, 0.9f, 0.7f}},
    };
    for (const Ghost& g : ghosts)
        if (!save_picture(context, g.name, ghost(g.w, g.h, g.ring, g.brightness, g.tint)))
            return false;
    return true;
}

const Step light_step("light-pictures", 300, false, make_light_pictures);
const Step flare_step("flares", 301, false, make_flares);

} // namespace
