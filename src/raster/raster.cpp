// Filler selection by mode word, the triangle entry point and the set-up
// shared by every walker.
#include "raster/raster.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "engine/materials.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "platform/worker_pool.h"
#include "raster/mode_word.h"
#include "raster/walkers.h"

namespace {

void set_fillers(Rasterizer& r, TriangleRoutine triangle, RowWalker rows, SpanOperation op)
{
    r.triangle_routine = triangle;
    r.row_walker = rows;
    r.span_operation = op;
}

// Row of mul_table for the current material's opacity: trunc(opacity * 255)
// clamped to 0..255 (clamped before the conversion, so any float is safe).
void select_opacity_row(Rasterizer& r)
{
    const float scaled = r.material ? r.material->opacity * 255.0f : 0.0f;
    int level = 0;
    if (scaled >= 255.0f)
        level = 255;
    else if (scaled > 0.0f)
        level = static_cast<int>(scaled);
    r.span.opacity_row = mul_table.data() + (level << 8);
}

// The only vertical clipping: corners above row 1 are squashed onto row 0.
// The corners' records keep it, and a later triangle through them sees it.
void squash_top_corners(Rasterizer& r)
{
    for (Vertex* corner : {r.a, r.b, r.c})
        if (corner->screen_y < 1.0f)
            corner->screen_y = 0.0f;
}

void copy_corner(Vertex& to, const Vertex& from)
{
    to.screen_x = from.screen_x;
    to.screen_y = from.screen_y;
    to.depth = from.depth;
    to.u = from.u;
    to.v = from.v;
    to.shade = from.shade;
    to.r = from.r;
    to.g = from.g;
    to.b = from.b;
}

// Keeps the current triangle as draw_triangle would draw it now: its
// corners squashed as the set-up squashes them, then copied.
void record_triangle(Rasterizer& r)
{
    squash_top_corners(r);
    r.recorded.emplace_back();
    RecordedTriangle& t = r.recorded.back();
    t.view = r.view;
    t.material.texels = r.material->texels;
    t.material.u_shift = r.material->u_shift;
    t.material.u_mask = r.material->u_mask;
    t.material.v_shift = r.material->v_shift;
    t.material.v_mask = r.material->v_mask;
    copy_corner(t.corner[0], *r.a);
    copy_corner(t.corner[1], *r.b);
    copy_corner(t.corner[2], *r.c);
    const float top = std::min({r.a->screen_y, r.b->screen_y, r.c->screen_y});
    const float bottom = std::max({r.a->screen_y, r.b->screen_y, r.c->screen_y});
    t.first_row = ceil_int(top);
    t.end_row = ceil_int(bottom);
    t.triangle_routine = r.triangle_routine;
    t.row_walker = r.row_walker;
    t.span_operation = r.span_operation;
    t.opacity_row = r.span.opacity_row;
    t.flat_colour = r.flat_colour;
    r.recorded_rows = std::max(r.recorded_rows, r.view->height);
}

// Draws every recorded triangle that may cover a row of [begin, end).
void draw_band(const Rasterizer& r, int32_t begin, int32_t end)
{
    Rasterizer band;
    band.band_begin = begin;
    band.band_end = end;
    for (const RecordedTriangle& t : r.recorded) {
        if (t.end_row <= begin || t.first_row >= end)
            continue;
        // The set-up sorts and squashes the corners it is handed: every band
        // takes its own copy.
        Vertex corner[3] = {t.corner[0], t.corner[1], t.corner[2]};
        band.view = t.view;
        band.material = &t.material;
        band.a = &corner[0];
        band.b = &corner[1];
        band.c = &corner[2];
        band.triangle_routine = t.triangle_routine;
        band.row_walker = t.row_walker;
        band.span_operation = t.span_operation;
        band.span.opacity_row = t.opacity_row;
        band.flat_colour = t.flat_colour;
        band.triangle_routine(band);
    }
}

// Where the bands meet: rows cut so that each band has about as much to
// fill as the others (the rows of the show's scenes are far from evenly
// filled), a triangle's row counted as its width plus the cost of walking
// it. The first and last bands reach past the target, so
// that every row any triangle covers is some band's. Where the cuts fall
// changes no pixel.
std::vector<int32_t> band_cuts(const Rasterizer& r, int parts)
{
    const int32_t rows = r.recorded_rows;
    std::vector<int64_t> starting(static_cast<size_t>(rows) + 1, 0);
    constexpr int64_t ROW_WALK_PIXELS = 16;
    for (const RecordedTriangle& t : r.recorded) {
        const int32_t first = std::clamp(t.first_row, 0, rows);
        const int32_t end = std::clamp(t.end_row, 0, rows);
        const float left = std::min({t.corner[0].screen_x, t.corner[1].screen_x, t.corner[2].screen_x});
        const float right = std::max({t.corner[0].screen_x, t.corner[1].screen_x, t.corner[2].screen_x});
        const float width = right - left;  // false for a width that is not a number
        const int64_t cost = ROW_WALK_PIXELS + (width > 0.0f && width < 65536.0f ? static_cast<int64_t>(width) : 0);
        starting[first] += cost;
        starting[end] -= cost;
    }
    int64_t total = 0, active = 0;
    std::vector<int64_t> walked(static_cast<size_t>(rows) + 1, 0);  // the cost of the rows above each row
    for (int32_t y = 0; y < rows; ++y) {
        active += starting[y];
        walked[y] = total;
        total += active + 1;  // an empty row still costs a little
    }
    walked[rows] = total;
    std::vector<int32_t> cuts(static_cast<size_t>(parts) + 1);
    cuts[0] = INT32_MIN;
    cuts[parts] = INT32_MAX;
    int32_t y = 0;
    for (int part = 1; part < parts; ++part) {
        const int64_t share = total * part / parts;
        while (y < rows && walked[y + 1] <= share)
            ++y;
        cuts[part] = std::max(y, cuts[part - 1] == INT32_MIN ? 0 : cuts[part - 1]);
    }
    return cuts;
}

} // namespace

