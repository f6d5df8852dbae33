// The morph grid file and the triangles of a morph between two pictures.
#include "loaders/morph.h"

#include <cstring>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/file_io.h"

namespace {
const char MAGIC[] = "VYN HAR KULT MORPHEPROGRAM";
constexpr long MAGIC_SIZE = sizeof MAGIC;  // with its zero byte: 27
constexpr long POINT_SIZE = 16;            // A.x, A.y, B.x, B.y
// Grid B stands to the right of grid A in the file's coordinates.
constexpr float B_SHIFT = 320.0f;

// The two numbers are whatever the reason speaks of, such as size found and size needed, or
// columns and rows.
[[noreturn]] void damaged(const char* path, const char* reason, long long a, long long b)
{
    fatal_error("MORPH file %s is damaged: %s (%lld, %lld)\n", path, reason, a, b);
}

struct PointPair {
    float ax, ay, bx, by;  // B moved back into the second picture's own coordinates
};

// Brings both points into picture coordinates: a B point stored at x 420 becomes 100. The y values
// need no shift.
PointPair point_pair(const MorphGrids& grids, int row, int column)
{
    const MorphPoint& a = grids.a.point[row][column];
    const MorphPoint& b = grids.b.point[row][column];
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x) - B_SHIFT,
            static_cast<float>(b.y)};
}

// Moves from A at t = 0 to B at t = 1 while sampling at A. With A at x 100, B at 140 and t = 0.25,
// the corner is drawn at 110 and sampled at 100.
MorphCorner forward_corner(const MorphGrids& grids, float t, int row, int column)
{
    const PointPair p = point_pair(grids, row, column);
    return {p.ax + t * (p.bx - p.ax), p.ay + t * (p.by - p.ay), p.ax, p.ay};
}

// The mirror image, starting from B: the same points and t = 0.25 give 130, sampled at 140. Its
// shape matches the forward one at 1 - t, since t = 0.75 gives 110 here.
MorphCorner backward_corner(const MorphGrids& grids, float t, int row, int column)
{
    const PointPair p = point_pair(grids, row, column);
    return {p.bx + t * (p.ax - p.bx), p.by + t * (p.ay - p.by), p.bx, p.by};
}

// Shared by both directions; `corner` alone decides which way the points move and which grid is
// sampled.
void draw_cells(const MorphGrids& grids, float t, const uint32_t* source, uint32_t* destination,
                const MorphTriangleDrawer& drawer,
                MorphCorner (*corner)(const MorphGrids&, float, int, int))
{
    // NaN fails every comparison, so the negated test catches it where `t < 0` would let it
    // through.
    if (!(t > 0.0f))  // NaN too
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    if (!drawer)
        return;
    // Cells lie between points, so 7 rows and 9 columns of points give 6 by 8 cells and 96
    // triangles.
    for (int r = 0; r < MORPH_ROWS - 1; ++r)
        for (int c = 0; c < MORPH_COLUMNS - 1; ++c) {
            const MorphCorner top_left = corner(grids, t, r, c);
            const MorphCorner top_right = corner(grids, t, r, c + 1);
            const MorphCorner bottom_left = corner(grids, t, r + 1, c);
            const MorphCorner bottom_right = corner(grids, t, r + 1, c + 1);
            drawer(&top_left, &top_right, &bottom_left, destination, source);
            // Shares the diagonal from top right to bottom left with the first triangle but runs
            // round the opposite way, so a drawer must accept both windings.
            drawer(&bottom_right, &top_right, &bottom_left, destination, source);
        }
}
} // namespace

int morph_load(MorphGrids* grids, const char* path)
{
    FileHandle file(open_data_file(path, "rb"));
    if (!file)
        return 0;
    FILE* f = file.get();
    const long size = file_size(f);
    if (!read_magic(f, MAGIC, MAGIC_SIZE))
        return 0;
    if (size < MAGIC_SIZE + 8)
        damaged(path, "it ends inside its grid size", size, MAGIC_SIZE + 8);
    const int32_t columns = static_cast<int32_t>(read_u32(f));
    const int32_t rows = static_cast<int32_t>(read_u32(f));
    if (columns < 0 || rows < 0)
        damaged(path, "its grid size is negative", columns, rows);
    // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits and pass the size
    // check.
    const long long points = static_cast<long long>(columns) * rows;
    // Dividing the bytes left avoids a product that could overflow. A 9 by 7 grid needs 63 points
    // of 16 bytes, so a file of at least 1043 bytes.
    if (points > (size - MAGIC_SIZE - 8) / POINT_SIZE)
        damaged(path, "its grid of columns by rows runs past its end", columns, rows);

    // A grid of no points reads nothing (and does not walk 2^31 empty rows).
    const int32_t read_rows = points == 0 ? 0 : rows;
    for (int32_t r = 0; r < read_rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            MorphPoint a, b;
            a.x = static_cast<int32_t>(read_u32(f));
            a.y = static_cast<int32_t>(read_u32(f));
            b.x = static_cast<int32_t>(read_u32(f));
            b.y = static_cast<int32_t>(read_u32(f));
            // Points outside the grid have to be read all the same to reach those after them. A
            // smaller grid in the file leaves the remaining points unchanged.
            if (r < MORPH_ROWS && c < MORPH_COLUMNS) {
                grids->a.point[r][c] = a;
                grids->b.point[r][c] = b;
            }
        }
    return 1;
}

void morph_draw_forward(const MorphGrids& grids, float t, const uint32_t* source,
                        uint32_t* destination, const MorphTriangleDrawer& drawer)
{
    draw_cells(grids, t, source, destination, drawer, forward_corner);
}

void morph_draw_backward(const MorphGrids& grids, float t, const uint32_t* source,
                         uint32_t* destination, const MorphTriangleDrawer& drawer)
{
    draw_cells(grids, t, source, destination, drawer, backward_corner);
}
