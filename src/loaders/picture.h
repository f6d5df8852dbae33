// Pictures of every kind the show reads (PCX, Targa, Windows bitmap,
// LBM/IFF, RIX/SCX, JPEG, CEL), chosen by the file name's extension and
// decoded into 32-bit pixels 0x00RRGGBB, top row first, no row padding.
#pragma once
#include <cstdint>
#include <vector>

// The size a picture file declares.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// A decoded picture: width x height pixels, top row first.
struct LoadedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Decodes the whole picture. `path` is a data name ("gfx\\title1.pcx"). A
// missing file, an extension or a variant that is not read, or a damaged
// file ends the program with a message; so does a picture of more than 8192
// pixels on a side.
LoadedPicture load_picture(const char* path);

// Reads only the header's size, for a caller that needs nothing else; the
// same files end the program as with load_picture, except faults that only
// decoding finds.
PictureSize load_picture_size(const char* path);

// What a reader is asked for: the header's size alone, or the whole picture.
enum class PictureRead { size_only, whole };

// The readers behind load_picture, one per kind of file. With size_only the
// result's pixels stay empty.
LoadedPicture load_pcx(const char* path, PictureRead read);
LoadedPicture load_tga(const char* path, PictureRead read);
LoadedPicture load_bmp(const char* path, PictureRead read);
LoadedPicture load_iff(const char* path, PictureRead read);  // .IFF and .LBM
LoadedPicture load_rix(const char* path, PictureRead read);  // .RIX and .SCX
LoadedPicture load_jpeg(const char* path, PictureRead read);
LoadedPicture load_cel(const char* path, PictureRead read);
