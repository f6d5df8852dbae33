// Filling a frame through a mapping grid: the texture mapper in a plain and
// a fast form, and the frame mapper.
#include "parts/grid_mappers.h"

#include "display/frame.h"
#include "platform/worker_pool.h"

#if !defined(__SSE2__)
#error "the fast grid mapper needs SSE2"
#endif
#include <emmintrin.h>

namespace {

constexpr int cell = 8;

// 16.16 values step in 32-bit arithmetic that wraps, and differences are
// divided by 8 with an arithmetic shift.
inline uint32_t eighth(uint32_t to, uint32_t from)
{
    return static_cast<uint32_t>(static_cast<int32_t>(to - from) >> 3);
}

struct CellCorners {
    uint32_t tl_u, tl_v, tr_u, tr_v, bl_u, bl_v, br_u, br_v;
};

// The corners of cell (ci, cj), each u passed through hold_u and each v
// through hold_v.
template <typename HoldU, typename HoldV>
inline CellCorners cell_corners(const MappingGrid& grid, int ci, int cj, HoldU hold_u, HoldV hold_v)
{
    const GridPoint* top = grid.points + cj * grid_columns + ci;
    const GridPoint* bottom = top + grid_columns;
    return {hold_u(top[0].u),    hold_v(top[0].v),    hold_u(top[1].u),    hold_v(top[1].v),
            hold_u(bottom[0].u), hold_v(bottom[0].v), hold_u(bottom[1].u), hold_v(bottom[1].v)};
}

// The texture mappers take the corners as they are: the texture repeats.
inline uint32_t as_is(int32_t value)
{
    return static_cast<uint32_t>(value);
}

inline auto texture_corners(const MappingGrid& grid)
{
    return [&grid](int ci, int cj) { return cell_corners(grid, ci, cj, as_is, as_is); };
}

inline int held(int n, int limit)
{
    return n < 0 ? 0 : (n > limit ? limit : n);
}

// The rows of cells a mapper walks: all of them, or one thread's share.
struct CellRows {
    int begin = 0;
    int end = grid_rows - 1;
};

// Walks every cell of the rows of cells asked for: for each of its 8 rows,
// calls row(destination row pointer, u, v, du, dv) for the 8 pixels from the
// left edge.
template <typename Corners, typename Row>
void walk_cells(uint32_t* destination, int cells_across, int cells_down, Corners get_corners, Row row,
                CellRows rows = {})
{
    cells_across = held(cells_across, grid_columns - 1);
    cells_down = held(cells_down, grid_rows - 1);
    if (rows.end < cells_down)
        cells_down = rows.end;
    for (int cj = rows.begin; cj < cells_down; ++cj)
        for (int ci = 0; ci < cells_across; ++ci) {
            const CellCorners c = get_corners(ci, cj);
            uint32_t lu = c.tl_u, lv = c.tl_v, ru = c.tr_u, rv = c.tr_v;
            const uint32_t dlu = eighth(c.bl_u, c.tl_u), dlv = eighth(c.bl_v, c.tl_v);
            const uint32_t dru = eighth(c.br_u, c.tr_u), drv = eighth(c.br_v, c.tr_v);
            uint32_t* d = destination + cj * cell * FRAME_WIDTH + ci * cell;
            for (int py = 0; py < cell; ++py, d += FRAME_WIDTH) {
                row(d, lu, lv, eighth(ru, lu), eighth(rv, lv));
                lu += dlu;
                lv += dlv;
                ru += dru;
                rv += drv;
            }
        }
}

inline uint32_t texel_index(uint32_t u, uint32_t v)
{
    return ((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF);
}

}

namespace {

void map_texture_plain(const MappingGrid& grid, uint32_t* destination, const uint32_t* texture, int cells_across,
                       int cells_down, CellRows rows)
{
    walk_cells(
        destination, cells_across, cells_down, texture_corners(grid),
        [texture](uint32_t* d, uint32_t u, uint32_t v, uint32_t du, uint32_t dv) {
            for (int x = 0; x < cell; ++x, u += du, v += dv)
                d[x] = texture[texel_index(u, v)];
        },
        rows);
}

}

void grid_map_texture_plain(const MappingGrid& grid, uint32_t* destination, const uint32_t* texture,
                            int cells_across, int cells_down)
{
    map_texture_plain(grid, destination, texture, cells_across, cells_down, {});
}

// The eight positions of a cell row are stepped in two registers of four
// lanes and turned into texel indices together; the texels are then fetched
// one by one.
namespace {

void map_texture_mmx(const MappingGrid& grid, uint32_t* destination, const uint32_t* texture, int cells_across,
                     int cells_down, CellRows rows)
{
    const __m128i low_byte = _mm_set1_epi32(0xFF);
    const __m128i row_byte = _mm_set1_epi32(0xFF00);
    alignas(16) uint32_t index[8];
    walk_cells(destination, cells_across, cells_down, texture_corners(grid),
               [&](uint32_t* d, uint32_t u, uint32_t v, uint32_t du, uint32_t dv) {
                   const __m128i u0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(u)),
                                                    _mm_set_epi32(static_cast<int>(3 * du), static_cast<int>(2 * du),
                                                                  static_cast<int>(du), 0));
                   const __m128i v0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(v)),
                                                    _mm_set_epi32(static_cast<int>(3 * dv), static_cast<int>(2 * dv),
                                                                  static_cast<int>(dv), 0));
                   const __m128i u1 = _mm_add_epi32(u0, _mm_set1_epi32(static_cast<int>(4 * du)));
                   const __m128i v1 = _mm_add_epi32(v0, _mm_set1_epi32(static_cast<int>(4 * dv)));
                   auto indices = [&](__m128i uu, __m128i vv) {
                       return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(vv, 8), row_byte),
                                           _mm_and_si128(_mm_srli_epi32(uu, 16), low_byte));
                   };
                   _mm_store_si128(reinterpret_cast<__m128i*>(index), indices(u0, v0));
                   _mm_store_si128(reinterpret_cast<__m128i*>(index + 4), indices(u1, v1));
                   for (int x = 0; x < cell; ++x)
                       d[x] = texture[index[x]];
               }, rows);
}

}

