// The shy portraits' morph grid file read back: layout, the second grid's
// shift, borders shared and on the frame's edges, and cells that never fold
// in either picture.
#include <gtest/gtest.h>

#include <cstring>

#include "datagen/scenes_files.h"

using namespace scenes_test;

namespace {
int32_t i32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

// Signed area of the triangle (a, b, c) in picture coordinates (y down).
long area(const int* a, const int* b, const int* c)
{
    return static_cast<long>(b[0] - a[0]) * (c[1] - a[1]) - static_cast<long>(c[0] - a[0]) * (b[1] - a[1]);
}
} // namespace

TEST(GeneratedMorph, GridsMatchAndNeverFold)
{
    std::string error;
    ASSERT_FALSE(generated_dir(&error).empty()) << error;
    std::vector<uint8_t> b = read_file("data/kshy.amf");
    ASSERT_EQ(b.size(), 1043u);
    EXPECT_EQ(std::memcmp(b.data(), "VYN HAR KULT MORPHEPROGRAM", 27), 0);
    EXPECT_EQ(i32(b, 27), 9);
    EXPECT_EQ(i32(b, 31), 7);
    int grid[2][7][9][2];
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) {
            size_t at = 35 + (r * 9 + c) * 16;
            grid[0][r][c][0] = i32(b, at);
            grid[0][r][c][1] = i32(b, at + 4);
            grid[1][r][c][0] = i32(b, at + 8) - 320;
            grid[1][r][c][1] = i32(b, at + 12);
        }
    int moved = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c) {
            bool border = r == 0 || c == 0 || r == 6 || c == 8;
            for (int g = 0; g < 2; ++g) {
                if (border) {
                    // Evenly on the frame's edges, the last points on 320 and 240
                    // themselves, so that the morph covers the whole frame.
                    EXPECT_EQ(grid[g][r][c][0], c * 40) << g << " " << r << " " << c;
                    EXPECT_EQ(grid[g][r][c][1], r * 40) << g << " " << r << " " << c;
                } else {
                    EXPECT_GT(grid[g][r][c][0], 0);
                    EXPECT_LT(grid[g][r][c][0], 320);
                    EXPECT_GT(grid[g][r][c][1], 0);
                    EXPECT_LT(grid[g][r][c][1], 240);
                }
            }
            if (!border && (grid[0][r][c][0] != grid[1][r][c][0] || grid[0][r][c][1] != grid[1][r][c][1]))
                ++moved;
        }
    // The features move between the two pictures.
    EXPECT_GT(moved, 20);
    // Both triangles of every cell keep their orientation in both grids.
    for (int g = 0; g < 2; ++g)
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 8; ++c) {
                EXPECT_GT(area(grid[g][r][c], grid[g][r][c + 1], grid[g][r + 1][c]), 0) << g << " " << r << " " << c;
                EXPECT_GT(area(grid[g][r + 1][c + 1], grid[g][r + 1][c], grid[g][r][c + 1]), 0) << g << " " << r << " " << c;
            }
}
