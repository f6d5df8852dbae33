// Table distortions: six 640 x 480 byte tables of directions from the
// centre of a virtual screen; three moving 320 x 240 windows into two of
// them are added and subtracted pixel by pixel, and the sums pick texels of
// a 256 x 256 texture (the flowing tunnel and liquid looks).
#pragma once
#include <cstdint>

constexpr int distortion_table_width = 640;
constexpr int distortion_table_height = 480;
constexpr int distortion_table_size = distortion_table_width * distortion_table_height;

constexpr int distortion_table_count = 6;

// The six direction tables and the texture offset the two variants share.
struct DistortionTables {
    // T0 .. T5 one after the other, built by build_distortion_tables.
    uint8_t tables[distortion_table_count * distortion_table_size] = {};
    // Added to every texel index; set by table_distortion_a, read by both.
    int32_t texture_offset = 0;
};

// Table n (0 .. 5) of the set.
inline const uint8_t* distortion_table(const DistortionTables& d, int n)
{
    return d.tables + n * distortion_table_size;
}

void build_distortion_tables(DistortionTables& d);

// s is a time value chosen by the caller; also sets the texture offset.
void table_distortion_a(DistortionTables& d, uint32_t* destination, const uint32_t* texture, float s);
// table_set 0, 1 or 2 picks the pair of tables; any other value draws
// nothing. Uses the texture offset the last table_distortion_a left.
void table_distortion_b(const DistortionTables& d, uint32_t* destination, const uint32_t* texture, float s,
                        int table_set);

// Window origins in table positions: 0 <= x <= 320, 0 <= y <= 240.
struct DistortionWindows {
    int x1, y1, x2, y2, x3, y3;
};

// The window paths of the two variants at s; the first also gives the
// texture offset.
DistortionWindows distortion_windows_a(float s, int32_t* texture_offset);
DistortionWindows distortion_windows_b(float s);

// The shared mapper: per pixel, row byte = Tr[e1] + Tr[e2] - Tr[e3] and
// column byte likewise from Tc (each mod 256), texel index = (row byte *
// 256 + column byte + offset) mod 65536. Origins outside the table are held
// to its edges.
void three_window_map(uint32_t* destination, const uint32_t* texture, const uint8_t* row_table,
                      const uint8_t* column_table, DistortionWindows windows, int32_t texture_offset);
