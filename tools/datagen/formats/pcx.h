// ZSoft PCX files, version 5, run-length encoded: 8-bit with a 256-colour
// palette at the end, or 24-bit in three planes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/canvas.h"
#include "palette.h"

// One plane of palette indices; the palette (padded to 256 entries) follows
// the picture after the marker byte 0x0C.
std::vector<uint8_t> encode_pcx_indexed(const IndexedImage& img);

// Three planes (red, green, blue) per row. The width must be even: a line of
// each plane is the width long with no padding, which is where the show's
// reader looks for the next plane. Returns an empty vector for an odd width.
std::vector<uint8_t> encode_pcx_rgb(const Image& img);

// Reads a PCX file as the show's picture loader does: the palette from the
// last 768 bytes when the version is 5, each line decoded as planes × bytes
// per line, planes taken `width` bytes apart. False with a reason on a file
// that it cannot read.
bool read_pcx(const std::vector<uint8_t>& file, Image* out, std::string* error);
