// Raw RGB pictures (the lens-flare images): no header, rows top-down, three
// bytes red, green, blue per pixel; the size is known to the reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/canvas.h"

std::vector<uint8_t> encode_raw_rgb(const Image& img);

// False with a reason when the file is not exactly width × height × 3 bytes.
bool read_raw_rgb(const std::vector<uint8_t>& file, int width, int height, Image* out, std::string* error);
