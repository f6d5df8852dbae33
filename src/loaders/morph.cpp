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

MorphGrid grid_a;
MorphGrid grid_b;
MorphTriangleDrawer triangle_drawer = nullptr;


[[noreturn]] void damaged(const char* path, const char* reason, long long a, long long b)
{
    fatal_error("MORPH file %s is damaged: %s (%lld, %lld)\n", path, reason, a, b);
}

struct PointPair {
    float ax, ay, bx, by;  // B moved back into the second picture's own coordinates
};

PointPair point_pair(int row, int column)
{
    const MorphPoint& a = grid_a.point[row][column];
    const MorphPoint& b = grid_b.point[row][column];
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x) - B_SHIFT,
            static_cast<float>(b.y)};
}

MorphCorner forward_corner(float t, int row, int column)
{
    const PointPair p = point_pair(row, column);
    return {p.ax + t * (p.bx - p.ax), p.ay + t * (p.by - p.ay), p.ax, p.ay};
}

MorphCorner backward_corner(float t, int row, int column)
{
    const PointPair p = point_pair(row, column);
    return {p.bx + t * (p.ax - p.bx), p.by + t * (p.ay - p.by), p.bx, p.by};
}

void draw_cells(float t, const uint32_t* source, uint32_t* destination,
                MorphCorner (*corner)(float, int, int))
{
    if (!(t > 0.0f))  // NaN too
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    if (!triangle_drawer)
        return;
    for (int r = 0; r < MORPH_ROWS - 1; ++r)
        for (int c = 0; c < MORPH_COLUMNS - 1; ++c) {
            const MorphCorner top_left = corner(t, r, c);
            const MorphCorner top_right = corner(t, r, c + 1);
            const MorphCorner bottom_left = corner(t, r + 1, c);
            const MorphCorner bottom_right = corner(t, r + 1, c + 1);
            triangle_drawer(&top_left, &top_right, &bottom_left, destination, source);
            triangle_drawer(&bottom_right, &top_right, &bottom_left, destination, source);
        }
}

// Why a file did not give the grids.
enum class MorphRead { done, not_found, not_morph };

MorphRead read_grids(const char* path)
{
    FileHandle file(open_data_file(path, "rb"));
    if (!file)
        return MorphRead::not_found;
    FILE* f = file.get();
    const long size = file_size(f);
    char magic[MAGIC_SIZE + 1] = {};
    if (std::fread(magic, 1, MAGIC_SIZE, f) != static_cast<size_t>(MAGIC_SIZE) ||
        std::strcmp(magic, MAGIC) != 0)
        return MorphRead::not_morph;
    if (size < MAGIC_SIZE + 8)
        damaged(path, "it ends inside its grid size", size, MAGIC_SIZE + 8);
    const int32_t columns = static_cast<int32_t>(read_u32(f));
    const int32_t rows = static_cast<int32_t>(read_u32(f));
    if (columns < 0 || rows < 0)
        damaged(path, "its grid size is negative", columns, rows);
    const long long points = static_cast<long long>(columns) * rows;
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
            if (r < MORPH_ROWS && c < MORPH_COLUMNS) {
                grid_a.point[r][c] = a;
                grid_b.point[r][c] = b;
            }
        }
    return MorphRead::done;
}
} // namespace

int morph_load(const char* path)
{
    return read_grids(path) == MorphRead::done ? 1 : 0;
}

void morph_load_required(const char* path)
{
    switch (read_grids(path)) {
    case MorphRead::done:
        return;
    case MorphRead::not_found:
        fatal_error("MORPH file %s not found\n", path);
    case MorphRead::not_morph:
        fatal_error("MORPH file %s is not a morph grid file\n", path);
    }
}

const MorphGrid* morph_grid_a()
{
    return &grid_a;
}

const MorphGrid* morph_grid_b()
{
    return &grid_b;
}

void morph_set_drawer(MorphTriangleDrawer drawer)
{
    triangle_drawer = drawer;
}

void morph_draw_forward(float t, const uint32_t* source, uint32_t* destination)
{
    draw_cells(t, source, destination, forward_corner);
}

void morph_draw_backward(float t, const uint32_t* source, uint32_t* destination)
{
    draw_cells(t, source, destination, backward_corner);
}
