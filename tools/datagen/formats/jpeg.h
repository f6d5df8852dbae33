// JPEG files through libjpeg: a deterministic writer (fixed quality, no
// chroma subsampling, integer DCT) and a reader with libjpeg's defaults, as
// the show's picture loader uses them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/canvas.h"

// Baseline JFIF, 4:4:4, the slow integer DCT and optimised Huffman tables:
// the same picture gives the same bytes on every run.
std::vector<uint8_t> encode_jpeg(const Image& img, int quality = 92);

// Decodes with the default parameters (RGB out; greyscale gives grey
// pixels). False with libjpeg's message on a stream it cannot read.
bool decode_jpeg(const std::vector<uint8_t>& file, Image* out, std::string* error);
