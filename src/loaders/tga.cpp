// Targa pictures: colour-mapped (types 1 and 9), true colour of 15/16, 24 and
// 32 bits (types 2 and 10) and greyscale (types 3 and 11), uncompressed or in
// run-length packets, stored bottom up.
#include <vector>

#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long HEADER_SIZE = 18;
// A packet of one header byte and one value yields at most 128 pixels.
constexpr long long PACKET_PIXELS = 128;
constexpr int MAP_ENTRIES = 256;  // what an index byte can reach
constexpr int INTERLEAVE_BITS = 0xC0;  // of the image descriptor

enum class Kind { mapped, true_colour, grey };

// How one stored value becomes a pixel.
struct ValueFormat {
    Kind kind;
    int size;                // bytes a value takes
    const uint32_t* map;     // colour-mapped pictures: MAP_ENTRIES pixels
};

// A true-colour value of 2 (5-5-5, top bit ignored), 3 or 4 bytes (alpha
// dropped), blue first.
uint32_t colour_value(const uint8_t* v, int size)
{
    if (size == 2) {
        const unsigned packed = le16_at(v, 0);
        return rgb(widen_component(packed >> 10 & 31, 5), widen_component(packed >> 5 & 31, 5),
                   widen_component(packed & 31, 5));
    }
    return rgb(v[2], v[1], v[0]);
}

uint32_t value_pixel(const uint8_t* v, const ValueFormat& format)
{
    switch (format.kind) {
    case Kind::mapped:
        return format.map[v[0]];
    case Kind::grey:
        return rgb(v[0], v[0], v[0]);
    case Kind::true_colour:
        break;
    }
    return colour_value(v, format.size);
}

void decode_packets(const PictureFile& file, uint32_t* pixels, long count, const ValueFormat& format)
{
    uint8_t value[4];
    long i = 0;
    while (i < count) {
        const int packet = next_byte(file);
        if (packet >= 128) {
            read_exact(file, value, static_cast<size_t>(format.size));
            const uint32_t pixel = value_pixel(value, format);
            for (int n = packet - 127; n > 0 && i < count; --n)
                pixels[i++] = pixel;
        } else {
            // A packet that would pass the end of the picture stops there.
            for (int n = packet + 1; n > 0 && i < count; --n) {
                read_exact(file, value, static_cast<size_t>(format.size));
                pixels[i++] = value_pixel(value, format);
            }
        }
    }
}

// Bytes of one colour-map entry, or of one pixel, for a depth in bits.
int depth_bytes(int bits)
{
    return (bits + 7) / 8;
}

bool is_colour_depth(int bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The image type and depth this reader decodes, or the end of the program.
ValueFormat value_format(const PictureFile& file, const uint8_t* header, const uint32_t* map)
{
    const int map_type = header[1];
    const int type = header[2];
    const int map_bits = header[7];
    const int depth = header[16];
    if (map_type > 1)
        unsupported(file, "colour-map type %d is not supported", map_type);
    if ((header[17] & INTERLEAVE_BITS) != 0)
        unsupported(file, "interleaved Targa pictures are not supported");
    switch (type) {
    case 1:
    case 9:
        if (map_type != 1)
            damaged(file, "it is colour-mapped (image type %d) but has no colour map", type);
        if (depth != 8)
            unsupported(file, "colour-mapped Targa pictures of %d-bit indices are not supported", depth);
        if (!is_colour_depth(map_bits))
            unsupported(file, "Targa colour maps of %d-bit entries are not supported", map_bits);
        return {Kind::mapped, 1, map};
    case 2:
    case 10:
        if (!is_colour_depth(depth))
            unsupported(file, "%d-bit true-colour Targa pictures are not supported", depth);
        return {Kind::true_colour, depth_bytes(depth), map};
    case 3:
    case 11:
        if (depth != 8)
            unsupported(file, "%d-bit greyscale Targa pictures are not supported", depth);
        return {Kind::grey, 1, map};
    default:
        unsupported(file, "Targa pictures of image type %d are not supported", type);
    }
}

// The colour map's entries into `map` by their index (the first entry's
// index is in the header); entries the file does not give stay black.
void read_colour_map(const PictureFile& file, const uint8_t* header, long at, uint32_t* map)
{
    const int first = le16_at(header, 3);
    const int length = le16_at(header, 5);
    const int size = depth_bytes(header[7]);
    std::vector<uint8_t> entries(static_cast<size_t>(length) * static_cast<size_t>(size));
    seek(file, at);
    read_exact(file, entries.data(), entries.size());
    for (int e = 0; e < length && first + e < MAP_ENTRIES; ++e)
        map[first + e] = colour_value(&entries[static_cast<size_t>(e * size)], size);
}
} // namespace

LoadedPicture load_tga(const char* path, PictureRead read)
{
    PictureFile file(path, "TGA", "TGA file not found\n");
    uint8_t header[HEADER_SIZE];
    need(file, 0, HEADER_SIZE, "the header");
    read_exact(file, header, sizeof header);
    const int id_length = header[0];
    const bool has_map = header[1] == 1;
    const int type = header[2];
    const long map_bytes = has_map ? le16_at(header, 5) * depth_bytes(header[7]) : 0;
    const long width = le16_at(header, 12);
    const long height = le16_at(header, 14);
    LoadedPicture picture = start_picture(file, width, height, read);

    uint32_t map[MAP_ENTRIES] = {};
    const ValueFormat format = value_format(file, header, map);
    const long map_at = HEADER_SIZE + id_length;
    const long data = map_at + map_bytes;
    const long long count = static_cast<long long>(width) * height;
    need(file, map_at, map_bytes, "the colour map");
    if (type < 8)
        need(file, data, count * format.size, "the pixels");
    else
        need(file, data, (count + PACKET_PIXELS - 1) / PACKET_PIXELS * (1 + format.size), "the packets");
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    if (format.kind == Kind::mapped)
        read_colour_map(file, header, map_at, map);
    seek(file, data);
    if (type < 8) {
        std::vector<uint8_t> values(static_cast<size_t>(count * format.size));
        read_exact(file, values.data(), values.size());
        for (long i = 0; i < count; ++i)
            pixels[i] = value_pixel(&values[static_cast<size_t>(i * format.size)], format);
    } else {
        decode_packets(file, pixels, count, format);
    }
    // Every picture is flipped: the origin bits of the descriptor are not
    // looked at.
    flip_rows(pixels, static_cast<int>(width), static_cast<int>(height));
    return picture;
}
