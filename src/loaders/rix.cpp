// ColoRIX "RIX3" pictures (.RIX, .SCX): a 6-bit palette of 256 colours and
// one index byte a pixel, uncompressed, top row first.
#include <cstring>

#include "engine/diagnostics.h"
#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long HEADER_SIZE = 10;
constexpr int VGA_PALETTE = 0xAF;  // palette type: 256 colours of 6-bit components
constexpr int LINEAR = 0;          // storage type: not compressed, encrypted or extended
}

LoadedPicture load_rix(const char* path, PictureRead read)
{
    PictureFile file(path, "RIX", "RIX file not found\n");
    uint8_t header[HEADER_SIZE];
    need(file, 0, HEADER_SIZE, "the header");
    read_exact(file, header, sizeof header);
    const long width = le16_at(header, 4);
    const long height = le16_at(header, 6);
    if (std::memcmp(header, "RIX3", 4) != 0) {
        // The size is taken before the magic is looked at, so a size-only
        // call passes; decoding then refuses the file. A size that could not
        // be a picture's is refused at once.
        if (read == PictureRead::whole || width < 1 || height < 1 || width > MAX_SIDE ||
            height > MAX_SIDE)
            fatal_error("%s is not a valid .RIX file\n", path);
        return start_picture(file, width, height, read);
    }
    LoadedPicture picture = start_picture(file, width, height, read);
    if (header[8] != VGA_PALETTE)
        unsupported(file, "RIX pictures of palette type 0x%02X are not supported (0xAF, 256 colours, is)",
                    header[8]);
    if (header[9] != LINEAR)
        unsupported(file, "compressed, encrypted or extended RIX pictures (storage type 0x%02X) are not supported",
                    header[9]);
    need(file, HEADER_SIZE, 768 + width * height, "the palette and pixels");
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    read_six_bit_pixels(file, pixels, width * height);
    return picture;
}
