// Reducing a picture to a palette of at most 256 colours, for the 8-bit
// picture files.
#pragma once
#include <cstdint>
#include <vector>

#include "datagen/canvas.h"

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;    // one per pixel, row-major, top row first
    std::vector<uint32_t> palette;   // 0x00RRGGBB, at most 256 entries
};

// Median cut to at most `max_colours` entries, then every colour mapped to
// its nearest entry; a picture with few enough colours keeps them exactly.
// With a key colour, the key is entry 0, only pixels of exactly that colour
// use it, and no other entry equals it, so a colour-keyed copy of the
// expanded picture skips exactly the key's pixels.
IndexedImage quantize(const Image& img, int max_colours = 256, const uint32_t* key = nullptr);

// The picture an indexed image stands for.
Image expand(const IndexedImage& indexed);
