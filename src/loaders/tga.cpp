// Targa pictures: colour-mapped (types 1 and 9) and 24-bit true colour
// (types 2 and 10), uncompressed or in run-length packets, stored bottom up.
#include <cstring>
#include <vector>

#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long HEADER_SIZE = 18;
// A packet of two bytes (four for true colour) yields at most 128 pixels.
constexpr long long PACKET_PIXELS = 128;

// Bytes one stored value takes, by image type; 0 for types not read.
int value_size(int type)
{
    switch (type) {
    case 1:
    case 9:
        return 1;
    case 2:
    case 10:
        return 3;
    default:
        return 0;
    }
}

uint32_t value_pixel(const uint8_t* value, int size, const uint8_t* palette)
{
    if (size == 1)
        value = palette + 3 * value[0];
    return rgb(value[2], value[1], value[0]);  // blue, green, red
}

void decode_packets(const PictureFile& file, uint32_t* pixels, long count, int size,
                    const uint8_t* palette)
{
    uint8_t value[3];
    long i = 0;
    while (i < count) {
        const int packet = next_byte(file);
        if (packet >= 128) {
            for (int k = 0; k < size; ++k)
                value[k] = static_cast<uint8_t>(next_byte(file));
            const uint32_t pixel = value_pixel(value, size, palette);
            for (int n = packet - 127; n > 0 && i < count; --n)
                pixels[i++] = pixel;
        } else {
            // A packet that would pass the end of the picture stops there.
            for (int n = packet + 1; n > 0 && i < count; --n) {
                for (int k = 0; k < size; ++k)
                    value[k] = static_cast<uint8_t>(next_byte(file));
                pixels[i++] = value_pixel(value, size, palette);
            }
        }
    }
}
} // namespace

LoadedPicture load_tga(const char* path, PictureRead read)
{
    PictureFile file(path, "TGA", "TGA file not found\n");
    uint8_t header[HEADER_SIZE];
    need(file, 0, HEADER_SIZE, "the header");
    read_exact(file, header, sizeof header);
    const int id_length = header[0];
    const int map_type = header[1];
    const int type = header[2];
    const long map_bytes = map_type == 1 ? (header[5] | (header[6] << 8)) * header[7] / 8 : 0;
    const long width = header[12] | (header[13] << 8);
    const long height = header[14] | (header[15] << 8);
    LoadedPicture picture = start_picture(file, width, height, read);

    const int size = value_size(type);
    const long data = HEADER_SIZE + id_length + map_bytes;
    const long long count = static_cast<long long>(width) * height;
    if (type == 1 || type == 2)
        need(file, data, count * size, "the pixels");
    else if (type == 9 || type == 10)
        need(file, data, (count + PACKET_PIXELS - 1) / PACKET_PIXELS * (1 + size), "the packets");
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    // The colour map is taken as blue, green, red entries whatever its entry
    // size; what does not fit the 256 entries is passed over.
    uint8_t palette[768];
    std::memset(palette, 0, sizeof palette);
    seek(file, HEADER_SIZE + id_length);
    need(file, HEADER_SIZE + id_length, map_bytes, "the colour map");
    read_exact(file, palette, static_cast<size_t>(map_bytes < 768 ? map_bytes : 768));
    seek(file, data);

    if (type == 1 || type == 2) {
        std::vector<uint8_t> values(static_cast<size_t>(count * size));
        read_exact(file, values.data(), values.size());
        for (long i = 0; i < count; ++i)
            pixels[i] = value_pixel(&values[static_cast<size_t>(i * size)], size, palette);
    } else if (type == 9 || type == 10) {
        decode_packets(file, pixels, count, size, palette);
    }
    // Other image types leave the buffer as it was; every picture is flipped,
    // the origin bit of the descriptor is not looked at.
    flip_rows(pixels, static_cast<int>(width), static_cast<int>(height));
    return picture;
}
