// Writers of the picture variants beyond the show's own files, for the
// reader tests and the fuzz seeds: Targa pictures of every depth and
// colour-map entry size, bitmaps of 1, 4, 16 and 32 bits, with colour masks
// or in RLE4.
#pragma once
#include "loaders/fixtures.h"

namespace fixtures {

// The indices of a picture, plus `offset`, as values for the writers below.
inline std::vector<uint32_t> index_values(const IndexedImage& image, int offset = 0)
{
    std::vector<uint32_t> values;
    for (uint8_t i : image.indices)
        values.push_back(i + static_cast<uint32_t>(offset));
    return values;
}

// One colour as a Targa stores it in `bits` (15 or 16: 5-5-5 with the top
// bit set, 24, 32: with an alpha byte of 0x80), blue first.
inline void tga_colour(Writer& w, uint32_t c, int bits)
{
    if (bits == 15 || bits == 16) {
        w.u16(0x8000u | (c >> 19 & 31) << 10 | (c >> 11 & 31) << 5 | (c >> 3 & 31));
        return;
    }
    w.u8(c & 0xFF).u8(c >> 8 & 0xFF).u8(c >> 16 & 0xFF);
    if (bits == 32)
        w.u8(0x80);
}

struct TgaSpec {
    int type = 2;
    int depth = 24;
    int map_bits = 0;             // entry size of the colour map; 0: no map
    int map_first = 0;            // index of its first entry
    std::vector<uint32_t> map{};  // 0x00RRGGBB
    int descriptor = 0;
};

// A Targa picture; `values` top row first are indices (colour-mapped),
// colours (true colour) or grey levels, stored bottom up.
inline Bytes tga_picture(const TgaSpec& spec, int width, int height, const std::vector<uint32_t>& values)
{
    Writer out;
    out.u8(2).u8(spec.map_bits ? 1 : 0).u8(static_cast<unsigned>(spec.type));
    out.u16(static_cast<unsigned>(spec.map_first)).u16(static_cast<unsigned>(spec.map.size()));
    out.u8(static_cast<unsigned>(spec.map_bits));
    out.u16(0).u16(0).u16(static_cast<unsigned>(width)).u16(static_cast<unsigned>(height));
    out.u8(static_cast<unsigned>(spec.depth)).u8(static_cast<unsigned>(spec.descriptor));
    out.text("id", false);
    for (uint32_t c : spec.map)
        tga_colour(out, c, spec.map_bits);
    std::vector<uint32_t> bottom_up;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            bottom_up.push_back(values[static_cast<size_t>(y * width + x)]);
    const int kind = spec.type & 7;  // 1 colour-mapped, 2 true colour, 3 grey
    auto put = [&](uint32_t v) {
        if (kind == 2)
            tga_colour(out, v, spec.depth);
        else
            out.u8(v);
    };
    if (spec.type < 8)
        for (uint32_t v : bottom_up)
            put(v);
    else
        tga_packets(out, bottom_up, put);
    return out.bytes;
}

struct BmpSpec {
    int bits = 24;
    uint32_t compression = 0;
    int header_size = 40;          // 40, or 108 / 124 with the masks inside
    std::vector<uint32_t> masks{};   // red, green, blue, for compression 3
    std::vector<uint32_t> palette{}; // 0x00RRGGBB
};

// The file and information headers, the masks after a 40-byte header, the
// palette; the pixel data comes next.
inline Writer bmp_spec_headers(const BmpSpec& spec, int width, int height, uint32_t image_size)
{
    const bool masks_after = spec.compression == 3 && spec.header_size == 40;
    const uint32_t data = 14 + static_cast<uint32_t>(spec.header_size) + (masks_after ? 12u : 0u) +
                          4 * static_cast<uint32_t>(spec.palette.size());
    Writer w;
    w.text("BM", false).u32(data + image_size).u32(0).u32(data);
    w.u32(static_cast<uint32_t>(spec.header_size)).i32(width).i32(height).u16(1);
    w.u16(static_cast<unsigned>(spec.bits)).u32(spec.compression).u32(image_size);
    w.u32(2835).u32(2835).u32(static_cast<uint32_t>(spec.palette.size())).u32(0);
    if (spec.header_size > 40) {
        for (size_t i = 0; i < 4; ++i)
            w.u32(i < spec.masks.size() ? spec.masks[i] : 0);
        w.fill(static_cast<size_t>(spec.header_size - 56), 0);
    } else if (masks_after) {
        for (uint32_t m : spec.masks)
            w.u32(m);
    }
    bmp_palette(w, spec.palette);
    return w;
}

// An uncompressed bitmap of 1, 4, 16 or 32 bits: `values` top row first are
// indices or packed pixels, stored bottom up in rows padded to 4 bytes; the
// padding is `pad`.
inline Bytes bmp_picture(const BmpSpec& spec, int width, int height, const std::vector<uint32_t>& values,
                         uint8_t pad = 0)
{
    const int stride = (width * spec.bits + 31) / 32 * 4;
    Writer w = bmp_spec_headers(spec, width, height, static_cast<uint32_t>(stride * height));
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(stride), pad);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = values[static_cast<size_t>(y * width + x)];
            if (spec.bits < 8) {
                uint8_t& byte = row[static_cast<size_t>(x * spec.bits / 8)];
                const int shift = 8 - spec.bits * (x % (8 / spec.bits) + 1);
                byte = static_cast<uint8_t>((byte & ~(((1 << spec.bits) - 1) << shift)) | v << shift);
            } else {
                for (int k = 0; k < spec.bits / 8; ++k)
                    row[static_cast<size_t>(x * spec.bits / 8 + k)] = static_cast<uint8_t>(v >> (8 * k));
            }
        }
        w.raw(row);
    }
    return w.bytes;
}

// RLE4 of a picture of at most 16 colours.
inline Bytes bmp_rle4(const IndexedImage& image)
{
    const Bytes codes = bmp_rle_codes(image, 4);
    const BmpSpec spec{4, 2, 40, {}, image.palette};
    Writer w = bmp_spec_headers(spec, image.width, image.height, static_cast<uint32_t>(codes.size()));
    w.raw(codes);
    return w.bytes;
}

} // namespace fixtures
