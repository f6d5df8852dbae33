// Loading the flare pictures, and the visibility, fading and drawing of one
// lens flare.
#include "fx2d/flares.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <vector>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/matrix.h"
#include "engine/view.h"
#include "fx2d/safe_convert.h"
#include "fx2d/sprites.h"

namespace {

// Draws a light's flare as a tinted glow with ghost pictures strung along the line through the
// projection centre. Each FlareSet starts from a copy of this table, and load_flares fills in the
// pixels, which must happen before the pictures can show. Per frame, draw_flare takes the light
// into camera space and draw_flare_projected tests it against the screen and the depth buffer. The
// result drives the fade in flare_update, whose intensity, kept in the Flare between frames, sets
// the size of glow and ghosts. The scene must already be in the depth buffer by then.
const FlareImage flare_table[flare_image_count] = {
    {"flares\\lenz1.raw", 40, 40, 40.0f, -2.0f, nullptr},
    {"flares\\lenz2.raw", 9, 10, 10.0f, -1.3f, nullptr},
    {"flares\\lenz3.raw", 8, 10, 9.0f, -1.0f, nullptr},
    {"flares\\lenz4.raw", 6, 6, 6.0f, -0.4f, nullptr},
    {"flares\\lenz5.raw", 18, 18, 18.0f, 0.1f, nullptr},
    {"flares\\lenz6.raw", 7, 7, 7.0f, 0.3f, nullptr},
    {"flares\\lenz7.raw", 6, 7, 7.0f, 0.6f, nullptr},
    {"flares\\lenz8.raw", 11, 11, 11.0f, 0.8f, nullptr},
    {"flares\\lenz9.raw", 7, 7, 7.0f, 0.9f, nullptr},
};

// Reads raw image k: width x height pixels, 3 bytes each (red, green,
// blue), rows from the top.
int load_flare_image(FlareSet& set, int k)
{
    const FlareImage& image = set.images[k];
    FILE* f = open_data_file(image.file, "rb");
    if (!f) {
        diag_print("Unable to open %s\n", image.file);
        return 0;
    }
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    uint32_t* pixels = flare_image_pixels(set, k);
    std::vector<unsigned char> bytes;
    bool read_all = false;
    // The read is skipped when there is no memory for the pixels, but control still reaches the
    // single fclose below before either failure returns.
    if (pixels) {
        bytes.resize(count * 3);
        read_all = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    if (!pixels)
        return 0;
    if (!read_all) {
        // A short file would leave part of the image undefined.
        diag_print("%s is shorter than %d x %d pixels\n", image.file, image.width, image.height);
        return 0;
    }
    // Packs each pixel as 0x00RRGGBB: the bytes 0x10, 0x20, 0x30 become 0x00102030.
    for (size_t i = 0; i < count; ++i)
        pixels[i] = (static_cast<uint32_t>(bytes[i * 3]) << 16) | (static_cast<uint32_t>(bytes[i * 3 + 1]) << 8) |
                    bytes[i * 3 + 2];
    return 1;
}

}

// The table is copied because each set writes its own pixel pointers. They start null, and drawing
// skips such ghosts.
FlareSet::FlareSet() : glow{}
{
    std::copy(std::begin(flare_table), std::end(flare_table), images);
}

// image_store owns the memory and image.pixels is a plain pointer into it. A new block is not
// initialised, so its contents mean nothing until the loader has written them.
uint32_t* flare_image_pixels(FlareSet& set, int k)
{
    FlareImage& image = set.images[k];
    if (!image.pixels) {
        const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        set.image_store[k].reset(new (std::nothrow) uint32_t[count]);
        image.pixels = set.image_store[k].get();
    }
    return image.pixels;
}

// Stops at the first failure; pictures read before it stay in the set.
int load_flares(FlareSet& set, PictureReader reader)
{
    if (!read_picture(FLARE_GLOW_FILE, set.glow, flare_glow_side, flare_glow_side, reader)) {
        diag_print("Unable to read %s as a 128 x 128 picture\n", FLARE_GLOW_FILE);
        return 0;
    }
    for (int k = 0; k < flare_image_count; ++k)
        if (!load_flare_image(set, k))
            return 0;
    return 1;
}

// The frame in which visibility flips leaves the intensity alone and only restarts the clock, so
// the fade begins with the next call. A full fade takes about 1/13 second: with a maximum of 20, a
// step of 0.02 s changes the intensity by 0.02 * 20 * 13 = 5.2.
int flare_update(Flare* flare, int visible, float t)
{
    if (flare->visible == 0 && visible)
        flare->visible = 1;
    else if (flare->visible == 1 && !visible)
        flare->visible = 0;
    else if (visible)
        flare->intensity += (t - flare->last_time) * flare->maximum * 13.0f;
    else
        flare->intensity -= (t - flare->last_time) * flare->maximum * 13.0f;
    flare->last_time = t;
    if (flare->intensity > flare->maximum)
        flare->intensity = flare->maximum;
    // Exactly 1 still counts as drawn. A faded flare rests at 1 and returns 0, yet the frame in
    // which its light reappears returns 1 and draws it at that smallest intensity.
    if (flare->intensity < 1.0f) {
        flare->intensity = 1.0f;
        return 0;
    }
    return 1;
}

void draw_flare_projected(const KernelForms& forms, const FlareSet& set, uint32_t* frame, Flare* flare, const Vec3* eye,
                          const FlareProjection* projection, float t, int with_ghosts)
{
    // Beside or behind the eye (or not a number): nothing changes.
    if (!(eye->z > 0.0f))
        return;
    const FlareProjection& p = *projection;
    const float d = 1.0f / eye->z;
    const float sx = eye->x * p.scale_x * d;
    const float sy = eye->y * p.scale_y * d;

    const float half_width = static_cast<float>(p.width / 2);
    const float half_height = static_cast<float>(p.height / 2);
    int visible = 0;
    // sx and sy are offsets from the projection centre. A NaN fails these comparisons and counts
    // as not visible.
    if (-half_width <= sx && sx <= half_width && -half_height <= sy && sy <= half_height) {
        visible = 1;
        if (p.depth_buffer && p.width > 0 && p.height > 0) {
            // The view's centre keeps the sample inside the buffer; another
            // projection is held to its edges.
            const int column = clamped_trunc(p.centre_x + sx, 0, p.width - 1);
            // Screen rows grow downwards while camera y points up, hence the subtraction.
            const int row = clamped_trunc(p.centre_y - sy, 0, p.height - 1);
            // Nearer than 10^9 / 2^31 is nearer than any stored depth.
            const int32_t depth = clamped_trunc(1e9f * d, INT32_MIN, INT32_MAX);
            // Depth is 10^9 / z, so larger is nearer. A light at z = 100 has 10,000,000 and is
            // hidden by a surface at z = 50 with 20,000,000. Equal depth counts as visible.
            visible = depth >= p.depth_buffer[row * p.pitch + column] ? 1 : 0;
        }
    }

    // A hidden or off-screen light is still drawn while its fade lasts, so the position used below
    // may lie outside the frame.
    if (!flare_update(flare, visible, t))
        return;

    const Vec3& colour = flare->light->colour;
    // Perspective turns the world size into pixels: intensity 20, scale 250 and z = 100 give 50.
    const float size = flare->intensity * p.scale_x * d;
    draw_sprite_tinted(forms, p.centre_x + sx, p.centre_y - sy, size, size, frame, set.glow, flare_glow_side, flare_glow_side,
                       colour.x, colour.y, colour.z);
    if (!with_ghosts)
        return;
    // Ghosts scale with the fade alone, not with distance, because their sizes are already in
    // pixels.
    const float k = flare->intensity / flare->maximum;
    for (const FlareImage& ghost : set.images) {
        if (!ghost.pixels)
            continue;
        const float f = ghost.position_factor;
        // The factor slides the ghost along the line through the centre, and a negative one puts
        // it opposite the light: with sx = 50, a factor of -1.3 lands 65 pixels to the other side.
        draw_sprite_tinted(forms, p.centre_x + f * sx, p.centre_y - f * sy, ghost.size * k, ghost.size * k, frame,
                           ghost.pixels, ghost.width, ghost.height, colour.x, colour.y, colour.z);
    }
}

void draw_flare(const KernelForms& forms, const FlareSet& set, uint32_t* frame, Flare* flare, const View* view, float t, int with_ghosts)
{
    Vec3 eye;
    mat_transform_point(&flare->light->position, &view->camera_matrix, &eye);
    // The values follow the field order of FlareProjection; several neighbours share a type, so a
    // swap would compile unnoticed.
    FlareProjection projection{view->width,   view->height,  view->centre_x,     view->centre_y,
                               view->scale_x, view->scale_y, view->depth_buffer, view->pitch};
    draw_flare_projected(forms, set, frame, flare, &eye, &projection, t, with_ghosts);
}
