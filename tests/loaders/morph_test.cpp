// The morph grid file and the triangles of a morph.
#include <vector>

#include <gtest/gtest.h>

#include "loaders/fixtures.h"
#include "loaders/morph.h"
#include "loaders/temp_data.h"

namespace {
using fixtures::Bytes;

// Checks how morph grid files load and which triangles the two grids produce. A drawer that only
// records stands in for the drawing, so a draw call leaves its triangles in one shared list that
// the tests read by index. The two grids are shared state as well and outlive a load: a refused
// file changes nothing and a smaller one replaces only the points it has. Several tests therefore
// load a known full file first and then look for its values.
struct Triangle {
    MorphCorner c[3];
    uint32_t* destination;
    const uint32_t* source;
};

// A global because the drawer is a plain function without a context argument. It grows until it is
// cleared, so index 0 means the first triangle since the last clear.
std::vector<Triangle> drawn;

// Copies the corners out from behind the pointers, so a record stays valid after the call, but
// keeps the two buffers as bare addresses and reads no pixel. That is why the tests can pass
// uninitialised arrays or null pointers.
void record(const MorphCorner* a, const MorphCorner* b, const MorphCorner* c, uint32_t* destination,
            const uint32_t* source)
{
    drawn.push_back({{*a, *b, *c}, destination, source});
}

struct MorphTest : testing::Test {
    TempData data;
    void SetUp() override
    {
        // The list outlives the fixture object, so without this a test would find the previous
        // test's triangles at the front.
        drawn.clear();
        morph_set_drawer(record);
    }
    void TearDown() override { morph_set_drawer(nullptr); }
};

TEST_F(MorphTest, AFullFileFillsBothGrids)
{
    const Bytes file = fixtures::morph_file(9, 7, 3, -2);
    // 35 bytes up to the end of the grid size, then two grids of 63 points at 8 bytes a point: 35
    // + 2 x 504 = 1043. The offsets patched in the damaged files rest on this layout.
    ASSERT_EQ(file.size(), 1043u);
    data.write("data\\kshy.amf", file);
    ASSERT_EQ(morph_load("data\\kshy.amf"), 1);
    for (int r = 0; r < MORPH_ROWS; ++r)
        for (int c = 0; c < MORPH_COLUMNS; ++c) {
            // The file's shift goes into grid B alone, whose x also carries an offset of 320. The
            // point at row 6, column 8 is (320, 240) in A and (643, 238) in B.
            EXPECT_EQ(morph_grid_a()->point[r][c].x, 40 * c);
            EXPECT_EQ(morph_grid_a()->point[r][c].y, 40 * r);
            EXPECT_EQ(morph_grid_b()->point[r][c].x, 40 * c + 3 + 320);
            EXPECT_EQ(morph_grid_b()->point[r][c].y, 40 * r - 2);
        }
}

TEST_F(MorphTest, WrongMagicOrMissingFileLeavesTheGrids)
{
    data.write("good.amf", fixtures::morph_file(9, 7, 1, 1));
    Bytes bad = fixtures::morph_file(9, 7, 50, 50);
    bad[4] = 'h';
    data.write("bad.amf", bad);
    ASSERT_EQ(morph_load("good.amf"), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(morph_load("bad.amf"), 0);
    EXPECT_EQ(morph_load("none.amf"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The good file's shift of 1 gives 641; had the bad file been taken in, its shift of 50 would
    // give 690.
    EXPECT_EQ(morph_grid_b()->point[6][8].x, 40 * 8 + 1 + 320);
}

TEST_F(MorphTest, ExtraRowsAndColumnsAreReadAndDropped)
{
    data.write("full.amf", fixtures::morph_file(9, 7, 0, 0));
    data.write("big.amf", fixtures::morph_file(11, 8, 5, 5));
    data.write("small.amf", fixtures::morph_file(3, 2, 7, 7));
    ASSERT_EQ(morph_load("big.amf"), 1);
    // The last kept point proves the skipping: columns 9 and 10 must be stepped over in each row,
    // and row 7 of grid A before grid B starts, or this point would hold a neighbour's values.
    EXPECT_EQ(morph_grid_a()->point[6][8].x, 320);
    EXPECT_EQ(morph_grid_b()->point[6][8].y, 245);
    ASSERT_EQ(morph_load("full.amf"), 1);
    ASSERT_EQ(morph_load("small.amf"), 1);
    EXPECT_EQ(morph_grid_b()->point[1][2].x, 80 + 7 + 320);  // read
    EXPECT_EQ(morph_grid_b()->point[1][3].x, 120 + 320);     // kept from before
    EXPECT_EQ(morph_grid_b()->point[2][0].y, 80);
}

TEST_F(MorphTest, TrianglesCoverEveryCellInOrder)
{
    data.write("m.amf", fixtures::morph_file(9, 7, 10, 20));
    ASSERT_EQ(morph_load("m.amf"), 1);
    uint32_t frame[4], picture[4];
    morph_draw_forward(0.5f, picture, frame);
    // A grid of 9 x 7 points has 8 x 6 cells, and two triangles a cell make 96.
    ASSERT_EQ(drawn.size(), 96u);
    EXPECT_EQ(drawn[0].destination, frame);
    EXPECT_EQ(drawn[0].source, picture);
    // Cell (0, 0): (0,0) (0,1) (1,0), then (1,1) (0,1) (1,0); forward
    // corners halfway to B', sampled at A.
    const float first[3][4] = {{5, 10, 0, 0}, {45, 10, 40, 0}, {5, 50, 0, 40}};
    const float second[3][4] = {{45, 50, 40, 40}, {45, 10, 40, 0}, {5, 50, 0, 40}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(drawn[0].c[k].dest_x, first[k][0]);
        EXPECT_FLOAT_EQ(drawn[0].c[k].dest_y, first[k][1]);
        EXPECT_FLOAT_EQ(drawn[0].c[k].src_x, first[k][2]);
        EXPECT_FLOAT_EQ(drawn[0].c[k].src_y, first[k][3]);
        EXPECT_FLOAT_EQ(drawn[1].c[k].dest_x, second[k][0]);
        EXPECT_FLOAT_EQ(drawn[1].c[k].src_y, second[k][3]);
    }
    // The last cell is row 5, column 7.
    EXPECT_FLOAT_EQ(drawn[95].c[0].src_x, 320);
    // Triangle 95 is the second one of cell 5 x 8 + 7 = 47. Its first corner is the cell's far
    // corner, the point at row 6, column 8, hence (320, 240).
    EXPECT_FLOAT_EQ(drawn[95].c[0].src_y, 240);

    // Backward: from B' towards A, sampled at B' in the second picture.
    drawn.clear();
    morph_draw_backward(0.0f, picture, frame);
    // B' is grid B with the 320 taken off again: the point at row 0, column 1 is (40, 0) in A and
    // 40 + 10 + 320 - 320 = 50, 20 in B'. Time 0 puts the destination there and time 1 brings it
    // to A, while the sampling point stays at B'.
    EXPECT_FLOAT_EQ(drawn[0].c[1].dest_x, 50);
    EXPECT_FLOAT_EQ(drawn[0].c[1].dest_y, 20);
    EXPECT_FLOAT_EQ(drawn[0].c[1].src_x, 50);
    drawn.clear();
    morph_draw_backward(1.0f, picture, frame);
    EXPECT_FLOAT_EQ(drawn[0].c[1].dest_x, 40);
    EXPECT_FLOAT_EQ(drawn[0].c[1].dest_y, 0);
    EXPECT_FLOAT_EQ(drawn[0].c[1].src_x, 50);
    EXPECT_FLOAT_EQ(drawn[0].c[1].src_y, 20);
}

TEST_F(MorphTest, TimeIsClampedAndMatchingGridsMapOntoThemselves)
{
    data.write("m.amf", fixtures::morph_file(9, 7, 10, 20));
    data.write("same.amf", fixtures::morph_file(9, 7, 0, 0));
    ASSERT_EQ(morph_load("m.amf"), 1);
    // Flattens a whole draw into 96 x 3 x 4 = 1152 floats, so that two times can be compared
    // exactly. It also leaves its triangles in the shared list, which the last loop reads.
    auto corners = [](float t) {
        drawn.clear();
        morph_draw_forward(t, nullptr, nullptr);
        std::vector<float> out;
        for (const Triangle& tri : drawn)
            for (const MorphCorner& c : tri.c)
                out.insert(out.end(), {c.dest_x, c.dest_y, c.src_x, c.src_y});
        return out;
    };
    EXPECT_EQ(corners(-0.5f), corners(0.0f));
    EXPECT_EQ(corners(2.0f), corners(1.0f));
    // Without this the two checks above would also pass for a draw that ignored the time.
    EXPECT_NE(corners(0.0f), corners(1.0f));
    ASSERT_EQ(morph_load("same.amf"), 1);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        corners(t);
        for (const Triangle& tri : drawn)
            for (const MorphCorner& c : tri.c) {
                EXPECT_FLOAT_EQ(c.dest_x, c.src_x);
                EXPECT_FLOAT_EQ(c.dest_y, c.src_y);
            }
    }
}

TEST_F(MorphTest, AnEmptyGridOfManyRowsReadsNothingAtOnce)
{
    // No columns and 2^31 - 1 rows: no points, nothing to walk.
    data.write("good.amf", fixtures::morph_file(9, 7, 1, 1));
    data.write("empty.amf", fixtures::morph_file(0, 0x7FFFFFFF, 0, 0));
    ASSERT_EQ(morph_load("good.amf"), 1);
    ASSERT_EQ(morph_load("empty.amf"), 1);
    EXPECT_EQ(morph_grid_a()->point[6][8].x, 320);
}

using MorphDeathTest = MorphTest;

TEST_F(MorphDeathTest, DamagedGridSizesEndTheProgram)
{
    Bytes cut = fixtures::morph_file(9, 7, 0, 0);
    cut.resize(1000);
    Bytes huge = fixtures::morph_file(9, 7, 0, 0);
    // The highest byte of the little-endian column count, which turns 9 into 0x7F000009. The byte
    // patched below does the same to the row count and sets its sign bit.
    huge[27 + 3] = 0x7F;  // 2^31 - 1 columns
    Bytes negative = fixtures::morph_file(9, 7, 0, 0);
    negative[31 + 3] = 0x80;
    data.write("cut.amf", cut);
    data.write("huge.amf", huge);
    data.write("negative.amf", negative);
    // 30 bytes stop inside the column count, which takes bytes 27 to 30.
    data.write("short.amf", Bytes(cut.begin(), cut.begin() + 30));
    EXPECT_FATAL(morph_load("cut.amf"), "MORPH file cut.amf is damaged: its grid of columns by rows runs past its end .9, 7.");
    EXPECT_FATAL(morph_load("huge.amf"), "MORPH file huge.amf is damaged: its grid of columns by rows runs past");
    EXPECT_FATAL(morph_load("negative.amf"), "MORPH file negative.amf is damaged: its grid size is negative");
    EXPECT_FATAL(morph_load("short.amf"), "MORPH file short.amf is damaged: it ends inside its grid size");
}

// The show's load of the grids it needs: what morph_load passes over in
// silence ends the program naming the file; a good file loads quietly.
TEST_F(MorphDeathTest, TheShowsLoadEndsTheProgramForAMissingOrForeignFile)
{
    Bytes letter = fixtures::morph_file(9, 7, 0, 0);
    letter[4] = 'h';
    data.write("data\\letter.amf", letter);
    data.write("data\\picture.amf", Bytes{'B', 'M', 0, 0});
    data.write("data\\kshy.amf", fixtures::morph_file(9, 7, 2, 4));
    // In the patterns a dot stands for the backslash of the path, and the anchors allow no text
    // before or after the one line.
    EXPECT_FATAL(morph_load_required("data\\none.amf"), "^MORPH file data.none.amf not found\n$");
    EXPECT_FATAL(morph_load_required("data\\letter.amf"), "^MORPH file data.letter.amf is not a morph grid file\n$");
    EXPECT_FATAL(morph_load_required("data\\picture.amf"), "^MORPH file data.picture.amf is not a morph grid file\n$");

    testing::internal::CaptureStdout();
    morph_load_required("data\\kshy.amf");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(morph_grid_b()->point[6][8].x, 40 * 8 + 2 + 320);
}

} // namespace
