// Reading a whole file, and reading a picture file by its extension the way
// the show's picture loader chooses its reader (PCX, TGA, JPG).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/canvas.h"

bool read_file_bytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// The text after the last dot of the path, cut to three characters and
// upper-cased ("" without a dot).
std::string picture_extension(const std::string& path);

// Reads a .pcx, .tga or .jpg file; false with a reason otherwise.
bool read_picture_file(const std::string& path, Image* out, std::string* error);
