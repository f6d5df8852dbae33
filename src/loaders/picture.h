// Pictures of every kind the show reads (PCX, Targa, Windows bitmap,
// LBM/IFF, RIX/SCX, JPEG, CEL), chosen by the file name's extension and
// decoded into 32-bit pixels 0x00RRGGBB, top row first, no row padding.
#pragma once
#include <cstdint>

// Width and height of the picture read by the last call, in either mode.
extern int picture_width;
extern int picture_height;

// Without pixels: reads only the size into picture_width and picture_height.
// With pixels (at least picture_width x picture_height of them): decodes the
// whole picture. `path` is a data name ("gfx\\title1.pcx"). A missing file,
// an extension that is not read, or a damaged file ends the program with a
// message; so does a picture of more than 8192 pixels on a side.
void load_picture(const char* path, uint32_t* pixels);

// The readers behind load_picture, one per kind of file, same contract.
void load_pcx(const char* path, uint32_t* pixels);
void load_tga(const char* path, uint32_t* pixels);
void load_bmp(const char* path, uint32_t* pixels);
void load_iff(const char* path, uint32_t* pixels);  // .IFF and .LBM
void load_rix(const char* path, uint32_t* pixels);  // .RIX and .SCX
void load_jpeg(const char* path, uint32_t* pixels);
void load_cel(const char* path, uint32_t* pixels);
