// Grid mappers: a uniform grid gives one texel, an identity grid copies the
// source frame, the texture forms agree on random grids, and the frame
// mapper stays inside its source whatever the grid holds.
#include "parts/grid_mappers.h"

#include <gtest/gtest.h>

#include <random>

#include "fx2d/guarded_frame.h"
#include "timeline/blenders.h"

namespace {

void fill_grid(MappingGrid& grid, int32_t u, int32_t v)
{
    for (GridPoint& p : grid.points) {
        p.u = u;
        p.v = v;
    }
}

void identity_grid(MappingGrid& grid)
{
    for (int j = 0; j < grid_rows; ++j)
        for (int i = 0; i < grid_columns; ++i) {
            grid.points[j * grid_columns + i].u = (8 * i) << 16;
            grid.points[j * grid_columns + i].v = (8 * j) << 16;
        }
}

TEST(GridMappers, AUniformGridFillsTheFrameWithOneTexel)
{
    MappingGrid grid;
    std::mt19937 rng(1);
    const std::vector<uint32_t> texture = random_pixels(rng, 65536);
    fill_grid(grid, (300 << 16) + 5, (77 << 16) + 9);  // wraps to column 44, row 77
    for (auto map : {grid_map_texture_plain, grid_map_texture_mmx}) {
        GuardedFrame f;
        map(grid, f.data(), texture.data(), 40, 30);
        EXPECT_EQ(f.frame(), std::vector<uint32_t>(76800, texture[77 * 256 + 44]));
        EXPECT_TRUE(f.guards_intact());
    }
    GuardedFrame source, f;
    source.randomise(rng);
    fill_grid(grid, (300 << 16) + 5, (77 << 16) + 9);
    grid_map_frame(grid, f.data(), source.data(), 40, 30);
    EXPECT_EQ(f.frame(), std::vector<uint32_t>(76800, source.at(300, 77)));
}

TEST(GridMappers, AnIdentityGridCopiesTheSourceFrameInside)
{
    MappingGrid grid;
    std::mt19937 rng(2);
    GuardedFrame source, f;
    source.randomise(rng);
    identity_grid(grid);
    grid_map_frame(grid, f.data(), source.data(), 40, 30);
    // The last grid column and row stand for pixel 320 and row 240, outside
    // the source: they are held to its edge, so the last cells step a
    // fraction short. Everything else is a copy.
    for (int y = 0; y < 232; ++y)
        for (int x = 0; x < 312; ++x)
            ASSERT_EQ(f.at(x, y), source.at(x, y)) << x << "," << y;
    EXPECT_EQ(f.at(312, 0), source.at(312, 0));
    // The texture mapper repeats every 256 texels.
    const std::vector<uint32_t> texture = random_pixels(rng, 65536);
    GuardedFrame t;
    grid_map_texture(KernelForms{}, grid, t.data(), texture.data(), 40, 30);
    EXPECT_EQ(t.at(300, 10), texture[10 * 256 + 44]);
    EXPECT_EQ(t.at(5, 239), texture[239 * 256 + 5]);
}

TEST(GridMappers, CellsInterpolateByEighths)
{
    MappingGrid grid;
    // One cell whose right corners lie 8 texels right of its left ones and
    // whose lower corners lie 16 rows down: each pixel steps 1 texel across
    // and each row 2 down.
    std::vector<uint32_t> texture(65536);
    for (uint32_t i = 0; i < 65536; ++i)
        texture[i] = i;
    fill_grid(grid, 0, 0);
    grid.points[0] = {10 << 16, 20 << 16, 0};
    grid.points[1] = {18 << 16, 20 << 16, 0};
    grid.points[grid_columns] = {10 << 16, 36 << 16, 0};
    grid.points[grid_columns + 1] = {18 << 16, 36 << 16, 0};
    GuardedFrame f;
    grid_map_texture(KernelForms{}, grid, f.data(), texture.data(), 1, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.at(x, y), static_cast<uint32_t>((20 + 2 * y) * 256 + 10 + x));
    EXPECT_EQ(f.at(8, 0), 0u);  // only the cells asked for are drawn
    EXPECT_EQ(f.at(0, 8), 0u);
}

TEST(GridMappers, TextureFormsAgreeOnRandomGrids)
{
    MappingGrid grid;
    std::mt19937 rng(3);
    const std::vector<uint32_t> texture = random_pixels(rng, 65536);
    for (int trial = 0; trial < 10; ++trial) {
        for (GridPoint& p : grid.points) {
            p.u = static_cast<int32_t>(trial < 5 ? rng() % (600 << 16) : rng());
            p.v = static_cast<int32_t>(trial < 5 ? rng() % (600 << 16) : rng());
        }
        GuardedFrame a, b;
        grid_map_texture_plain(grid, a.data(), texture.data(), 40, 30);
        grid_map_texture_mmx(grid, b.data(), texture.data(), 40, 30);
        ASSERT_EQ(a.frame(), b.frame()) << trial;
        ASSERT_TRUE(b.guards_intact());
    }
    grid_build_wave(grid, 0, 0, 1.4f, 1.2f, 3.0f);
    GuardedFrame a, b;
    grid_map_texture_plain(grid, a.data(), texture.data(), 40, 30);
    grid_map_texture_mmx(grid, b.data(), texture.data(), 40, 30);
    EXPECT_EQ(a.frame(), b.frame());
}

TEST(GridMappers, TheFrameMapperReadsOnlyItsSource)
{
    MappingGrid grid;
    // The source sits between two bands of a colour it never holds; any read
    // outside it would bring that colour into the destination.
    std::mt19937 rng(4);
    const uint32_t outside = 0xFF00FF00u;
    std::vector<uint32_t> block(3 * 76800, outside);
    uint32_t* source = block.data() + 76800;
    for (int i = 0; i < 76800; ++i)
        source[i] = rng() & 0x00FFFFFF;
    for (int trial = 0; trial < 6; ++trial) {
        for (GridPoint& p : grid.points) {
            p.u = static_cast<int32_t>(rng());
            p.v = static_cast<int32_t>(rng());
        }
        if (trial == 0)
            grid_build_wave(grid, 0, 0, 2.0f, 1.7f, 100.0f);
        if (trial == 1)
            fill_grid(grid, -1, -1);
        GuardedFrame f;
        grid_map_frame(grid, f.data(), source, 40, 30);
        for (uint32_t p : f.frame())
            ASSERT_NE(p, outside) << trial;
        ASSERT_TRUE(f.guards_intact());
    }
    // Cell counts beyond the grid are held to it.
    GuardedFrame f;
    grid_map_frame(grid, f.data(), source, 1000, 1000);
    grid_map_texture(KernelForms{}, grid, f.data(), source, -5, 1000);
    EXPECT_TRUE(f.guards_intact());
}

TEST(GridMappers, ZoomGridsMapFromInsideTheFrame)
{
    MappingGrid grid;
    std::mt19937 rng(5);
    GuardedFrame source;
    source.randomise(rng);
    grid_build_zoom(grid, 0.0f, 0.0f);
    GuardedFrame f;
    grid_map_frame(grid, f.data(), source.data(), 40, 30);
    // The centre maps to itself.
    EXPECT_EQ(f.at(160, 120), source.at(160, 120));
}

}
