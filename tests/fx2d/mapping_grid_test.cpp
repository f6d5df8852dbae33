// The grid builders at chosen points: the fish-eye's centre and clamps, the
// clamped amount, and the twirl without amplitude.
#include "fx2d/mapping_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const GridPoint& point(const MappingGrid& grid, int i, int j)
{
    return grid.points[j * grid_columns + i];
}

TEST(GridBuildZoom, TheCentreMapsToItselfForEveryAmountAndAngle)
{
    MappingGrid grid;
    for (float amount : {0.0f, 0.3f, 1.0f, 5.0f})
        for (float angle : {0.0f, 1.0f, -2.5f, 100.0f}) {
            grid_build_zoom(grid, amount, angle);
            EXPECT_EQ(point(grid, 20, 15).u, 160 * 65536);
            EXPECT_EQ(point(grid, 20, 15).v, 120 * 65536);
        }
}

TEST(GridBuildZoom, AmountIsClampedAndEveryPointStaysInsideTheSource)
{
    MappingGrid grid, one;
    grid_build_zoom(one, 1.0f, 0.7f);
    grid_build_zoom(grid, 2.0f, 0.7f);
    for (int k = 0; k < grid_columns * grid_rows; ++k) {
        EXPECT_EQ(grid.points[k].u, one.points[k].u);
        EXPECT_EQ(grid.points[k].v, one.points[k].v);
    }
    const float nan = std::nanf("");
    for (float amount : {-1.0f, 0.0f, 0.5f, 1.0f, nan})
        for (float angle : {0.0f, 0.4f, nan, std::numeric_limits<float>::infinity()}) {
            for (GridPoint& p : grid.points)
                p.extra = 99;
            grid_build_zoom(grid, amount, angle);
            for (const GridPoint& p : grid.points) {
                ASSERT_GE(p.u, 65536);
                ASSERT_LE(p.u, 20840448);
                ASSERT_GE(p.v, 65536);
                ASSERT_LE(p.v, 15597568);
                ASSERT_EQ(p.extra, 0);
            }
        }
}

TEST(GridBuildZoom, AtAmountZeroNearlyTheIdentity)
{
    // m = 1000, o = sqrt(1040000): a point 80 px left of the centre lands
    // at 160 - o * 80 / sqrt(80^2 + 1000^2), slightly enlarged; the frame's
    // left edge would land left of column 1 and is held there.
    MappingGrid grid;
    grid_build_zoom(grid, 0.0f, 0.0f);
    const double o = std::sqrt(1000.0 * 1000 + 40000);
    EXPECT_NEAR(point(grid, 10, 15).u / 65536.0, 160 - o * 80 / std::sqrt(80.0 * 80 + 1000.0 * 1000), 1e-3);
    EXPECT_NEAR(point(grid, 10, 15).v / 65536.0, 120.0, 1e-4);
    EXPECT_EQ(point(grid, 0, 15).u, 65536);
    EXPECT_EQ(point(grid, 20, 0).v, 65536);
}

TEST(GridBuildWave, WithoutAmplitudeAScaledShiftedGrid)
{
    // A = 0: both twirls are the identity, whatever the phase and time.
    MappingGrid grid;
    for (float t : {0.0f, 3.0f, -50.0f}) {
        for (GridPoint& p : grid.points)
            p.extra = 7;
        grid_build_wave(grid, 123.0f, 456.0f, 0.7f * t, 0.0f, t);
        for (int j = 0; j < grid_rows; j += 5)
            for (int i = 0; i < grid_columns; i += 4) {
                EXPECT_NEAR(point(grid, i, j).u / 65536.0, 256 + 0.625 * 8 * (i - 20), 2e-3) << i << "," << j;
                EXPECT_NEAR(point(grid, i, j).v / 65536.0, 128 + 8 * (j - 15), 2e-3) << i << "," << j;
                EXPECT_EQ(point(grid, i, j).extra, 7);
            }
    }
}

TEST(GridBuildWave, TwirlsMovePointsNoFurtherThanTheirTurnsAllow)
{
    // Each twirl turns a point about a centre within 200 units of the grid,
    // so no point moves further than twice its distance from either centre;
    // with amplitude 1 the points do move.
    MappingGrid grid;
    grid_build_wave(grid, 0, 0, 0.5f, 1.0f, 0.0f);
    double moved = 0;
    for (int j = 0; j < grid_rows; ++j)
        for (int i = 0; i < grid_columns; ++i) {
            const double du = (point(grid, i, j).u / 65536.0 - 256) / 0.625 - 8.0 * (i - 20);
            const double dv = point(grid, i, j).v / 65536.0 - 128 - 8.0 * (j - 15);
            const double d = std::hypot(du, dv);
            moved = std::max(moved, d);
            ASSERT_LT(d, 2 * (std::hypot(160.0, 120.0) + 200) * 2);
        }
    EXPECT_GT(moved, 10.0);
}

}
