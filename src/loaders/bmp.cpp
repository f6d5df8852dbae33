// Windows bitmaps, stored bottom up: 1, 4 and 8 bits with a palette
// (uncompressed, RLE4 for 4 bits, RLE8 for 8 bits), 16 and 32 bits (5-5-5,
// 8-8-8 or colour masks) and 24 bits. 8- and 24-bit rows are taken without
// their padding, as one run of pixels; the other depths step by padded rows.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/diagnostics.h"
#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long FILE_HEADER = 14;
constexpr long INFO_HEADER = 40;
constexpr long MASKS_SIZE = 12;  // red, green and blue masks after a 40-byte header
constexpr int PALETTE_ENTRIES = 256;

// Compression codes of the information header.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_JPEG = 4;
constexpr uint32_t BI_PNG = 5;

// Escapes after a zero count in RLE codes.
constexpr int RLE_END_OF_LINE = 0;
constexpr int RLE_END_OF_BITMAP = 1;
constexpr int RLE_DELTA = 2;

bool is_windows_header(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One colour of a masked 16- or 32-bit pixel: the mask's bits, widened to 8
// bits when narrower, their top 8 bits when wider.
struct Channel {
    int shift = 0;
    int bits = 0;

    unsigned of(uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        if (bits >= 8)
            return pixel >> (shift + bits - 8) & 0xFFu;
        return widen_component(pixel >> shift & ((1u << bits) - 1u), bits);
    }
};

bool channel_of_mask(uint32_t mask, Channel& channel)
{
    channel = {};
    if (mask == 0)
        return true;
    while (!(mask >> channel.shift & 1))
        ++channel.shift;
    const uint32_t run = mask >> channel.shift;
    if (run & (run + 1))
        return false;  // the bits are not one contiguous range
    while (channel.bits < 32 && (run >> channel.bits & 1))
        ++channel.bits;
    return true;
}

struct Header {
    long width = 0, height = 0;
    int bits = 0;
    uint32_t compression = 0;
    long data = 0;          // offset of the pixel data
    long palette_at = 0;    // offset of the palette (or of the masks after a 40-byte header)
    uint32_t image_size = 0;
    uint32_t colours = 0;
};

// Refuses what this reader does not decode; a valid combination passes.
void check_variant(const PictureFile& file, const Header& h)
{
    switch (h.compression) {
    case BI_RGB:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
            unsupported(file, "%d-bit bitmaps are not supported", h.bits);
        return;
    case BI_RLE8:
        if (h.bits != 8)
            damaged(file, "it is RLE8-compressed but has %d-bit pixels", h.bits);
        return;
    case BI_RLE4:
        if (h.bits != 4)
            damaged(file, "it is RLE4-compressed but has %d-bit pixels", h.bits);
        return;
    case BI_BITFIELDS:
        if (h.bits != 16 && h.bits != 32)
            unsupported(file, "%d-bit bitmaps with colour masks are not supported", h.bits);
        return;
    case BI_JPEG:
        unsupported(file, "bitmaps holding a JPEG picture are not supported");
    case BI_PNG:
        unsupported(file, "bitmaps holding a PNG picture are not supported");
    default:
        unsupported(file, "bitmaps of compression %u are not supported", h.compression);
    }
}

// Bytes of one stored row, padded to 4.
long padded_row(long width, int bits)
{
    return (width * bits + 31) / 32 * 4;
}

uint32_t palette_pixel(const uint8_t* palette, int index)
{
    const uint8_t* entry = palette + 4 * index;  // blue, green, red, reserved
    return rgb(entry[2], entry[1], entry[0]);
}

// RLE8 until every pixel is written or the end-of-bitmap escape. End-of-line
// and delta escapes do not move the output position (a delta's two bytes
// are then read as the next count and value).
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
        if (c == RLE_END_OF_BITMAP)
            return;
        if (c < 3)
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

// RLE4, row by row (rows in stored order): runs alternate the two indices of
// their byte, absolute stretches hold two indices a byte and are padded to
// 16 bits. End-of-line goes to the next row, a delta moves right and up;
// pixels past a row's end are dropped and pixels never written keep what
// they hold.
void decode_rle4(const PictureFile& file, uint32_t* pixels, long width, long height,
                 const uint8_t* palette)
{
    long x = 0, y = 0;
    auto put = [&](int index) {
        if (x < width && y < height)
            pixels[y * width + x] = palette_pixel(palette, index);
        ++x;
    };
    while (y < height) {
        const int n = next_byte(file);
        if (n != 0) {
            const int both = next_byte(file);
            for (int k = 0; k < n; ++k)
                put(k & 1 ? both & 15 : both >> 4);
            continue;
        }
        const int c = next_byte(file);
        if (c == RLE_END_OF_LINE) {
            x = 0;
            ++y;
        } else if (c == RLE_END_OF_BITMAP) {
            return;
        } else if (c == RLE_DELTA) {
            x += next_byte(file);
            y += next_byte(file);
        } else {
            const int bytes = (c + 1) / 2;
            int both = 0;
            for (int k = 0; k < c; ++k) {
                if (!(k & 1))
                    both = next_byte(file);
                put(k & 1 ? both & 15 : both >> 4);
            }
            if (bytes & 1)
                next_byte(file);
        }
    }
}

// 1- and 4-bit rows: indices from the high bits of each byte down.
void decode_packed_indices(const uint8_t* rows, uint32_t* pixels, const Header& h, const uint8_t* palette)
{
    const long stride = padded_row(h.width, h.bits);
    const int per_byte = 8 / h.bits;
    const int mask = (1 << h.bits) - 1;
    for (long y = 0; y < h.height; ++y)
        for (long x = 0; x < h.width; ++x) {
            const uint8_t byte = rows[y * stride + x / per_byte];
            const int shift = 8 - h.bits * static_cast<int>(x % per_byte + 1);
            pixels[y * h.width + x] = palette_pixel(palette, byte >> shift & mask);
        }
}

void decode_masked(const uint8_t* rows, uint32_t* pixels, const Header& h, const Channel* channels)
{
    const long stride = padded_row(h.width, h.bits);
    const int size = h.bits / 8;
    for (long y = 0; y < h.height; ++y)
        for (long x = 0; x < h.width; ++x) {
            const uint8_t* v = rows + y * stride + x * size;
            const uint32_t value = size == 2 ? static_cast<uint32_t>(le16_at(v, 0)) : le32_at(v, 0);
            pixels[y * h.width + x] = rgb(channels[0].of(value), channels[1].of(value), channels[2].of(value));
        }
}

// The red, green and blue channels of a 16- or 32-bit bitmap: its masks,
// or 5-5-5 and 8-8-8 when it has none.
void read_channels(const PictureFile& file, const Header& h, const uint8_t* header, Channel* channels)
{
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (h.bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (h.compression == BI_BITFIELDS) {
        // The masks follow a 40-byte header and lie inside the larger ones:
        // either way among the header bytes read first.
        if (h.palette_at < FILE_HEADER + INFO_HEADER + MASKS_SIZE) {
            // Some writers mark the compression but leave the masks out.
            if (h.data < h.palette_at + MASKS_SIZE)
                damaged(file, "it has colour masks by its compression field but none before its pixels (at byte %ld)",
                        h.data);
            need(file, h.palette_at, MASKS_SIZE, "the colour masks");
        }
        for (int c = 0; c < 3; ++c)
            masks[c] = le32_at(header, FILE_HEADER + INFO_HEADER + 4 * c);
    }
    for (int c = 0; c < 3; ++c)
        if (!channel_of_mask(masks[c], channels[c]))
            unsupported(file, "colour masks that are not one run of bits (%08X %08X %08X) are not supported",
                        masks[0], masks[1], masks[2]);
}
} // namespace

LoadedPicture load_bmp(const char* path, PictureRead read)
{
    PictureFile file(path, "BMP", "BMP file not found\n");
    // The file header and the largest information header read.
    uint8_t header[FILE_HEADER + INFO_HEADER + MASKS_SIZE] = {};
    const size_t got = std::fread(header, 1, sizeof header, file.f);
    if (got < 2 || header[0] != 'B' || header[1] != 'M')
        fatal_error("%s is not a valid .BMP file\n", path);
    if (got < FILE_HEADER + 4)
        damaged(file, "it is too short for its headers");
    const uint32_t header_size = le32_at(header, FILE_HEADER);
    if (header_size == 12 || (header_size >= 16 && header_size <= 64 && !is_windows_header(header_size)))
        unsupported(file, "OS/2 bitmaps (a %u-byte header) are not supported", header_size);
    if (!is_windows_header(header_size))
        unsupported(file, "bitmaps with a %u-byte information header are not supported", header_size);
    if (got < std::min<size_t>(sizeof header, FILE_HEADER + header_size))
        damaged(file, "it is too short for its headers");

    const uint8_t* info = header + FILE_HEADER;
    Header h;
    h.width = static_cast<int32_t>(le32_at(info, 4));
    h.height = static_cast<int32_t>(le32_at(info, 8));
    h.bits = le16_at(info, 14);
    h.compression = le32_at(info, 16);
    h.image_size = le32_at(info, 20);
    h.colours = le32_at(info, 32);
    h.data = static_cast<long>(le32_at(header, 10));
    h.palette_at = FILE_HEADER + static_cast<long>(header_size);
    if (h.height < 0 && h.width > 0)
        unsupported(file, "top-down bitmaps (a negative height) are not supported");
    LoadedPicture picture = start_picture(file, h.width, h.height, read);
    check_variant(file, h);

    const long long count = static_cast<long long>(h.width) * h.height;
    // Uncompressed 8-bit pixels are the image-size field's bytes; a field of
    // 0 (allowed for uncompressed bitmaps) stands for the padded rows.
    long long image_size = h.image_size;
    if (image_size == 0)
        image_size = (h.width + 3) / 4 * 4 * h.height;
    const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    if (rle) {
        need(file, h.data, 2, "the pixel codes");
    } else if (h.bits == 8) {
        if (image_size < count)
            damaged(file, "its image size of %lld bytes cannot hold %lld pixels", image_size, count);
        need(file, h.data, count, "the pixels");
    } else if (h.bits == 24) {
        need(file, h.data, count * 3, "the pixels");
    } else {
        need(file, h.data, static_cast<long long>(padded_row(h.width, h.bits)) * h.height, "the pixels");
    }
    Channel channels[3];
    if (h.bits >= 16 && h.bits != 24)
        read_channels(file, h, header, channels);
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    uint8_t palette[PALETTE_ENTRIES * 4];
    std::memset(palette, 0, sizeof palette);
    if (h.bits <= 8) {
        long colours = h.colours;
        if (colours == 0 || colours > (1L << h.bits))
            colours = 1L << h.bits;  // the rest could not be indexed
        need(file, h.palette_at, colours * 4, "the palette");
        seek(file, h.palette_at);
        read_exact(file, palette, static_cast<size_t>(colours * 4));
    }
    seek(file, h.data);

    if (rle) {
        // What the codes do not reach stays at palette entry 0.
        std::fill(picture.pixels.begin(), picture.pixels.end(), palette_pixel(palette, 0));
        if (h.compression == BI_RLE8)
            decode_rle8(file, pixels, count, palette);
        else
            decode_rle4(file, pixels, h.width, h.height, palette);
    } else if (h.bits == 8) {
        // The field's bytes run on as one stream of indices, padding
        // included; only the first width x height fit the picture.
        std::vector<uint8_t> indices(static_cast<size_t>(count));
        read_exact(file, indices.data(), indices.size());
        for (long i = 0; i < count; ++i)
            pixels[i] = palette_pixel(palette, indices[static_cast<size_t>(i)]);
    } else if (h.bits == 24) {
        std::vector<uint8_t> values(static_cast<size_t>(count * 3));
        read_exact(file, values.data(), values.size());
        for (long i = 0; i < count; ++i)
            pixels[i] = rgb(values[3 * i + 2], values[3 * i + 1], values[3 * i]);
    } else {
        std::vector<uint8_t> rows(static_cast<size_t>(padded_row(h.width, h.bits) * h.height));
        read_exact(file, rows.data(), rows.size());
        if (h.bits < 8)
            decode_packed_indices(rows.data(), pixels, h, palette);
        else
            decode_masked(rows.data(), pixels, h, channels);
    }
    flip_rows(pixels, static_cast<int>(h.width), static_cast<int>(h.height));
    return picture;
}
