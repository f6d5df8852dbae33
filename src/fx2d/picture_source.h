// How the effects read their picture files ("textures\light.jpg",
// "gfx\sprite.jpg"): through the program's picture loader, or through
// another reader handed in by the caller (the tests use fixtures that way).
#pragma once
#include <cstdint>

// Decodes the picture named by its relative data path into `pixels`, which
// holds width x height pixels of 0x00RRGGBB. Returns 1 when the file was
// read and is exactly that size; otherwise 0, and nothing is written past
// the buffer. A reader may end the program itself on a missing file.
using PictureReader = int (*)(const char* path, uint32_t* pixels, int width, int height);

// The program's picture loader, after checking that the file has exactly
// that size. A missing or damaged file ends the program.
int loader_picture_reader(const char* path, uint32_t* pixels, int width, int height);

// Reads through `reader` (the program's loader when null); 0 without
// pixels or for a size below 1 x 1.
int read_picture(const char* path, uint32_t* pixels, int width, int height, PictureReader reader);
