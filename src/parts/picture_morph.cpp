// The picture morph and its triangle warp: each triangle's destination
// corners are clamped to the frame, its source position is carried as a
// plane across it, and its rows are filled from the left edge to the right.
#include "parts/picture_morph.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "display/frame.h"
#include "fx2d/safe_convert.h"
#include "timeline/blenders.h"

namespace {

constexpr float LAST_COLUMN = FRAME_WIDTH - 1;
constexpr float LAST_ROW = FRAME_HEIGHT - 1;
constexpr float FIXED_ONE = 65536.0f;

MorphCorner clamped_to_frame(const MorphCorner& c)
{
    MorphCorner k = c;
    if (!(k.dest_x >= 1.0f))  // a value that is not a number too
        k.dest_x = 0.0f;
    else if (k.dest_x > LAST_COLUMN)
        k.dest_x = static_cast<float>(FRAME_WIDTH);
    if (!(k.dest_y >= 1.0f))
        k.dest_y = 0.0f;
    else if (k.dest_y >= LAST_ROW)
        k.dest_y = static_cast<float>(FRAME_HEIGHT);
    return k;
}

// ceil(value) held to 0 .. limit; the clamped corners keep every value
// there, the hold only guards against the edges' rounding.
int held_ceil(float value, int limit)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(limit))
        return limit;
    const int whole = static_cast<int>(value);
    return whole + (static_cast<float>(whole) < value ? 1 : 0);
}

// The edge from corner a down to corner b, placed on the first row at or
// below a.
WarpEdge edge_from(const MorphCorner& a, const MorphCorner& b)
{
    const float dy = b.dest_y - a.dest_y;
    WarpEdge e{};
    if (!(dy > 0.0f))
        return e;
    const float first = std::ceil(a.dest_y) - a.dest_y;
    e.dx = (b.dest_x - a.dest_x) / dy;
    e.du = (b.src_x - a.src_x) / dy;
    e.dv = (b.src_y - a.src_y) / dy;
    e.x = a.dest_x + first * e.dx;
    e.u = a.src_x + first * e.du;
    e.v = a.src_y + first * e.dv;
    return e;
}

void step(WarpEdge& e)
{
    e.x += e.dx;
    e.u += e.du;
    e.v += e.dv;
}

// Rows of the source picture the table addresses.
int table_height(const WarpRowTable& rows)
{
    return rows.height < FRAME_HEIGHT ? rows.height : FRAME_HEIGHT;
}

// value x 65536 truncated, saturating at the int32 range (not a number: 0).
int32_t fixed(double value)
{
    return saturating_trunc(value * FIXED_ONE);
}

// One row of n pixels from column c0, the source position starting at (u, v)
// in 16.16. When the whole run stays on the picture the plain walk runs;
// otherwise every position is held to the picture's edges.
void warp_run(uint32_t* row, int c0, int n, int64_t u, int64_t v, const WarpWalk& walk, const uint32_t* source)
{
    const int32_t du = walk.du_dx, dv = walk.dv_dx;
    const WarpRowTable& rows = *walk.rows;
    const int64_t u_end = u + static_cast<int64_t>(n - 1) * du;
    const int64_t v_end = v + static_cast<int64_t>(n - 1) * dv;
    const int64_t u_limit = static_cast<int64_t>(FRAME_WIDTH) << 16;
    const int height = table_height(rows);
    const int64_t v_limit = static_cast<int64_t>(height) << 16;
    const auto inside = [](int64_t a, int64_t b, int64_t limit) {
        return a >= 0 && b >= 0 && a < limit && b < limit;
    };
    uint32_t* out = row + c0;
    if (inside(u, u_end, u_limit) && inside(v, v_end, v_limit)) {
        // No position is negative here.
        auto uu = static_cast<uint32_t>(u), vv = static_cast<uint32_t>(v);
        const auto su = static_cast<uint32_t>(du), sv = static_cast<uint32_t>(dv);
        for (int i = 0; i < n; ++i) {
            out[i] = source[(uu >> 16) + static_cast<uint32_t>(rows.rows[vv >> 16])];
            uu += su;
            vv += sv;
        }
        return;
    }
    const auto hold = [](int64_t value, int last) {
        const int64_t whole = value >> 16;
        return static_cast<int>(whole < 0 ? 0 : (whole > last ? last : whole));
    };
    for (int i = 0; i < n; ++i) {
        out[i] = source[hold(u, FRAME_WIDTH - 1) + rows.rows[hold(v, height - 1)]];
        u += du;
        v += dv;
    }
}

} // namespace

