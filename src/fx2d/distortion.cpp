// Building the direction tables, the two window paths and the three-window
// texture mapper.
#include "fx2d/distortion.h"

#include <cmath>
#include <cstddef>

#include "display/frame.h"
#include "fx2d/safe_convert.h"
#include "maths/exact_math.h"

#if !defined(__SSE2__)
#error "the distortion mapper needs SSE2"
#endif
#include <emmintrin.h>

namespace {

// Fills one table with the vertical (vertical = true) or horizontal
// component of the direction to each entry at depth k, low 8 bits.
void build_table(uint8_t* t, double k, bool vertical)
{
    // Distance from the centre to a corner of the table at depth k. With it as the scale, the
    // component comes out as exactly -128 or +128 at a corner, where d equals r, so the top left
    // entry is 128 - 128 = 0.
    const double r = std::sqrt(320.0 * 320.0 + 240.0 * 240.0 + k * k);
    for (int i = 0; i < distortion_table_height; ++i)
        for (int j = 0; j < distortion_table_width; ++j) {
            const double x = j - 320;
            const double y = i - 240;
            const double d = std::sqrt(x * x + y * y + k * k);
            // At depth 0 the centre entry (column 320, row 240) has d = 0. It keeps this 0, since
            // 0 / 0 has no valid conversion to int.
            int value = 0;
            if (d != 0.0)
                value = vertical ? static_cast<int>(128.0 + 128.0 * (r / 240.0) * y / d)
                                 : static_cast<int>(128.0 + 128.0 * (r / 320.0) * x / d);
            // Away from the corners a value can leave 0 to 255 and wraps. At depth 0, x = -320 and
            // y = 0 give 128 - 160 = -32, stored as 224. The mapper adds the bytes modulo 256, so
            // the wrap does no harm there.
            t[i * distortion_table_width + j] = static_cast<uint8_t>(value & 0xFF);
        }
}

// Holds a window's left edge where a full frame width still fits in the table: at 320 the last
// column read is 639.
int window_x(double v)
{
    return clamped_trunc(v, 0, distortion_table_width - FRAME_WIDTH);
}

int window_y(double v)
{
    return clamped_trunc(v, 0, distortion_table_height - FRAME_HEIGHT);
}

}

void build_distortion_tables(DistortionTables& d)
{
    // A writable counterpart of distortion_table, which returns const pointers.
    auto table = [&d](int n) { return d.tables + n * distortion_table_size; };
    build_table(table(0), 0.0, false);
    build_table(table(1), 175.0, false);
    build_table(table(2), 15.0, true);
    build_table(table(3), 0.0, true);
    build_table(table(4), 30.0, false);
    build_table(table(5), 30.0, true);
}

// All paths are sines and cosines of s times pi, with divisors that differ so the windows drift
// against each other. At s = 0 the origins are (320, 120), (160, 220) and (160, 210). The offset's
// cosine part counts whole texture rows of 256 texels and its sine part single texels; at s = 0 it
// is 65536, which the mapper wraps to 0.
DistortionWindows distortion_windows_a(float s, int32_t* texture_offset)
{
    const double v = s * 3.1415926535;
    DistortionWindows w;
    w.x1 = window_x(160.0 * exact_cos(v / 128.0) + 160.0);
    w.y1 = window_y(50.0 * exact_sin(v / 128.0) + 120.0);
    w.x2 = window_x(130.0 * exact_sin(v / 248.0) + 160.0);
    w.y2 = window_y(100.0 * exact_cos(v / 168.0) + 120.0);
    w.x3 = window_x(70.0 * exact_sin(v / 228.0) + 160.0);
    w.y3 = window_y(90.0 * exact_cos(v / 328.0) + 120.0);
    *texture_offset =
        saturating_trunc(256.0 * exact_cos(v / 412.0)) * 256 + saturating_trunc(256.0 * exact_sin(v / 312.0));
    return w;
}

// Here s is itself the angle in radians, without the factor pi of the first variant. The texture
// offset is not touched.
DistortionWindows distortion_windows_b(float s)
{
    const double a = s;
    DistortionWindows w;
    w.x1 = window_x(160.0 * exact_cos(a) + 160.0);
    w.y1 = window_y(50.0 * exact_sin(a) + 120.0);
    w.x2 = window_x(130.0 * exact_sin(2.0 * a / 3.0) + 160.0);
    w.y2 = window_y(100.0 * exact_cos(5.0 * a / 6.0) + 120.0);
    w.x3 = window_x(70.0 * exact_sin(5.0 * a / 8.0) + 160.0);
    w.y3 = window_y(90.0 * exact_cos(5.0 * a / 9.0) + 120.0);
    return w;
}

