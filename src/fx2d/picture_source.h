// How the effects read their picture files ("textures\light.jpg",
// "gfx\sprite.jpg"): through the program's picture loader, or through a
// reader installed in its place (the tests use fixtures that way).
#pragma once
#include <cstdint>

// Decodes the picture named by its relative data path into `pixels`, which
// holds width x height pixels of 0x00RRGGBB. Returns 1 when the file was
// read and is exactly that size; otherwise 0, and nothing is written past
// the buffer. A reader may end the program itself on a missing file.
using PictureReader = int (*)(const char* path, uint32_t* pixels, int width, int height);

void set_picture_reader(PictureReader reader);

// Reads through the installed reader, or, when none is installed, through
// the picture loader after checking that the file has exactly that size.
int read_picture(const char* path, uint32_t* pixels, int width, int height);
