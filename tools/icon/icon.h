// The program's icon, drawn from the show's title picture: the first letter
// of the name, cut out along the picture's key colour, on a rounded square of
// the type's own outline colour.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "loaders/picture.h"

// size x size pixels, 4 bytes each (red, green, blue, alpha), top row first.
struct IconImage {
    int size = 0;
    std::vector<uint8_t> rgba;
};

// Draws the icon at `size` pixels a side from a keyed title picture (its
// first pixel is the key colour). False with a message in *error when the
// picture has nothing but the key colour.
bool draw_icon(const LoadedPicture& title, int size, IconImage* icon, std::string* error);
