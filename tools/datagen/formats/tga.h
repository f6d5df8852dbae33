// Truevision Targa files: 24-bit true colour, uncompressed (type 2) or
// run-length encoded (type 10).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/canvas.h"

// Rows bottom-up (origin at the lower left), pixels blue, green, red; with
// run-length encoding no packet crosses the end of a row.
std::vector<uint8_t> encode_tga(const Image& img, bool run_length);

// Reads a Targa file as the show's picture loader does (types 1, 2, 9, 10,
// always flipped from bottom-up). False with a reason on a file that it
// cannot read.
bool read_tga(const std::vector<uint8_t>& file, Image* out, std::string* error);
