// Fuzz target: morph grid files, then both morph directions.
#include "fuzz/harness.h"
#include "loaders/morph.h"

namespace {
// Touches none of its arguments, so the null pointers given to both morph calls are never followed
// here.
void draw(const MorphCorner*, const MorphCorner*, const MorphCorner*, uint32_t*, const uint32_t*)
{
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name = fuzz::setup("grid.amf");
    fuzz::write_input(name, data, size);
    MorphGrids grids{};
    try {
        morph_load(&grids, name.c_str());
    } catch (const fuzz::FatalExit&) {
        // The reader may have stopped with the grids half filled, so neither direction is drawn.
        return 0;
    }
    morph_draw_forward(grids, 0.25f, nullptr, nullptr, draw);
    morph_draw_backward(grids, 0.75f, nullptr, nullptr, draw);
    return 0;
}
