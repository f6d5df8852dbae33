// The morph grid file writer.
#include "datagen/scenes/morph_writer.h"

#include "datagen/output.h"

// Both grids need at least MORPH_COLUMNS * MORPH_ROWS points. Matching points are stored side by
// side, so a B x of 10 is written as 330.
std::vector<uint8_t> write_morph(const std::vector<MorphPoint>& grid_a, const std::vector<MorphPoint>& grid_b)
{
    ByteWriter w;
    w.text("VYN HAR KULT MORPHEPROGRAM");
    w.i32(MORPH_COLUMNS);
    w.i32(MORPH_ROWS);
    for (int i = 0; i < MORPH_COLUMNS * MORPH_ROWS; ++i) {
        w.i32(grid_a[i].x);
        w.i32(grid_a[i].y);
        w.i32(grid_b[i].x + 320);
        w.i32(grid_b[i].y);
    }
    return w.bytes();
}
