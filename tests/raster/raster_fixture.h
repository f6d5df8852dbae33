// Small drawing targets for the rasterizer and pipeline tests: a frame and a
// depth buffer inside guard bands that must stay untouched, a view on them
// and a rasterizer of their own, textures that encode their own texel
// positions, and corner records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/materials.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "raster/raster.h"
#include "raster/texture_size.h"

constexpr uint32_t GUARD_PIXEL = 0xA5A5A5A5u;
constexpr int32_t GUARD_DEPTH = 0x5A5A5A5A;

struct Target {
    int width, height, guard;
    std::vector<uint32_t> pixel_store;
    std::vector<int32_t> depth_store;
    View view{};
    // Starts with mode 0 selected, like every new rasterizer.
    Rasterizer raster;

    Target(int w, int h, uint32_t background = 0, int32_t depth = 0, int guard_rows = 2)
        : width(w), height(h), guard(guard_rows * w),
          pixel_store(static_cast<size_t>(w * h + 2 * guard), GUARD_PIXEL),
          depth_store(static_cast<size_t>(w * h + 2 * guard), GUARD_DEPTH)
    {
        clear(background, depth);
        view.width = w;
        view.height = h;
        view.pixels = pixel_store.data() + guard;
        view.depth_buffer = depth_store.data() + guard;
        view.row_bytes = w * 4;
        view.pitch = w;
    }

    // Draws the three corner records with the material into the view
    // through this target's rasterizer.
    void draw(const Material* material, Vertex* a, Vertex* b, Vertex* c)
    {
        draw_triangle(raster, &view, material, a, b, c);
    }

    void clear(uint32_t background, int32_t depth = 0)
    {
        for (int i = 0; i < width * height; ++i) {
            pixel_store[guard + i] = background;
            depth_store[guard + i] = depth;
        }
    }

    uint32_t& pixel(int x, int y) { return pixel_store[guard + y * width + x]; }
    int32_t& depth(int x, int y) { return depth_store[guard + y * width + x]; }

    // True while nothing was written outside the frame and the depth buffer.
    bool guards_intact() const
    {
        for (int i = 0; i < guard; ++i) {
            const size_t hi = static_cast<size_t>(guard + width * height + i);
            if (pixel_store[i] != GUARD_PIXEL || pixel_store[hi] != GUARD_PIXEL)
                return false;
            if (depth_store[i] != GUARD_DEPTH || depth_store[hi] != GUARD_DEPTH)
                return false;
        }
        return true;
    }

    // Coverage as text, one line per row: '#' where the pixel differs from
    // the background.
    std::string coverage(uint32_t background, int x0, int y0, int x1, int y1)
    {
        std::string s;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                s += pixel(x, y) != background ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

// A W x H texture whose texel at (column, row) holds column in its low byte
// and row in the next one.
inline std::vector<uint32_t> position_texture(int w, int h)
{
    std::vector<uint32_t> t(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t[static_cast<size_t>(y * w + x)] = static_cast<uint32_t>(x | (y << 8));
    return t;
}

inline Material make_material(int32_t mode, std::vector<uint32_t>& texels, int w, int h,
                              float opacity = 1.0f)
{
    Material m{};
    material_set_texture(&m, texels.data(), mode, 0, texture_size_code(w, h));
    m.opacity = opacity;
    return m;
}

inline Vertex corner(float x, float y, float u = 0, float v = 0, float depth = 1.0f)
{
    Vertex c{};
    c.screen_x = x;
    c.screen_y = y;
    c.u = u;
    c.v = v;
    c.depth = depth;
    return c;
}

inline uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}