void raster_begin_bands(Rasterizer& r)
{
    r.recording = r.forms.pool && r.forms.pool->threads() > 1;
    r.recorded.clear();
    r.recorded_rows = 0;
}

void raster_draw_bands(Rasterizer& r)
{
    if (!r.recording)
        return;
    r.recording = false;
    if (!r.recorded.empty()) {
        const int parts = r.forms.pool->threads();
        const std::vector<int32_t> cuts = band_cuts(r, parts);
        r.forms.pool->run(parts, [&](int part) { draw_band(r, cuts[part], cuts[part + 1]); });
    }
    r.recorded.clear();
}

Rasterizer::Rasterizer()
{
    select_fillers(*this, 0);
}

void rasterizer_use_forms(Rasterizer& r, const KernelForms& forms)
{
    r.forms = forms;
    select_fillers(r, r.cached_mode);
}

void select_fillers(Rasterizer& r, int32_t mode)
{
    const SpanForms& span = span_forms(r.forms.set);
    r.cached_mode = mode;
    if (mode == MODE_FLAT) {
        r.triangle_routine = walk_flat;
        r.flat_colour = 0;
        return;
    }
    const bool no_depth = (mode & MODE_NO_DEPTH) != 0;
    if (!(mode & MODE_PERSPECTIVE)) {
        if (mode & MODE_INTENSITY)
            set_fillers(r, walk_affine_shade, rows_affine_shade, span.shade);
        else if ((mode & MODE_ADD) && !(mode & MODE_OPACITY))
            set_fillers(r, walk_affine_shade_depth, rows_affine_shade_depth, span.add_shade_test);
        else if (mode & MODE_ADD) {
            set_fillers(r, walk_affine, rows_affine, span.add_opacity);
            select_opacity_row(r);
        } else if (mode & MODE_RGB)
            set_fillers(r, walk_affine_rgb_depth, rows_affine_rgb_depth,
                        no_depth ? span.rgb : span.rgb_depth);
        else
            set_fillers(r, walk_affine_depth, rows_affine_depth, span.copy_depth);
        return;
    }
    if ((mode & MODE_ADD) && (mode & MODE_OPACITY)) {
        set_fillers(r, walk_persp_depth, rows_persp_depth, span.add_opacity_depth);
        select_opacity_row(r);
    } else if (mode & MODE_ADD)
        set_fillers(r, walk_affine_shade_depth, rows_affine_shade_depth, span.add_shade_depth);
    else if (mode & MODE_RGB)
        set_fillers(r, walk_persp_rgb_depth, rows_persp_rgb_depth,
                    no_depth ? span.rgb : span.rgb_depth);
    else if (mode & MODE_HALF)
        set_fillers(r, walk_persp_depth, rows_persp_depth, span.half_depth);
    else if (no_depth)
        set_fillers(r, walk_persp_depth, rows_persp_depth, span.copy);
    else
        set_fillers(r, walk_persp_depth, rows_persp_depth, span.copy_depth);
}

