// Table distortions: table entries, the window paths at s = 0, the
// three-window mapper against its per-pixel definition, the texture offset
// shared by both variants, and the set that draws nothing.
#include "fx2d/distortion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "fx2d/guarded_frame.h"

namespace {

// One set of tables built for the suite.
class Distortion : public ::testing::Test {
protected:
    // The tables are built once and shared by the tests of this suite. The entries stay fixed, but
    // texture_offset in the same set changes with each table_distortion_a call, so a test that
    // depends on the offset must set it itself and not count on the order of tests.
    static void SetUpTestSuite()
    {
        tables = std::make_unique<DistortionTables>();
        build_distortion_tables(*tables);
    }
    static void TearDownTestSuite() { tables.reset(); }
    static const uint8_t* table(int n) { return distortion_table(*tables, n); }
    // Entries are single bytes stored row by row. Row must be 0 to 479 and column 0 to 639;
    // nothing here checks them.
    static uint8_t entry(int n, int row, int column) { return table(n)[row * distortion_table_width + column]; }
    static std::unique_ptr<DistortionTables> tables;
};

std::unique_ptr<DistortionTables> Distortion::tables;

// The mapper written per pixel from its definition.
std::vector<uint32_t> reference_map(const uint32_t* texture, const uint8_t* tr, const uint8_t* tc,
                                    const DistortionWindows& w, int32_t offset)
{
    std::vector<uint32_t> out(320 * 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            // A window is 320 by 240 inside a 640 by 480 table, so its start may be at most (320,
            // 240). From there the last pixel reads entry 479 * 640 + 639 = 307199, the last one.
            const int e1 = (w.y1 + y) * 640 + w.x1 + x;
            const int e2 = (w.y2 + y) * 640 + w.x2 + x;
            const int e3 = (w.y3 + y) * 640 + w.x3 + x;
            // In C++ the remainder keeps the sign of its left operand, so 256 is added and the
            // remainder taken again. Entries 10, 20 and 50 give 10 + 20 - 50 = -20, which becomes
            // 236.
            const int row = ((tr[e1] + tr[e2] - tr[e3]) % 256 + 256) % 256;
            const int column = ((tc[e1] + tc[e2] - tc[e3]) % 256 + 256) % 256;
            // The offset is added after row and column are joined, so a column overflow moves to
            // the next row. Row 2, column 250 and offset 10 give 772, which is row 3, column 4.
            const int64_t index = ((static_cast<int64_t>(row) * 256 + column + offset) % 65536 + 65536) % 65536;
            out[y * 320 + x] = texture[index];
        }
    return out;
}

TEST_F(Distortion, TableEntries)
{
    // With k = 0 the distance at the centre is zero and the formula would divide by it. The
    // expected entry is 0, not the 128 that a zero component gives elsewhere.
    EXPECT_EQ(entry(3, 240, 320), 0);    // centre of a k = 0 table
    EXPECT_EQ(entry(0, 240, 320), 0);
    EXPECT_EQ(entry(3, 0, 320), 171);    // trunc(128 - 128 * 400 / 240) = -85
    // The value is 128 + 213.33 = 341.33, cut to 341 and wrapped to the byte 85.
    EXPECT_EQ(entry(3, 479, 320), static_cast<uint8_t>(static_cast<int>(128 + 128 * (400.0 / 240) * 239 / 239)));
    EXPECT_EQ(entry(0, 240, 0), static_cast<uint8_t>(static_cast<int>(128 - 128 * (400.0 / 320))));  // -32
    // Away from the centre every table holds its component at its depth.
    const struct {
        int table;
        double k;
        bool vertical;
    } tables[] = {{0, 0, false}, {1, 175, false}, {2, 15, true}, {3, 0, true}, {4, 30, false}, {5, 30, true}};
    // Row 240 is left out, so the distance is at least 1 and the formula below can be used for the
    // k = 0 tables too.
    for (const auto& t : tables)
        for (int row : {0, 100, 239, 241, 479})
            for (int column : {0, 200, 320, 639}) {
                const double x = column - 320, y = row - 240;
                const double d = std::sqrt(x * x + y * y + t.k * t.k);
                const double r = std::sqrt(320.0 * 320 + 240.0 * 240 + t.k * t.k);
                // The value is cut to an int before it becomes a byte. Converting a negative or
                // too large floating value straight to uint8_t is undefined, while int to uint8_t
                // wraps modulo 256.
                const int v =
                    static_cast<int>(t.vertical ? 128 + 128 * (r / 240) * y / d : 128 + 128 * (r / 320) * x / d);
                EXPECT_EQ(entry(t.table, row, column), static_cast<uint8_t>(v))
                    << t.table << " " << row << " " << column;
            }
}

TEST_F(Distortion, WindowsAtTimeZero)
{
    int32_t offset = 0;
    const DistortionWindows a = distortion_windows_a(0.0f, &offset);
    EXPECT_EQ(a.x1, 320);
    EXPECT_EQ(a.y1, 120);
    EXPECT_EQ(a.x2, 160);
    EXPECT_EQ(a.y2, 220);
    EXPECT_EQ(a.x3, 160);
    EXPECT_EQ(a.y3, 210);
    // 65536 is one whole 256 by 256 texture, so at s = 0 the mapper reads the same texels as with
    // offset 0.
    EXPECT_EQ(offset, 65536);
    const DistortionWindows b = distortion_windows_b(0.0f);
    EXPECT_EQ(b.x1, 320);
    EXPECT_EQ(b.y1, 120);
    EXPECT_EQ(b.x2, 160);
    EXPECT_EQ(b.y2, 220);
    EXPECT_EQ(b.x3, 160);
    EXPECT_EQ(b.y3, 210);
}

TEST_F(Distortion, WindowsStayInsideTheTablesForAnyTime)
{
    // Infinities and NaN are among the times because a window start computed from them without a
    // bound would index outside the tables.
    const float inf = std::numeric_limits<float>::infinity();
    for (float s : {-1e30f, -12345.6f, -1.0f, 0.5f, 77.7f, 4000.0f, 1e30f, inf, -inf, std::nanf("")}) {
        int32_t offset = 0;
        for (const DistortionWindows& w : {distortion_windows_a(s, &offset), distortion_windows_b(s)}) {
            for (int x : {w.x1, w.x2, w.x3}) {
                EXPECT_GE(x, 0);
                EXPECT_LE(x, 320);
            }
            for (int y : {w.y1, w.y2, w.y3}) {
                EXPECT_GE(y, 0);
                EXPECT_LE(y, 240);
            }
        }
        EXPECT_LE(std::abs(offset), 256 * 256 + 256);
    }
}

TEST_F(Distortion, MapperFollowsItsDefinitionWithTheOffsetCarryingIntoTheRow)
{
    std::mt19937 rng(3);
    const std::vector<uint32_t> texture = random_pixels(rng, 65536);
    std::vector<uint8_t> tr(distortion_table_size), tc(distortion_table_size);
    // Random bytes replace the smooth tables so that sums below 0 and above 255 both occur and the
    // wrapping of row and column is exercised.
    for (size_t i = 0; i < tr.size(); ++i) {
        tr[i] = static_cast<uint8_t>(rng());
        tc[i] = static_cast<uint8_t>(rng());
    }
    std::uniform_int_distribution<int> wx(0, 320), wy(0, 240);
    // The offsets cover a carry out of the column (255), a full turn of the texture (65536) and
    // values below zero. For a joined index of 0, -70000 leaves -4464 and wraps to 61072.
    for (int32_t offset : {0, 1, 255, 256 * 256, -70000, 65536 + 300, -1}) {
        // Braced initialisers are evaluated left to right, so the x and y draws come from the
        // generator in a fixed order.
        const DistortionWindows w{wx(rng), wy(rng), wx(rng), wy(rng), wx(rng), wy(rng)};
        GuardedFrame f;
        three_window_map(f.data(), texture.data(), tr.data(), tc.data(), w, offset);
        ASSERT_EQ(f.frame(), reference_map(texture.data(), tr.data(), tc.data(), w, offset)) << offset;
        EXPECT_TRUE(f.guards_intact());
    }
    // Corner windows reach the last table row and column.
    const DistortionWindows corner{320, 240, 0, 0, 320, 0};
    GuardedFrame f;
    three_window_map(f.data(), texture.data(), tr.data(), tc.data(), corner, 5);
    EXPECT_EQ(f.frame(), reference_map(texture.data(), tr.data(), tc.data(), corner, 5));
}

TEST_F(Distortion, TheSecondVariantUsesTheOffsetTheFirstLeft)
{
    std::mt19937 rng(4);
    const std::vector<uint32_t> texture = random_pixels(rng, 65536);
    GuardedFrame a;
    table_distortion_a(*tables, a.data(), texture.data(), 100.0f);
    int32_t offset = 0;
    // The same time is passed again to obtain the offset that the draw above must have stored in
    // the set.
    const DistortionWindows wa = distortion_windows_a(100.0f, &offset);
    EXPECT_EQ(tables->texture_offset, offset);
    EXPECT_EQ(a.frame(), reference_map(texture.data(), table(4), table(5), wa, offset));

    const struct {
        int set, row, column;
    } sets[] = {{0, 1, 0}, {1, 3, 1}, {2, 0, 2}};
    for (const auto& s : sets) {
        GuardedFrame b;
        // The second variant gets no offset argument and must read the stored one. All three
        // passes expect the value left by time 100, so a draw that altered it would fail in a
        // later pass.
        table_distortion_b(*tables, b.data(), texture.data(), 2.5f, s.set);
        EXPECT_EQ(b.frame(),
                  reference_map(texture.data(), table(s.row), table(s.column), distortion_windows_b(2.5f), offset))
            << s.set;
    }
}

TEST_F(Distortion, EachSetOfTablesKeepsItsOwnOffset)
{
    // A new set starts at offset 0 and keeps it while another set's first
    // variant moves that set's offset.
    auto fresh = std::make_unique<DistortionTables>();
    build_distortion_tables(*fresh);
    EXPECT_EQ(fresh->texture_offset, 0);
    std::mt19937 rng(5);
    const std::vector<uint32_t> texture = random_pixels(rng, 65536);
    GuardedFrame a, b;
    table_distortion_a(*tables, a.data(), texture.data(), 100.0f);
    // If this offset were 0, the checks on the fresh set below would pass even with an offset
    // shared between sets.
    ASSERT_NE(tables->texture_offset, 0);
    table_distortion_b(*fresh, b.data(), texture.data(), 2.5f, 1);
    EXPECT_EQ(fresh->texture_offset, 0);
    EXPECT_EQ(b.frame(), reference_map(texture.data(), distortion_table(*fresh, 3), distortion_table(*fresh, 1),
                                       distortion_windows_b(2.5f), 0));
}

TEST_F(Distortion, AnUnknownTableSetDrawsNothing)
{
    // The texture colour differs from the frame's fill, so a single drawn pixel would show up in
    // the comparison.
    const std::vector<uint32_t> texture(65536, 0x123456);
    for (int set : {3, -1, 100}) {
        GuardedFrame f(0xABCDEF);
        table_distortion_b(*tables, f.data(), texture.data(), 1.0f, set);
        EXPECT_EQ(f.frame(), GuardedFrame(0xABCDEF).frame());
    }
}

}
