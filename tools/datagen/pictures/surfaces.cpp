// Shared surface patterns of the textures.
#include "datagen/pictures/surfaces.h"

#include <cmath>

#include "datagen/pictures/look.h"

namespace {
// Procedural patterns and lights for 256 by 256 textures. The four pattern functions each build a
// new image, computing every pixel from its position and seeded noise, so the same arguments give
// the same picture. The two light functions instead draw onto an image the caller already has, and
// so belong after its background.
constexpr float S = 256.0f;
}

Image sequins(int pitch, uint32_t seed, const std::function<Colour(float x, float y)>& base)
{
    Noise n(seed);
    Image img(256, 256);
    const float p = static_cast<float>(pitch);
    // Hexagonal packing puts rows 0.866 of a pitch apart. At pitch 16 that is 13.86 pixels, or
    // 18.5 rows, which becomes 18 rows of 14.22. The pitch must leave at least two rows, because
    // the count is a divisor below.
    const float row_h = p * 0.866f;
    // Rows must repeat over 256: round their height so that a whole number
    // (even, for the half-pitch offset) of rows fits.
    int rows = static_cast<int>(S / row_h + 0.5f) & ~1;
    const float rh = S / static_cast<float>(rows);
    const int columns = static_cast<int>(S / p);
    fill(img, [&](float x, float y) {
        // The nearest sequin centre among this row and its neighbours.
        int row = static_cast<int>(std::floor(y / rh));
        float best = 1e9f, bx = 0, by = 0;
        int best_col = 0, best_row = 0;
        // Neighbouring rows interlock, so the nearest centre can lie in the row above or below;
        // three rows by three columns are tried, comparing squared distances.
        for (int dr = -1; dr <= 1; ++dr) {
            int r = row + dr;
            float cy = (static_cast<float>(r) + 0.5f) * rh;
            // The parity test also holds for row -1, which is odd like the last row it stands for.
            float offset = (r & 1) ? 0.5f * p : 0.0f;
            int col = static_cast<int>(std::floor((x - offset) / p));
            for (int dc = -1; dc <= 1; ++dc) {
                float cx = (static_cast<float>(col + dc) + 0.5f) * p + offset;
                float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d < best) {
                    best = d;
                    bx = cx;
                    by = cy;
                    best_col = col + dc;
                    best_row = r;
                }
            }
        }
        // C++ remainders keep the sign, hence the added count: with 18 rows, row -1 becomes 17.
        // Both halves of a sequin cut by the tile edge then get the same random values.
        int wr = ((best_row % rows) + rows) % rows, wc = ((best_col % columns) + columns) % columns;
        float radius = 0.5f * p * 0.98f;
        float d = std::sqrt(best) / radius;
        float jitter = n.hash(wc, wr);
        // The centre is wrapped for the same reason: a centre at y -7.11 asks for the colour at
        // 248.89.
        Colour c = base(std::fmod(bx + S, S), std::fmod(by + S, S));
        // Each sequin tilts a little: a highlight off-centre, a darker rim.
        float hx = (x - bx) / radius + 0.3f * (n.hash(wc, wr, 1) - 0.5f);
        // The constant 0.35 moves the highlight above the centre, by about 2.7 pixels at pitch 16.
        float hy = (y - by) / radius + 0.35f + 0.3f * (n.hash(wc, wr, 2) - 0.5f);
        float highlight = std::exp(-(hx * hx + hy * hy) * 6.0f);
        float level = 0.55f + 0.6f * jitter * jitter;
        Colour sequin = c * (level * (1.0f - 0.45f * d * d)) + look::white * (0.55f * highlight * jitter);
        if (jitter > 0.93f)   // a few catch the light fully
            sequin = sequin + look::white * (0.5f * std::exp(-d * d * 3.0f));
        float gap = smoothstep(0.92f, 1.02f, d);
        return mix(sequin, c * 0.18f, gap);
    });
    return img;
}

