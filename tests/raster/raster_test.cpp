// Filler selection by mode word, the triangle set-up, and the start rule as
// seen in the pixels every walker draws.
#include "raster/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "raster/mode_word.h"
#include "raster/walkers.h"
#include "raster_fixture.h"

namespace {

struct Selection {
    int32_t mode;
    TriangleRoutine triangle;
    RowWalker rows;
    SpanOperation span;
};

TEST(SelectFillers, ModeWords)
{
    Rasterizer r;
    Material m{};
    r.material = &m;  // the opacity fills read its level
    const Selection table[] = {
        {0, walk_affine_depth, rows_affine_depth, span_copy_depth},
        {512, walk_affine_depth, rows_affine_depth, span_copy_depth},
        {514, walk_affine_rgb_depth, rows_affine_rgb_depth, span_rgb_depth},
        {514 | MODE_NO_DEPTH, walk_affine_rgb_depth, rows_affine_rgb_depth, span_rgb},
        {516, walk_affine_shade, rows_affine_shade, span_shade},
        {0x004, walk_affine_shade, rows_affine_shade, span_shade},
        {0x024, walk_affine_shade, rows_affine_shade, span_shade},  // intensity beats add
        {544, walk_affine_shade_depth, rows_affine_shade_depth, span_add_shade_test},
        {32, walk_affine_shade_depth, rows_affine_shade_depth, span_add_shade_test},
        {96, walk_affine, rows_affine, span_add_opacity},
        {768, walk_persp_depth, rows_persp_depth, span_copy_depth},
        {0x104, walk_persp_depth, rows_persp_depth, span_copy_depth},  // intensity ignored
        {770, walk_persp_rgb_depth, rows_persp_rgb_depth, span_rgb_depth},
        {770 | MODE_NO_DEPTH, walk_persp_rgb_depth, rows_persp_rgb_depth, span_rgb},
        {864, walk_persp_depth, rows_persp_depth, span_add_opacity_depth},
        {0x120, walk_affine_shade_depth, rows_affine_shade_depth, span_add_shade_depth},
        {0x110, walk_persp_depth, rows_persp_depth, span_half_depth},
        {0x112, walk_persp_rgb_depth, rows_persp_rgb_depth, span_rgb_depth},  // colour beats half
        {1792, walk_persp_depth, rows_persp_depth, span_copy},
        {0xA89 | 0x300, walk_persp_depth, rows_persp_depth, span_copy_depth},  // ignored bits
    };
    for (const Selection& s : table) {
        select_fillers(r, s.mode);
        EXPECT_EQ(r.cached_mode, s.mode);
        EXPECT_EQ(r.triangle_routine, s.triangle) << s.mode;
        EXPECT_EQ(r.row_walker, s.rows) << s.mode;
        EXPECT_EQ(r.span_operation, s.span) << s.mode;
    }

    // The flat fill takes its walker and colour and keeps the rest.
    select_fillers(r, 770);
    r.flat_colour = 0x123456;
    select_fillers(r, MODE_FLAT);
    EXPECT_EQ(r.triangle_routine, walk_flat);
    EXPECT_EQ(r.row_walker, rows_persp_rgb_depth);
    EXPECT_EQ(r.span_operation, span_rgb_depth);
    EXPECT_EQ(r.flat_colour, 0u);
}

// A grey texture under two opacity fills of one mode word (levels 178 and
// 51) and a plain perspective fill.
struct OpacityMaterials {
    std::vector<uint32_t> texture = std::vector<uint32_t>(256 * 256, rgb(200, 200, 200));
    Material strong = make_material(0x360, texture, 256, 256, 0.7f);
    Material faint = make_material(0x360, texture, 256, 256, 0.2f);
    Material plain = make_material(768, texture, 256, 256);
};

// Draws a small triangle at the target's top left with the material; it
// covers pixel (1, 2).
void draw_small_triangle(Target& target, const Material* material)
{
    Vertex a = corner(0, 1), b = corner(8, 1), c = corner(0, 9);
    target.draw(material, &a, &b, &c);
}

TEST(SelectFillers, OpacityLevelIsTakenOnlyOnReselection)
{
    Target target(32, 32);
    OpacityMaterials m;
    draw_small_triangle(target, &m.plain);
    draw_small_triangle(target, &m.strong);
    EXPECT_EQ(target.raster.span.opacity_row, mul_table.data() + 178 * 256);

    // Same mode word, other opacity: still level 178, and drawn with it.
    target.clear(0);
    draw_small_triangle(target, &m.faint);
    EXPECT_EQ(target.raster.span.opacity_row, mul_table.data() + 178 * 256);
    EXPECT_EQ(target.pixel(1, 2), rgb(139, 139, 139));  // 200 * 178 / 256

    // A re-selection takes the new level: trunc(0.2 * 255) = 51.
    draw_small_triangle(target, &m.plain);
    target.clear(0);
    draw_small_triangle(target, &m.faint);
    EXPECT_EQ(target.raster.span.opacity_row, mul_table.data() + 51 * 256);
    EXPECT_EQ(target.pixel(1, 2), rgb(39, 39, 39));
}

// Two rasterizers keep their own selections: one cached on an opacity fill
// keeps its level and its target while the other selects other fills and
// another opacity and draws.
TEST(SelectFillers, TwoRasterizersKeepTheirOwnSelections)
{
    Target first(32, 32), second(32, 32);
    OpacityMaterials m;
    draw_small_triangle(first, &m.strong);
    const Rasterizer cached = first.raster;
    ASSERT_EQ(cached.span.opacity_row, mul_table.data() + 178 * 256);

    for (const Material* material : {&m.plain, &m.faint}) {
        second.clear(0);
        draw_small_triangle(second, material);
    }
    EXPECT_EQ(second.raster.span.opacity_row, mul_table.data() + 51 * 256);
    EXPECT_EQ(second.pixel(1, 2), rgb(39, 39, 39));  // 200 * 51 / 256

    EXPECT_EQ(first.raster.cached_mode, cached.cached_mode);
    EXPECT_EQ(first.raster.triangle_routine, cached.triangle_routine);
    EXPECT_EQ(first.raster.row_walker, cached.row_walker);
    EXPECT_EQ(first.raster.span_operation, cached.span_operation);
    EXPECT_EQ(first.raster.span.opacity_row, cached.span.opacity_row);
    EXPECT_EQ(first.raster.span.pixels, first.view.pixels);

    // Drawn again with the same mode word: still its own level 178, into
    // its own target.
    first.clear(0);
    draw_small_triangle(first, &m.faint);
    EXPECT_EQ(first.pixel(1, 2), rgb(139, 139, 139));  // 200 * 178 / 256
    EXPECT_EQ(second.pixel(1, 2), rgb(39, 39, 39));
    EXPECT_TRUE(first.guards_intact());
    EXPECT_TRUE(second.guards_intact());
}

int spy_calls = 0;
void spy_span(SpanState&)
{
    ++spy_calls;
}

TEST(SelectFillers, SameModeWordKeepsTheSelection)
{
    Target target(16, 16);
    std::vector<uint32_t> texture(32 * 32, 1);
    Material m = make_material(512, texture, 32, 32);
    Vertex a = corner(0, 1), b = corner(8, 1), c = corner(0, 9);
    target.draw(&m, &a, &b, &c);
    target.raster.span_operation = spy_span;
    spy_calls = 0;
    a = corner(0, 1), b = corner(8, 1), c = corner(0, 9);
    target.draw(&m, &a, &b, &c);
    EXPECT_EQ(spy_calls, 8);  // one call per row, through the kept pointer
}

// Hands the rasterizer three corners and runs the set-up on them.
int setup(Rasterizer& r, Vertex* a, Vertex* b, Vertex* c)
{
    r.a = a;
    r.b = b;
    r.c = c;
    return setup_triangle(r);
}

TEST(SetupTriangle, SortAndLongEdgeSide)
{
    Target target(64, 64);
    std::vector<uint32_t> texture(32 * 32, 1);
    Rasterizer& r = target.raster;
    r.view = &target.view;
    Material m = make_material(512, texture, 32, 32);
    r.material = &m;

    // Flat top: the two top corners keep their order; A.x < B.x puts the
    // long edge on the left.
    Vertex p = corner(10.5f, 20.25f), q = corner(30.5f, 20.25f), s = corner(20, 40.75f);
    ASSERT_EQ(setup(r, &p, &q, &s), 0);
    EXPECT_EQ(r.a, &p);
    EXPECT_EQ(r.b, &q);
    EXPECT_EQ(r.c, &s);
    EXPECT_EQ(r.setup.long_right, 0);
    EXPECT_EQ(r.setup.row_a, 21);
    EXPECT_EQ(r.setup.row_c, 41);

    // Flat bottom: C.x > B.x puts the long edge on the right.
    p = corner(20, 5), q = corner(10, 30), s = corner(30, 30);
    ASSERT_EQ(setup(r, &p, &q, &s), 0);
    EXPECT_EQ(r.setup.long_right, 1);

    // Otherwise the slopes decide.
    p = corner(10, 5), q = corner(30, 15), s = corner(12, 40);
    ASSERT_EQ(setup(r, &s, &q, &p), 0);
    EXPECT_EQ(r.a, &p);
    EXPECT_EQ(r.b, &q);
    EXPECT_EQ(r.setup.long_right, 0);
    EXPECT_FLOAT_EQ(r.setup.slope_ab, 2.0f);

    // Corners above row 1 are squashed onto row 0 in their records.
    p = corner(5, 0.6f), q = corner(20, -30), s = corner(10, 20);
    ASSERT_EQ(setup(r, &p, &q, &s), 0);
    EXPECT_EQ(p.screen_y, 0.0f);
    EXPECT_EQ(q.screen_y, 0.0f);
    EXPECT_EQ(s.screen_y, 20.0f);
    EXPECT_EQ(r.setup.row_a, 0);

    // Nothing to draw: zero area, or every corner on the same row.
    p = corner(5, 5), q = corner(10, 10), s = corner(20, 20);
    EXPECT_EQ(setup(r, &p, &q, &s), 1);
    p = corner(5, 5.25f), q = corner(30, 5.5f), s = corner(20, 6.0f);
    EXPECT_EQ(setup(r, &p, &q, &s), 1);
}

// Reference coverage by the start rule, in double precision: rows from
// ceil(top) up to ceil(bottom), columns from ceil(left) up to ceil(right).
std::string reference_coverage(const Vertex& a, const Vertex& b, const Vertex& c, int w, int h)
{
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    const Vertex* p[3] = {&a, &b, &c};
    double ys[3], xs[3];
    for (int i = 0; i < 3; ++i) {
        xs[i] = p[i]->screen_x;
        ys[i] = p[i]->screen_y < 1.0f ? 0.0 : p[i]->screen_y;
    }
    const double top = std::min({ys[0], ys[1], ys[2]}), bottom = std::max({ys[0], ys[1], ys[2]});
    for (int y = static_cast<int>(std::ceil(top)); y < static_cast<int>(std::ceil(bottom)); ++y) {
        double lo = 1e30, hi = -1e30;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            const double y0 = std::min(ys[i], ys[j]), y1 = std::max(ys[i], ys[j]);
            if (y1 == y0 || y < y0 || y > y1)
                continue;
            const double x = xs[i] + (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        for (int x = static_cast<int>(std::ceil(lo)); x < static_cast<int>(std::ceil(hi)); ++x)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    }
    std::string s;
    for (const std::string& r : rows)
        s += r + '\n';
    return s;
}

// Triangles on integer and fractional columns and rows, flat tops and
// bottoms, drawn by the flat, affine and perspective walkers.
TEST(StartRule, CoverageMatchesTheRule)
{
    // Every edge's slope is a binary fraction, so float walkers and the
    // reference agree even where an edge passes through a sample point.
    const float tris[][6] = {
        {2, 2, 12, 2, 2, 12},                        // flat top, integer corners
        {2.25f, 1.5f, 13.75f, 5.5f, 5.5f, 9.5f},
        {12, 2, 4, 10, 14, 10},                      // flat bottom
        {12.0f, 3.0f, 12.25f, 11.0f, 1.5f, 7.0f},
        {0.0f, 4.0f, 15.5f, 8.0f, 8.0f, 12.0f},
        {-0.5f, 0.0f, 15.5f, 0.0f, 7.5f, 16.0f},    // full width down to the target's end
    };
    std::vector<uint32_t> texture(32 * 32, 0xFFFFFF);
    const int32_t modes[] = {MODE_FLAT, 512, 768, 514, 770, 516, 0x120, 0x360, 0x110};
    for (const auto& t : tris) {
        for (int32_t mode : modes) {
            Target target(16, 16, 0x808080);
            Material m = make_material(mode, texture, 32, 32);
            Vertex a = corner(t[0], t[1], 0, 0, 2), b = corner(t[2], t[3], 0, 0, 3),
                   c = corner(t[4], t[5], 0, 0, 5);
            a.r = b.r = c.r = a.g = b.g = c.g = a.b = b.b = c.b = 100;
            a.shade = b.shade = c.shade = 100;
            const std::string expected = reference_coverage(a, b, c, 16, 16);
            target.draw(&m, &a, &b, &c);
            EXPECT_EQ(target.coverage(0x808080, 0, 0, 16, 16), expected)
                << "mode " << mode << " triangle " << t[0] << "," << t[1];
            EXPECT_TRUE(target.guards_intact());
        }
    }
}

TEST(StartRule, RightEdgeAtWidthAndBottomAtHeight)
{
    Target target(320, 240, 0x808080);
    std::vector<uint32_t> texture(32 * 32, 0xFFFFFF);
    for (int32_t mode : {MODE_FLAT, 512, 768}) {
        target.clear(0x808080);
        Material m = make_material(mode, texture, 32, 32);
        // Right edge on x = 320.0: column 319 is the last one drawn.
        Vertex a = corner(300, 100), b = corner(320.0f, 100), c = corner(320.0f, 140);
        target.draw(&m, &a, &b, &c);
        EXPECT_NE(target.pixel(319, 100), 0x808080u) << mode;
        EXPECT_NE(target.pixel(319, 138), 0x808080u) << mode;
        EXPECT_EQ(target.pixel(319, 139), 0x808080u) << mode;  // left edge at 319.5
        EXPECT_EQ(target.pixel(0, 101), 0x808080u) << mode;
        // Bottom corners on y = 240.0: row 239 is the last one drawn.
        a = corner(100, 200), b = corner(200, 240.0f), c = corner(0, 240.0f);
        target.draw(&m, &a, &b, &c);
        EXPECT_NE(target.pixel(3, 239), 0x808080u) << mode;
        EXPECT_EQ(target.pixel(2, 239), 0x808080u) << mode;  // left edge at 2.5 on row 239
        EXPECT_NE(target.pixel(197, 239), 0x808080u) << mode;
        EXPECT_EQ(target.pixel(198, 239), 0x808080u) << mode;
        EXPECT_TRUE(target.guards_intact()) << mode;
    }
}

// Two triangles sharing a diagonal cover every pixel of their quad exactly
// once: each adds 15 to black.
TEST(StartRule, SharedEdgesCoverOnce)
{
    std::vector<uint32_t> texture(32 * 32, rgb(16, 16, 16));
    const float quads[][8] = {
        {1.5f, 1.25f, 14.75f, 2.5f, 13.5f, 14.5f, 2.25f, 12.75f},
        {8, 1, 15, 8, 8, 15, 1, 8},
        {3.3f, 2.7f, 12.9f, 1.1f, 14.2f, 13.6f, 0.4f, 11.8f},
    };
    for (const auto& q : quads) {
        Target target(16, 16, 0);
        Material m = make_material(96, texture, 32, 32, 1.0f);
        Vertex p0 = corner(q[0], q[1]), p1 = corner(q[2], q[3]), p2 = corner(q[4], q[5]),
               p3 = corner(q[6], q[7]);
        target.draw(&m, &p0, &p1, &p2);
        p0 = corner(q[0], q[1]), p2 = corner(q[4], q[5]);
        target.draw(&m, &p0, &p2, &p3);
        int covered = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t p = target.pixel(x, y);
                ASSERT_TRUE(p == 0 || p == rgb(15, 15, 15)) << x << "," << y;
                covered += p != 0;
            }
        EXPECT_GT(covered, 90);
    }
}

TEST(FlatFill, BlackWithoutDepth)
{
    Target target(16, 16, 0xFFFFFF, 77);
    std::vector<uint32_t> texture(32 * 32, 0x123456);
    Material m = make_material(MODE_FLAT, texture, 32, 32);
    target.raster.flat_colour = 0x445566;  // selection resets it
    Vertex a = corner(1, 1), b = corner(14, 1), c = corner(1, 14);
    target.draw(&m, &a, &b, &c);
    EXPECT_EQ(target.pixel(2, 2), 0u);
    EXPECT_EQ(target.depth(2, 2), 77);
}

} // namespace
