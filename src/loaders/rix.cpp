// ColoRIX "RIX3" pictures (.RIX, .SCX): a 6-bit palette and one index byte a
// pixel, top row first.
#include <cstring>

#include "engine/diagnostics.h"
#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long HEADER_SIZE = 10;
}

void load_rix(const char* path, uint32_t* pixels)
{
    PictureFile file(path, "RIX", "RIX file not found\n");
    uint8_t header[HEADER_SIZE];
    need(file, 0, HEADER_SIZE, "the header");
    read_exact(file, header, sizeof header);
    const long width = header[4] | (header[5] << 8);
    const long height = header[6] | (header[7] << 8);
    if (std::memcmp(header, "RIX3", 4) != 0) {
        // The size is taken before the magic is looked at, so a size-only
        // call passes; decoding then refuses the file. A size that could not
        // be a picture's is refused at once.
        if (pixels || width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
            fatal_error("%s is not a valid .RIX file\n", path);
        picture_width = static_cast<int>(width);
        picture_height = static_cast<int>(height);
        return;
    }
    set_size(file, width, height);
    need(file, HEADER_SIZE, 768 + width * height, "the palette and pixels");
    if (!pixels)
        return;

    read_six_bit_pixels(file, pixels, width * height);
}
