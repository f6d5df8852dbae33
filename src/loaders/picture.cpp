// Choosing the picture reader by the file name's extension.
#include "loaders/picture.h"

#include <cstring>

#include "engine/diagnostics.h"
#include "engine/names.h"

namespace {
struct Reader {
    const char* extension;
    LoadedPicture (*load)(const char* path, PictureRead read);
};

const Reader readers[] = {
    {"PCX", load_pcx}, {"TGA", load_tga}, {"BMP", load_bmp}, {"IFF", load_iff}, {"LBM", load_iff},
    {"RIX", load_rix}, {"SCX", load_rix}, {"JPG", load_jpeg}, {"CEL", load_cel},
};

LoadedPicture read_picture_file(const char* path, PictureRead read)
{
    // The text after the last dot anywhere in the path, cut to three
    // characters: "x.jpeg" is a .JPE file, and a dot in a folder name counts.
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        fatal_error("sorry, unable to detect filetype of file: %s\n", path);
    char extension[4] = {0, 0, 0, 0};
    std::strncpy(extension, dot + 1, 3);
    for (const Reader& reader : readers)
        if (name_equal_nocase(extension, reader.extension))
            return reader.load(path, read);
    fatal_error("sorry, files of .%s type are not supported\n", extension);
}
} // namespace

LoadedPicture load_picture(const char* path)
{
    return read_picture_file(path, PictureRead::whole);
}

PictureSize load_picture_size(const char* path)
{
    const LoadedPicture header = read_picture_file(path, PictureRead::size_only);
    return {header.width, header.height};
}
