// Animator cels: a 32-byte header that starts with the magic 0x9119, a 6-bit
// palette and one index byte a pixel, top row first.

#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long HEADER_SIZE = 32;
constexpr int CEL_MAGIC = 0x9119;
constexpr int FLIC_MAGIC = 0xAF12;  // at offset 4 of the later cels, which are FLIC files
}

LoadedPicture load_cel(const char* path, PictureRead read)
{
    PictureFile file(path, "CEL", "CEL file not found\n");
    uint8_t header[HEADER_SIZE];
    need(file, 0, HEADER_SIZE, "the header");
    read_exact(file, header, sizeof header);
    if (le16_at(header, 0) != CEL_MAGIC) {
        if (le16_at(header, 4) == FLIC_MAGIC)
            unsupported(file, "cels stored as FLIC animations are not supported");
        damaged(file, "it does not start with the cel magic 0x9119");
    }
    const long width = static_cast<int16_t>(le16_at(header, 2));
    const long height = static_cast<int16_t>(le16_at(header, 4));
    LoadedPicture picture = start_picture(file, width, height, read);
    need(file, HEADER_SIZE, 768 + width * height, "the palette and pixels");
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    read_six_bit_pixels(file, pixels, width * height);
    return picture;
}