Image satin(Colour dark, Colour sheen, uint32_t seed)
{
    Noise n(seed);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        // Folds: low-frequency noise stretched along y, sharpened into sheen.
        float fold = n.fbm(x, y, S, 4, 1, 3, 0.5f);
        // Three whole waves fit across the tile, so the sine meets itself at the edges.
        fold += 0.35f * std::sin(6.2831853f * 3 * x / S + 2.5f * n.fbm(x, y, S, 2, 2));
        // Cubing keeps most cloth dark: a fold of 0 gives 0.125, a fold of 0.5 gives 0.512.
        float s = std::pow(clamp01(0.5f + 0.6f * fold), 3.0f);
        float grain = 0.03f * n.fbm(x, y, S, 64, 1);
        return mix(dark, sheen, s) + Colour{grain, grain, grain};
    });
    return img;
}

Image brushed(const Gradient& ramp, uint32_t seed)
{
    Noise n(seed);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        float broad = n.fbm(x, y, S, 2, 3);
        // Streaks stretched along x: 2 cells across, 64 down (both repeat
        // over the tile).
        float streak = n.fbm(x * 0.03125f, y, 8.0f, 2, 3);
        // One unit is 64 pixels along x but 2 along y, which draws the grain out into streaks.
        float fine = n.value(x / 64.0f, y * 0.5f, 4);
        float t = clamp01(0.5f + 0.35f * broad + 0.18f * streak + 0.08f * (fine - 0.5f));
        return ramp.at(t);
    });
    return img;
}

Image marble_stone(Colour base, Colour vein, uint32_t seed, float vein_strength)
{
    Noise n(seed);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        // The lookup position is itself shifted by noise, so the veins wander; the 50 and 80
        // offsets keep the two shifts from being equal.
        float wx = x + 40 * n.fbm(x, y, S, 2, 3), wy = y + 40 * n.fbm(x + 50, y + 80, S, 2, 3);
        float v = std::fabs(n.fbm(wx, wy, S, 3, 5));
        // Veins follow the zero crossings of the noise: strength is full at 0, about a tenth at
        // 0.05 and practically nothing at 0.1.
        float line = std::exp(-v * v * 900.0f) * vein_strength;
        float cloud = 0.12f * n.fbm(x, y, S, 4, 4);
        return base * (1.0f + cloud) + vein * line;
    });
    return img;
}

void bulb(Image& img, float x, float y, float r, Colour colour)
{
    // Four radii suffice, as the halo is down to about 0.002 there. The loops clip to the image,
    // so a bulb may overhang an edge, but it does not wrap round to the other side.
    int x0 = static_cast<int>(x - 4 * r), x1 = static_cast<int>(x + 4 * r) + 1;
    int y0 = static_cast<int>(y - 4 * r), y1 = static_cast<int>(y + 4 * r) + 1;
    for (int py = std::max(0, y0); py <= std::min(img.height - 1, y1); ++py)
        for (int px = std::max(0, x0); px <= std::min(img.width - 1, x1); ++px) {
            float dx = (static_cast<float>(px) + 0.5f - x) / r, dy = (static_cast<float>(py) + 0.5f - y) / r;
            float d2 = dx * dx + dy * dy;
            // The core is full out to about 0.45 r and gone by 1.1 r.
            float core = clamp01(1.2f - d2);
            float halo = std::exp(-d2 * 0.35f) * 0.45f;
            Colour add = mix(colour, look::white, core * 0.8f) * (core + halo);
            img.set(px, py, img.get(px, py) + add);
        }
}

void neon(Image& img, const Mask& shape, Colour colour, float glow_radius)
{
    // Blurring works in place, so each glow starts from a copy and the shape stays sharp for the
    // core. The core is painted last with Normal blending, covering most of the colour the glows
    // added beneath it.
    Mask wide = shape;
    mask_blur(wide, glow_radius);
    mask_scale(wide, 1.6f);
    paint(img, wide, colour, Blend::Add, 0.9f);
    Mask near = shape;
    mask_blur(near, 1.0f);
    paint(img, near, colour, Blend::Add, 1.0f);
    paint(img, shape, mix(colour, look::white, 0.7f), Blend::Normal, 0.9f);
}
