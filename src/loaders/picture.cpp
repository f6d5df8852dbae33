// Choosing the picture reader by the file name's extension.
#include "loaders/picture.h"

#include <cstring>

#include "engine/diagnostics.h"
#include "engine/names.h"

int picture_width = 0;
int picture_height = 0;

namespace {
struct Reader {
    const char* extension;
    void (*load)(const char* path, uint32_t* pixels);
};

const Reader readers[] = {
    {"PCX", load_pcx}, {"TGA", load_tga}, {"BMP", load_bmp}, {"IFF", load_iff}, {"LBM", load_iff},
    {"RIX", load_rix}, {"SCX", load_rix}, {"JPG", load_jpeg}, {"CEL", load_cel},
};
} // namespace

void load_picture(const char* path, uint32_t* pixels)
{
    // The text after the last dot anywhere in the path, cut to three
    // characters: "x.jpeg" is a .JPE file, and a dot in a folder name counts.
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        fatal_error("sorry, unable to detect filetype of file: %s\n", path);
    char extension[4] = {0, 0, 0, 0};
    std::strncpy(extension, dot + 1, 3);
    for (const Reader& reader : readers)
        if (name_equal_nocase(extension, reader.extension)) {
            reader.load(path, pixels);
            return;
        }
    fatal_error("sorry, files of .%s type are not supported\n", extension);
}