void warp_rows(WarpWalk& walk, int first_row, int end_row, uint32_t* destination, const uint32_t* source)
{
    for (int y = first_row; y < end_row; ++y) {
        WarpEdge& left = walk.left;
        const int c0 = held_ceil(left.x, FRAME_WIDTH);
        const int c1 = held_ceil(walk.right.x, FRAME_WIDTH);
        if (c1 > c0) {
            // In double precision, so that a picture mapped onto itself
            // starts each row exactly on its first pixel.
            const double pre = static_cast<double>(c0) - left.x;
            const int64_t u = fixed(left.u + pre * walk.du_dx_f);
            const int64_t v = fixed(left.v + pre * walk.dv_dx_f);
            warp_run(destination + y * FRAME_WIDTH, c0, c1 - c0, u, v, walk, source);
        }
        step(left);
        step(walk.right);
    }
}

void warp_triangle(const WarpRowTable& rows, const MorphCorner* c1, const MorphCorner* c2, const MorphCorner* c3,
                   uint32_t* destination, const uint32_t* source)
{
    if (table_height(rows) <= 0)
        return;
    MorphCorner top = clamped_to_frame(*c1), mid = clamped_to_frame(*c2), bottom = clamped_to_frame(*c3);
    if (mid.dest_y < top.dest_y)
        std::swap(top, mid);
    if (bottom.dest_y < mid.dest_y)
        std::swap(mid, bottom);
    if (mid.dest_y < top.dest_y)
        std::swap(top, mid);
    const int r1 = held_ceil(top.dest_y, FRAME_HEIGHT);
    const int r2 = held_ceil(mid.dest_y, FRAME_HEIGHT);
    const int r3 = held_ceil(bottom.dest_y, FRAME_HEIGHT);
    const float x21 = mid.dest_x - top.dest_x, y21 = mid.dest_y - top.dest_y;
    const float x31 = bottom.dest_x - top.dest_x, y31 = bottom.dest_y - top.dest_y;
    const float area = x31 * y21 - x21 * y31;
    if (r1 == r3 || area == 0.0f)
        return;

    // The source position as a plane over the triangle.
    const float u21 = mid.src_x - top.src_x, u31 = bottom.src_x - top.src_x;
    const float v21 = mid.src_y - top.src_y, v31 = bottom.src_y - top.src_y;
    WarpWalk walk{};
    walk.rows = &rows;
    walk.du_dx_f = (u31 * y21 - u21 * y31) / area;
    walk.dv_dx_f = (v31 * y21 - v21 * y31) / area;
    walk.du_dx = fixed(walk.du_dx_f);
    walk.dv_dx = fixed(walk.dv_dx_f);

    // The long edge (top to bottom) is on the left exactly when the area is
    // negative: its x at the middle row lies left of the middle corner. That
    // is the comparison of the two edges' slopes, and the x order of the
    // corners of a flat top or bottom edge.
    const bool long_on_left = area < 0.0f;
    const WarpEdge long_edge = edge_from(top, bottom);
    WarpEdge& long_side = long_on_left ? walk.left : walk.right;
    WarpEdge& short_side = long_on_left ? walk.right : walk.left;
    long_side = long_edge;
    if (r1 < r2) {
        short_side = edge_from(top, mid);
        warp_rows(walk, r1, r2, destination, source);
    }
    if (r2 < r3) {
        short_side = edge_from(mid, bottom);
        warp_rows(walk, r2, r3, destination, source);
    }
}

void picture_morph(const KernelForms& forms, const MorphGrids& grids, const WarpRowTable& rows, uint32_t* out,
                   uint32_t* work, const uint32_t* a, const uint32_t* b, float x)
{
    if (!(x > 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;
    const MorphTriangleDrawer warp = [&rows](const MorphCorner* c1, const MorphCorner* c2, const MorphCorner* c3,
                                             uint32_t* destination, const uint32_t* source) {
        warp_triangle(rows, c1, c2, c3, destination, source);
    };
    morph_draw_forward(grids, x, a, out, warp);
    morph_draw_backward(grids, 1.0f - x, b, work, warp);
    blend_crossfade(forms, out, out, work, static_cast<int>(x * 255.0f), FRAME_PIXELS);
}
