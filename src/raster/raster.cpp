// Rasterizer tables, filler selection by mode word, and the triangle set-up
// shared by every walker.
#include "raster/raster.h"

#include <initializer_list>
#include <utility>

#include "engine/materials.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "platform/cpu.h"
#include "raster/mode_word.h"
#include "raster/walkers.h"

View* cur_view = nullptr;
Material* cur_material = nullptr;
Vertex* cur_a = nullptr;
Vertex* cur_b = nullptr;
Vertex* cur_c = nullptr;

uint8_t mul_table[65536];
uint8_t add_table[65536];

int32_t cached_mode = 0;
TriangleRoutine triangle_routine = nullptr;
RowWalker row_walker = nullptr;
SpanOperation span_operation = nullptr;
uint32_t flat_colour = 0;

TriangleSetup tri_setup;

namespace {
bool tables_built = false;

void set_fillers(TriangleRoutine triangle, RowWalker rows, SpanOperation op)
{
    triangle_routine = triangle;
    row_walker = rows;
    span_operation = op;
}

// Row of mul_table for the current material's opacity: trunc(opacity * 255)
// clamped to 0..255 (clamped before the conversion, so any float is safe).
void select_opacity_row()
{
    const float scaled = cur_material ? cur_material->opacity * 255.0f : 0.0f;
    int level = 0;
    if (scaled >= 255.0f)
        level = 255;
    else if (scaled > 0.0f)
        level = static_cast<int>(scaled);
    span_state.opacity_row = mul_table + (level << 8);
}
} // namespace

void init_raster_tables()
{
    if (tables_built)
        return;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const int sum = a + b;
            add_table[(a << 8) + b] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
            mul_table[(a << 8) + b] = static_cast<uint8_t>(static_cast<int>(
                static_cast<float>(b * a) * (1.0f / 256.0f)));
        }
    select_fillers(0);
    cur_a = cur_b = cur_c = nullptr;
    tables_built = true;
}

void select_fillers(int32_t mode)
{
    cached_mode = mode;
    if (mode == MODE_FLAT) {
        triangle_routine = walk_flat;
        flat_colour = 0;
        return;
    }
    const bool no_depth = (mode & MODE_NO_DEPTH) != 0;
    if (!(mode & MODE_PERSPECTIVE)) {
        if (mode & MODE_INTENSITY)
            set_fillers(walk_affine_shade, rows_affine_shade, span_shade);
        else if ((mode & MODE_ADD) && !(mode & MODE_OPACITY))
            set_fillers(walk_affine_shade_depth, rows_affine_shade_depth, span_add_shade_test);
        else if (mode & MODE_ADD) {
            set_fillers(walk_affine, rows_affine, span_add_opacity);
            select_opacity_row();
        } else if (mode & MODE_RGB)
            set_fillers(walk_affine_rgb_depth, rows_affine_rgb_depth,
                        no_depth ? span_rgb : span_rgb_depth);
        else
            set_fillers(walk_affine_depth, rows_affine_depth, span_copy_depth);
        return;
    }
    if ((mode & MODE_ADD) && (mode & MODE_OPACITY)) {
        set_fillers(walk_persp_depth, rows_persp_depth, span_add_opacity_depth);
        select_opacity_row();
    } else if (mode & MODE_ADD)
        set_fillers(walk_affine_shade_depth, rows_affine_shade_depth, span_add_shade_depth);
    else if (mode & MODE_RGB)
        set_fillers(walk_persp_rgb_depth, rows_persp_rgb_depth,
                    no_depth ? span_rgb : span_rgb_depth);
    else if (mode & MODE_HALF)
        set_fillers(walk_persp_depth, rows_persp_depth, span_half_depth);
    else if (no_depth)
        set_fillers(walk_persp_depth, rows_persp_depth, span_copy);
    else
        set_fillers(walk_persp_depth, rows_persp_depth, span_copy_depth);
}

void draw_triangle()
{
    if (cur_material->mode != cached_mode)
        select_fillers(cur_material->mode);
    triangle_routine();
}

int setup_triangle()
{
    fpu_set_single_truncate();

    // The only vertical clipping: corners above row 1 are squashed onto row 0.
    for (Vertex* corner : {cur_a, cur_b, cur_c})
        if (corner->screen_y < 1.0f)
            corner->screen_y = 0.0f;

    // Three compare-and-swap steps; equal heights are never swapped.
    Vertex* a = cur_a;
    Vertex* b = cur_b;
    Vertex* c = cur_c;
    if (c->screen_y < b->screen_y)
        std::swap(b, c);
    if (c->screen_y < a->screen_y)
        std::swap(a, c);
    if (b->screen_y < a->screen_y)
        std::swap(a, b);
    cur_a = a;
    cur_b = b;
    cur_c = c;

    tri_setup.row_a = ceil_int(a->screen_y);
    tri_setup.row_b = ceil_int(b->screen_y);
    tri_setup.row_c = ceil_int(c->screen_y);
    if (tri_setup.row_a == tri_setup.row_b && tri_setup.row_b == tri_setup.row_c)
        return 1;

    tri_setup.dx_ab = b->screen_x - a->screen_x;
    tri_setup.dy_ab = b->screen_y - a->screen_y;
    tri_setup.dx_ac = c->screen_x - a->screen_x;
    tri_setup.dy_ac = c->screen_y - a->screen_y;
    tri_setup.dx_bc = c->screen_x - b->screen_x;
    tri_setup.dy_bc = c->screen_y - b->screen_y;
    const float area = tri_setup.dx_ac * tri_setup.dy_ab - tri_setup.dx_ab * tri_setup.dy_ac;
    if (area == 0.0f)
        return 1;
    tri_setup.inv_area = 1.0f / area;

    if (tri_setup.dy_ab > 0.0f)
        tri_setup.slope_ab = tri_setup.dx_ab / tri_setup.dy_ab;
    if (tri_setup.dy_ac > 0.0f)
        tri_setup.slope_ac = tri_setup.dx_ac / tri_setup.dy_ac;
    if (tri_setup.dy_bc > 0.0f)
        tri_setup.slope_bc = tri_setup.dx_bc / tri_setup.dy_bc;

    tri_setup.long_right = tri_setup.slope_ac > tri_setup.slope_ab ? 1 : 0;
    if (a->screen_y == b->screen_y)
        tri_setup.long_right = a->screen_x > b->screen_x ? 1 : 0;
    if (b->screen_y == c->screen_y)
        tri_setup.long_right = c->screen_x > b->screen_x ? 1 : 0;

    span_state.texels = cur_material->texels;
    span_state.u_shift = cur_material->u_shift;
    span_state.u_mask = cur_material->u_mask;
    span_state.v_shift = cur_material->v_shift;
    span_state.v_mask = cur_material->v_mask;
    span_state.pixels = cur_view->pixels;
    span_state.depth_buffer = cur_view->depth_buffer;
    span_state.pitch = cur_view->pitch;
    return 0;
}
