// Windows bitmaps: 8 bits with a palette, uncompressed or RLE8, and 24 bits
// uncompressed, stored bottom up. Rows are taken without their padding, as
// one run of pixels.
#include <cstring>
#include <vector>

#include "engine/diagnostics.h"
#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long FILE_HEADER = 14;
constexpr long INFO_HEADER = 40;
// Two bytes of RLE8 code yield at most 255 pixels.
constexpr long long LONGEST_RUN = 255;

uint32_t u32_at(const uint8_t* bytes, int offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
           (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

uint32_t palette_pixel(const uint8_t* palette, int index)
{
    const uint8_t* entry = palette + 4 * index;  // blue, green, red, reserved
    return rgb(entry[2], entry[1], entry[0]);
}

// RLE8 until every pixel is written. End-of-line, end-of-bitmap and delta
// escapes do not move the output position (a delta's two bytes are then read
// as the next count and value).
void decode_rle8(const PictureFile& file, uint32_t* pixels, long count, const uint8_t* palette)
{
    long i = 0;
    while (i < count) {
        const int n = next_byte(file);
        if (n != 0) {
            const uint32_t pixel = palette_pixel(palette, next_byte(file));
            for (int k = 0; k < n && i < count; ++k)
                pixels[i++] = pixel;
            continue;
        }
        const int c = next_byte(file);
        if (c <= 2)
            continue;
        for (int k = 0; k < c; ++k) {
            const int index = next_byte(file);
            if (i < count)
                pixels[i++] = palette_pixel(palette, index);
        }
        if (c & 1)
            next_byte(file);
    }
}
} // namespace

LoadedPicture load_bmp(const char* path, PictureRead read)
{
    PictureFile file(path, "BMP", "BMP file not found\n");
    uint8_t header[FILE_HEADER + INFO_HEADER] = {};
    const size_t got = std::fread(header, 1, sizeof header, file.f);
    if (got < 2 || header[0] != 'B' || header[1] != 'M')
        fatal_error("%s is not a valid .BMP file\n", path);
    if (got < sizeof header)
        damaged(file, "it is too short for its headers");
    const uint8_t* info = header + FILE_HEADER;
    const long width = static_cast<int32_t>(u32_at(info, 4));
    const long height = static_cast<int32_t>(u32_at(info, 8));
    LoadedPicture picture = start_picture(file, width, height, read);

    const int bits = info[14] | (info[15] << 8);
    const uint32_t compression = u32_at(info, 16);
    const long long count = static_cast<long long>(width) * height;
    const long data = static_cast<long>(u32_at(header, 10));
    // Uncompressed 8-bit pixels are the image-size field's bytes; a field of
    // 0 (allowed for uncompressed bitmaps) stands for the padded rows.
    long long image_size = u32_at(info, 20);
    if (image_size == 0)
        image_size = (width + 3) / 4 * 4 * height;
    if (compression == 0 && bits == 8) {
        if (image_size < count)
            damaged(file, "its image size of %lld bytes cannot hold %lld pixels", image_size, count);
        need(file, data, count, "the pixels");
    } else if (compression == 0 && bits == 24) {
        need(file, data, count * 3, "the pixels");
    } else if (compression == 1 && bits == 8) {
        need(file, data, (count + LONGEST_RUN - 1) / LONGEST_RUN * 2, "the pixel codes");
    }
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    uint8_t palette[256 * 4];
    std::memset(palette, 0, sizeof palette);
    if (bits <= 8) {
        long colours = static_cast<long>(u32_at(info, 32));
        if (colours == 0)
            colours = 1L << bits;
        if (colours > 256)
            colours = 256;  // the rest could not be indexed by a byte
        // The palette follows the information header, whatever its size.
        const long header_size = static_cast<long>(u32_at(info, 0));
        const long at = FILE_HEADER + (header_size > INFO_HEADER ? header_size : INFO_HEADER);
        need(file, at, colours * 4, "the palette");
        seek(file, at);
        read_exact(file, palette, static_cast<size_t>(colours * 4));
    }
    seek(file, data);

    if (compression == 0 && bits == 8) {
        // The field's bytes run on as one stream of indices, padding
        // included; only the first width x height fit the picture.
        std::vector<uint8_t> indices(static_cast<size_t>(count));
        read_exact(file, indices.data(), indices.size());
        for (long i = 0; i < count; ++i)
            pixels[i] = palette_pixel(palette, indices[static_cast<size_t>(i)]);
    } else if (compression == 0 && bits == 24) {
        std::vector<uint8_t> values(static_cast<size_t>(count * 3));
        read_exact(file, values.data(), values.size());
        for (long i = 0; i < count; ++i)
            pixels[i] = rgb(values[3 * i + 2], values[3 * i + 1], values[3 * i]);
    } else if (compression == 1 && bits == 8) {
        decode_rle8(file, pixels, count, palette);
    }
    // Other combinations leave the buffer as it was.
    flip_rows(pixels, static_cast<int>(width), static_cast<int>(height));
    return picture;
}
