// Writes the morph grid file: two matching 9 x 7 grids of control points,
// the second one's x shifted by 320.
#pragma once
#include <cstdint>
#include <vector>

#include "loaders/morph.h"

// grid_a and grid_b hold rows top first, columns left first, each point in
// its own picture's pixels; the file stores B's x plus 320.
std::vector<uint8_t> write_morph(const std::vector<MorphPoint>& grid_a, const std::vector<MorphPoint>& grid_b);