void draw_triangle(Rasterizer& r, const View* view, const Material* material, Vertex* a, Vertex* b,
                   Vertex* c)
{
    r.view = view;
    r.material = material;
    r.a = a;
    r.b = b;
    r.c = c;
    if (material->mode != r.cached_mode)
        select_fillers(r, material->mode);
    if (r.recording)
        record_triangle(r);
    else
        r.triangle_routine(r);
}

int setup_triangle(Rasterizer& r)
{
    squash_top_corners(r);

    // Three compare-and-swap steps; equal heights are never swapped.
    Vertex* a = r.a;
    Vertex* b = r.b;
    Vertex* c = r.c;
    if (c->screen_y < b->screen_y)
        std::swap(b, c);
    if (c->screen_y < a->screen_y)
        std::swap(a, c);
    if (b->screen_y < a->screen_y)
        std::swap(a, b);
    r.a = a;
    r.b = b;
    r.c = c;

    TriangleSetup& s = r.setup;

    s.row_a = ceil_int(a->screen_y);
    s.row_b = ceil_int(b->screen_y);
    s.row_c = ceil_int(c->screen_y);
    if (s.row_a == s.row_b && s.row_b == s.row_c)
        return 1;

    s.dx_ab = b->screen_x - a->screen_x;
    s.dy_ab = b->screen_y - a->screen_y;
    s.dx_ac = c->screen_x - a->screen_x;
    s.dy_ac = c->screen_y - a->screen_y;
    s.dx_bc = c->screen_x - b->screen_x;
    s.dy_bc = c->screen_y - b->screen_y;
    const float area = s.dx_ac * s.dy_ab - s.dx_ab * s.dy_ac;
    if (area == 0.0f)
        return 1;
    s.inv_area = 1.0f / area;

    if (s.dy_ab > 0.0f)
        s.slope_ab = s.dx_ab / s.dy_ab;
    if (s.dy_ac > 0.0f)
        s.slope_ac = s.dx_ac / s.dy_ac;
    if (s.dy_bc > 0.0f)
        s.slope_bc = s.dx_bc / s.dy_bc;

    s.long_right = s.slope_ac > s.slope_ab ? 1 : 0;
    if (a->screen_y == b->screen_y)
        s.long_right = a->screen_x > b->screen_x ? 1 : 0;
    if (b->screen_y == c->screen_y)
        s.long_right = c->screen_x > b->screen_x ? 1 : 0;

    r.span.texels = r.material->texels;
    r.span.u_shift = r.material->u_shift;
    r.span.u_mask = r.material->u_mask;
    r.span.v_shift = r.material->v_shift;
    r.span.v_mask = r.material->v_mask;
    r.span.pixels = r.view->pixels;
    r.span.depth_buffer = r.view->depth_buffer;
    r.span.pitch = r.view->pitch;
    return 0;
}
