// The grid builders at chosen points: the fish-eye's centre and clamps, the
// clamped amount, and the twirl without amplitude.
#include "fx2d/mapping_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const GridPoint& point(int i, int j)
{
    return mapping_grid[j * grid_columns + i];
}

TEST(GridBuildZoom, TheCentreMapsToItselfForEveryAmountAndAngle)
{
    for (float amount : {0.0f, 0.3f, 1.0f, 5.0f})
        for (float angle : {0.0f, 1.0f, -2.5f, 100.0f}) {
            grid_build_zoom(amount, angle);
            EXPECT_EQ(point(20, 15).u, 160 * 65536);
            EXPECT_EQ(point(20, 15).v, 120 * 65536);
        }
}

TEST(GridBuildZoom, AmountIsClampedAndEveryPointStaysInsideTheSource)
{
    grid_build_zoom(1.0f, 0.7f);
    std::vector<GridPoint> one(mapping_grid, mapping_grid + grid_columns * grid_rows);
    grid_build_zoom(2.0f, 0.7f);
    for (int k = 0; k < grid_columns * grid_rows; ++k) {
        EXPECT_EQ(mapping_grid[k].u, one[k].u);
        EXPECT_EQ(mapping_grid[k].v, one[k].v);
    }
    const float nan = std::nanf("");
    for (float amount : {-1.0f, 0.0f, 0.5f, 1.0f, nan})
        for (float angle : {0.0f, 0.4f, nan, std::numeric_limits<float>::infinity()}) {
            for (GridPoint& p : mapping_grid)
                p.extra = 99;
            grid_build_zoom(amount, angle);
            for (const GridPoint& p : mapping_grid) {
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
    grid_build_zoom(0.0f, 0.0f);
    const double o = std::sqrt(1000.0 * 1000 + 40000);
    EXPECT_NEAR(point(10, 15).u / 65536.0, 160 - o * 80 / std::sqrt(80.0 * 80 + 1000.0 * 1000), 1e-3);
    EXPECT_NEAR(point(10, 15).v / 65536.0, 120.0, 1e-4);
    EXPECT_EQ(point(0, 15).u, 65536);
    EXPECT_EQ(point(20, 0).v, 65536);
}

TEST(GridBuildWave, WithoutAmplitudeAScaledShiftedGrid)
{
    // A = 0: both twirls are the identity, whatever the phase and time.
    for (float t : {0.0f, 3.0f, -50.0f}) {
        for (GridPoint& p : mapping_grid)
            p.extra = 7;
        grid_build_wave(123.0f, 456.0f, 0.7f * t, 0.0f, t);
        for (int j = 0; j < grid_rows; j += 5)
            for (int i = 0; i < grid_columns; i += 4) {
                EXPECT_NEAR(point(i, j).u / 65536.0, 256 + 0.625 * 8 * (i - 20), 2e-3) << i << "," << j;
                EXPECT_NEAR(point(i, j).v / 65536.0, 128 + 8 * (j - 15), 2e-3) << i << "," << j;
                EXPECT_EQ(point(i, j).extra, 7);
            }
    }
}

TEST(GridBuildWave, TwirlsMovePointsNoFurtherThanTheirTurnsAllow)
{
    // Each twirl turns a point about a centre within 200 units of the grid,
    // so no point moves further than twice its distance from either centre;
    // with amplitude 1 the points do move.
    grid_build_wave(0, 0, 0.5f, 1.0f, 0.0f);
    double moved = 0;
    for (int j = 0; j < grid_rows; ++j)
        for (int i = 0; i < grid_columns; ++i) {
            const double du = (point(i, j).u / 65536.0 - 256) / 0.625 - 8.0 * (i - 20);
            const double dv = point(i, j).v / 65536.0 - 128 - 8.0 * (j - 15);
            const double d = std::hypot(du, dv);
            moved = std::max(moved, d);
            ASSERT_LT(d, 2 * (std::hypot(160.0, 120.0) + 200) * 2);
        }
    EXPECT_GT(moved, 10.0);
}

}
