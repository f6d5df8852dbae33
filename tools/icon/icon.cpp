// Cutting the first letter out of the title picture and laying it, scaled by
// area, on a rounded square with soft edges.
#include "icon/icon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float MARK_SHARE = 0.74f;     // of the icon's side, for the letter's longer side
constexpr float CORNER_SHARE = 0.2f;    // corner radius, of the icon's side
constexpr int EDGE_SAMPLES = 4;         // per pixel and axis, for the square's soft edge

// The letter: the pixels of the first shape from the left, as a mask over
// its bounding box, and the colour of the picture under it.
struct Mark {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> inside;        // width x height, 1 where the shape is
    uint32_t edge_colour = 0;           // the shape's leftmost pixel: its outline
};

// The leftmost drawn pixel, and everything drawn that touches it (eight
// neighbours): the whole first letter with its outline, apart from the rest.
bool find_first_mark(const LoadedPicture& p, Mark* mark)
{
    const uint32_t key = p.pixels[0];
    auto drawn = [&](int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x] != key; };
    int seed_x = -1, seed_y = -1;
    for (int x = 0; x < p.width && seed_x < 0; ++x) {
        for (int y = 0; y < p.height; ++y) {
            if (drawn(x, y)) {
                seed_x = x;
                seed_y = y;
                break;
            }
        }
    }
    if (seed_x < 0)
        return false;

    std::vector<uint8_t> in(p.pixels.size(), 0);
    std::vector<int> stack{seed_y * p.width + seed_x};
    in[stack[0]] = 1;
    int x0 = seed_x, x1 = seed_x, y0 = seed_y, y1 = seed_y;
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int x = at % p.width, y = at / p.width;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height)
                    continue;
                const int next = ny * p.width + nx;
                if (!in[next] && drawn(nx, ny)) {
                    in[next] = 1;
                    stack.push_back(next);
                }
            }
        }
    }
    mark->x = x0;
    mark->y = y0;
    mark->width = x1 - x0 + 1;
    mark->height = y1 - y0 + 1;
    mark->inside.resize(static_cast<size_t>(mark->width) * mark->height);
    for (int y = 0; y < mark->height; ++y)
        for (int x = 0; x < mark->width; ++x)
            mark->inside[static_cast<size_t>(y) * mark->width + x] = in[(y0 + y) * p.width + x0 + x];
    mark->edge_colour = p.pixels[static_cast<size_t>(seed_y) * p.width + seed_x];
    return true;
}

// How much of [a, b) lies inside [c, c + 1).
float overlap(float a, float b, float c)
{
    return std::max(0.0f, std::min(b, c + 1.0f) - std::max(a, c));
}

// The share of pixel (x, y) inside a square of `size` with rounded corners.
float square_cover(int x, int y, int size)
{
    const float r = CORNER_SHARE * static_cast<float>(size);
    const float lo = r, hi = static_cast<float>(size) - r;
    int inside = 0;
    for (int sy = 0; sy < EDGE_SAMPLES; ++sy) {
        for (int sx = 0; sx < EDGE_SAMPLES; ++sx) {
            const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / EDGE_SAMPLES;
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / EDGE_SAMPLES;
            const float dx = std::max({lo - px, px - hi, 0.0f}), dy = std::max({lo - py, py - hi, 0.0f});
            inside += dx * dx + dy * dy <= r * r;
        }
    }
    return static_cast<float>(inside) / (EDGE_SAMPLES * EDGE_SAMPLES);
}

float channel(uint32_t pixel, int shift)
{
    return static_cast<float>((pixel >> shift) & 0xFF);
}

uint8_t to_byte(float value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

bool draw_icon(const LoadedPicture& title, int size, IconImage* icon, std::string* error)
{
    Mark mark;
    if (title.pixels.empty() || !find_first_mark(title, &mark)) {
        *error = "the title picture has nothing drawn on it";
        return false;
    }
    // Source pixels per icon pixel, the letter centred.
    const float scale =
        static_cast<float>(std::max(mark.width, mark.height)) / (MARK_SHARE * static_cast<float>(size));
    const float left = (static_cast<float>(size) - static_cast<float>(mark.width) / scale) / 2.0f;
    const float top = (static_cast<float>(size) - static_cast<float>(mark.height) / scale) / 2.0f;

    icon->size = size;
    icon->rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The source area under this pixel, averaged over the letter's
            // pixels; the rest of it shows the square.
            const float sx0 = (static_cast<float>(x) - left) * scale, sx1 = sx0 + scale;
            const float sy0 = (static_cast<float>(y) - top) * scale, sy1 = sy0 + scale;
            const int mx0 = std::max(0, static_cast<int>(std::floor(sx0)));
            const int mx1 = std::min(mark.width, static_cast<int>(std::ceil(sx1)));
            const int my0 = std::max(0, static_cast<int>(std::floor(sy0)));
            const int my1 = std::min(mark.height, static_cast<int>(std::ceil(sy1)));
            float sum[3] = {0, 0, 0}, cover = 0;
            for (int my = my0; my < my1; ++my) {
                for (int mx = mx0; mx < mx1; ++mx) {
                    if (!mark.inside[static_cast<size_t>(my) * mark.width + mx])
                        continue;
                    const float w =
                        overlap(sx0, sx1, static_cast<float>(mx)) * overlap(sy0, sy1, static_cast<float>(my));
                    const uint32_t pixel = title.pixels[static_cast<size_t>(mark.y + my) * title.width + mark.x + mx];
                    sum[0] += w * channel(pixel, 16), sum[1] += w * channel(pixel, 8), sum[2] += w * channel(pixel, 0);
                    cover += w;
                }
            }
            const float area = scale * scale;
            const float rest = 1.0f - cover / area;
            uint8_t* out = &icon->rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c)
                out[c] = to_byte(sum[c] / area + rest * channel(mark.edge_colour, 16 - 8 * c));
            out[3] = to_byte(255.0f * square_cover(x, y, size));
        }
    }
    return true;
}