void grid_map_texture_mmx(const MappingGrid& grid, uint32_t* destination, const uint32_t* texture, int cells_across,
                          int cells_down)
{
    map_texture_mmx(grid, destination, texture, cells_across, cells_down, {});
}

void grid_map_texture(const KernelForms& forms, const MappingGrid& grid, uint32_t* destination, const uint32_t* texture, int cells_across,
                      int cells_down)
{
    // Each thread maps whole rows of cells; a cell's pixels are its own.
    constexpr int MIN_CELL_ROWS = 4;
    split_run(forms, held(cells_down, grid_rows - 1), 1, MIN_CELL_ROWS, [&](int begin, int end) {
        if (forms.fast())
            map_texture_mmx(grid, destination, texture, cells_across, cells_down, {begin, end});
        else
            map_texture_plain(grid, destination, texture, cells_across, cells_down, {begin, end});
    });
}

void grid_map_frame(const MappingGrid& grid, uint32_t* destination, const uint32_t* source, int cells_across,
                    int cells_down)
{
    // Corners are held inside the source, with a margin of 16/65536 pixel
    // at the low end: stepping by eighths rounded down can undershoot the
    // lower corner by up to 12 units, never overshoot the higher one.
    constexpr uint32_t low = 16;
    constexpr uint32_t high_u = (static_cast<uint32_t>(FRAME_WIDTH - 1) << 16) | 0xFFFF;
    constexpr uint32_t high_v = (static_cast<uint32_t>(FRAME_HEIGHT - 1) << 16) | 0xFFFF;
    auto hold = [](int32_t value, uint32_t high) {
        return value < static_cast<int32_t>(low)
                   ? low
                   : (static_cast<uint32_t>(value) > high ? high : static_cast<uint32_t>(value));
    };
    auto hold_u = [&](int32_t value) { return hold(value, high_u); };
    auto hold_v = [&](int32_t value) { return hold(value, high_v); };
    auto held_corners = [&](int ci, int cj) { return cell_corners(grid, ci, cj, hold_u, hold_v); };
    walk_cells(destination, cells_across, cells_down, held_corners,
               [source](uint32_t* d, uint32_t u, uint32_t v, uint32_t du, uint32_t dv) {
                   for (int x = 0; x < cell; ++x, u += du, v += dv)
                       d[x] = source[(v >> 16) * FRAME_WIDTH + (u >> 16)];
               });
}