// Sixteen pixels per step: the byte sums wrap modulo 256 in byte lanes, each
// pair (column, row) widens to a 16-bit index and the offset wraps it
// modulo 65536 in 16-bit lanes; the texels are then fetched one by one.
void three_window_map(uint32_t* destination, const uint32_t* texture, const uint8_t* row_table,
                      const uint8_t* column_table, DistortionWindows w, int32_t texture_offset)
{
    // Origins may come from any caller, so they are clamped again before they become table
    // positions; the reads below have no other bounds check.
    w.x1 = window_x(w.x1);
    w.x2 = window_x(w.x2);
    w.x3 = window_x(w.x3);
    w.y1 = window_y(w.y1);
    w.y2 = window_y(w.y2);
    w.y3 = window_y(w.y3);
    // Only the low 16 bits matter, because the index wraps at 65536. An offset of -256 becomes
    // 0xFF00 and moves every lookup up one texture row.
    const __m128i offset = _mm_set1_epi16(static_cast<short>(texture_offset & 0xFFFF));
    // The aligned stores below need this 16-byte alignment.
    alignas(16) uint16_t index[16];
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        const size_t e1 = static_cast<size_t>(w.y1 + y) * distortion_table_width + w.x1;
        const size_t e2 = static_cast<size_t>(w.y2 + y) * distortion_table_width + w.x2;
        const size_t e3 = static_cast<size_t>(w.y3 + y) * distortion_table_width + w.x3;
        uint32_t* d = destination + y * FRAME_WIDTH;
        // The frame width must be a multiple of 16, or the last step would run past the row in
        // both the tables and the destination.
        for (int x = 0; x < FRAME_WIDTH; x += 16) {
            auto load = [x](const uint8_t* t, size_t e) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + e + x));
            };
            // Wrapping after each step gives the same byte as wrapping once at the end: 200 + 100
            // - 50 goes through 44 to 250.
            const __m128i row =
                _mm_sub_epi8(_mm_add_epi8(load(row_table, e1), load(row_table, e2)), load(row_table, e3));
            const __m128i column =
                _mm_sub_epi8(_mm_add_epi8(load(column_table, e1), load(column_table, e2)), load(column_table, e3));
            // Interleaving puts the column in the low byte and the row in the high byte of each
            // lane, which is row * 256 + column. This store covers pixels 0 to 7 of the step, the
            // next one 8 to 15.
            _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_add_epi16(_mm_unpacklo_epi8(column, row), offset));
            _mm_store_si128(reinterpret_cast<__m128i*>(index + 8),
                            _mm_add_epi16(_mm_unpackhi_epi8(column, row), offset));
            // An index can take any value up to 65535, so the texture must hold all 65536 texels.
            for (int k = 0; k < 16; ++k)
                d[x + k] = texture[index[k]];
        }
    }
}

// The windows are computed first because that call also stores the new offset in d, which the
// mapper then receives. Table 4 (horizontal) picks texture rows and table 5 (vertical) texture
// columns, both at depth 30.
void table_distortion_a(DistortionTables& d, uint32_t* destination, const uint32_t* texture, float s)
{
    const DistortionWindows w = distortion_windows_a(s, &d.texture_offset);
    three_window_map(destination, texture, distortion_table(d, 4), distortion_table(d, 5), w, d.texture_offset);
}

void table_distortion_b(const DistortionTables& d, uint32_t* destination, const uint32_t* texture, float s,
                        int table_set)
{
    auto table = [&d](int n) { return distortion_table(d, n); };
    const uint8_t* row_table;
    const uint8_t* column_table;
    // Each set pairs two tables of different depth. Set 0 uses two horizontal tables; sets 1 and 2
    // combine a vertical with a horizontal one.
    switch (table_set) {
    case 0: row_table = table(1); column_table = table(0); break;
    case 1: row_table = table(3); column_table = table(1); break;
    case 2: row_table = table(0); column_table = table(2); break;
    default: return;
    }
    three_window_map(destination, texture, row_table, column_table, distortion_windows_b(s), d.texture_offset);
}
