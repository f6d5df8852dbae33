// LBM/IFF pictures: a FORM of type ILBM (bit planes) or PBM (one byte a
// pixel) with its bitmap header, colour map and body, the body uncompressed
// or in ByteRun1 codes. Big-endian throughout.
#include <cstring>
#include <vector>

#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long HEAD_SIZE = 40;  // FORM header, form type, bitmap header chunk
// Two bytes of ByteRun1 yield at most 128.
constexpr long long LONGEST_RUN = 128;

uint32_t be32_at(const uint8_t* b)
{
    return (static_cast<uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

int be16_at(const uint8_t* b)
{
    return (b[0] << 8) | b[1];
}

struct ChunkSpan {
    long offset = -1;  // of its data; -1 when the file has none
    long size = 0;
};

// The bytes of the body, uncompressed or ByteRun1; runs may cross rows and
// planes, but never the body's end.
class BodyReader {
public:
    BodyReader(const PictureFile& file, const ChunkSpan& body, bool compressed)
        : file_(file), left_(body.size), compressed_(compressed)
    {
        seek(file, body.offset);
    }

    void read(uint8_t* out, long n)
    {
        if (compressed_) {
            for (long i = 0; i < n; ++i)
                out[i] = next();
            return;
        }
        if (n > left_)
            damaged(file_, "its body ends before its picture is complete");
        left_ -= n;
        read_exact(file_, out, static_cast<size_t>(n));
    }

private:
    uint8_t take(long n)
    {
        if (left_ < n)
            damaged(file_, "its body ends before its picture is complete");
        left_ -= n;
        return static_cast<uint8_t>(next_byte(file_));
    }

    uint8_t next()
    {
        for (;;) {
            if (repeat_ > 0) {
                --repeat_;
                return value_;
            }
            if (literal_ > 0) {
                --literal_;
                return take(1);
            }
            const int code = static_cast<int8_t>(take(1));
            if (code >= 0) {
                literal_ = code + 1;
            } else if (code != -128) {
                value_ = take(1);
                repeat_ = 1 - code;
            }
        }
    }

    const PictureFile& file_;
    long left_;
    bool compressed_;
    int literal_ = 0, repeat_ = 0;
    uint8_t value_ = 0;
};
} // namespace

LoadedPicture load_iff(const char* path, PictureRead read)
{
    PictureFile file(path, "LBM/IFF", "LBM/IFF file not found\n");
    uint8_t head[HEAD_SIZE];
    need(file, 0, HEAD_SIZE, "the bitmap header");
    read_exact(file, head, sizeof head);
    const bool chunky = std::memcmp(head + 8, "PBM ", 4) == 0;
    if (std::memcmp(head, "FORM", 4) != 0 || (!chunky && std::memcmp(head + 8, "ILBM", 4) != 0) ||
        std::memcmp(head + 12, "BMHD", 4) != 0 || be32_at(head + 16) < 20)
        damaged(file, "it is not an ILBM or PBM picture with its bitmap header first");
    const long width = be16_at(head + 20);
    const long height = be16_at(head + 22);
    LoadedPicture picture = start_picture(file, width, height, read);
    const int planes = head[28];
    const int masking = head[29];
    const int compression = head[30];
    if (compression > 1)
        damaged(file, "its compression %d is not read", compression);
    if (chunky ? planes != 8 : !((planes >= 1 && planes <= 8) || planes == 24))
        damaged(file, "%d bit planes are not read", planes);

    // Walk the chunks for the colour map and the body.
    ChunkSpan map, body;
    long at = 20 + ((be32_at(head + 16) + 1) & ~1u);
    while (file.size - at >= 8 && (map.offset < 0 || body.offset < 0)) {
        uint8_t chunk[8];
        seek(file, at);
        read_exact(file, chunk, sizeof chunk);
        const long size = static_cast<long>(be32_at(chunk + 4));
        need(file, at + 8, size, "a chunk");
        if (std::memcmp(chunk, "CMAP", 4) == 0)
            map = {at + 8, size};
        else if (std::memcmp(chunk, "BODY", 4) == 0)
            body = {at + 8, size};
        at += 8 + size + (size & 1);
    }
    if (body.offset < 0)
        damaged(file, "it has no body");

    // Bytes of one row: every plane (and the mask plane) padded to 16 bits
    // in ILBM, the pixels padded to an even count in PBM.
    const long plane_row = chunky ? (width + 1) / 2 * 2 : (width + 15) / 16 * 2;
    const int stored_planes = chunky ? 1 : planes + (masking == 1 ? 1 : 0);
    const long long body_bytes = static_cast<long long>(plane_row) * stored_planes * height;
    if (body_bytes > (compression ? LONGEST_RUN : 1) * body.size)
        damaged(file, "its body of %ld bytes cannot hold %ld rows of %ld pixels", body.size, height,
                width);
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    std::vector<uint8_t> row(static_cast<size_t>(plane_row * stored_planes));
    BodyReader reader(file, body, compression == 1);
    for (long y = 0; y < height; ++y) {
        reader.read(row.data(), static_cast<long>(row.size()));
        uint32_t* out = pixels + y * width;
        if (chunky) {
            for (long x = 0; x < width; ++x)
                out[x] = row[static_cast<size_t>(x)];
            continue;
        }
        for (long x = 0; x < width; ++x) {
            const long byte = x >> 3;
            const int bit = 7 - static_cast<int>(x & 7);
            uint32_t value = 0;
            for (int p = 0; p < planes; ++p)
                value |= static_cast<uint32_t>((row[static_cast<size_t>(p * plane_row + byte)] >> bit) & 1) << p;
            out[x] = value;
        }
    }

    if (planes == 24) {
        // Deep pictures: planes 0-7 red, 8-15 green, 16-23 blue.
        const long count = width * height;
        for (long i = 0; i < count; ++i)
            pixels[i] = rgb(pixels[i], pixels[i] >> 8, pixels[i] >> 16);
        return picture;
    }
    // Indices through the colour map; without one, a grey ramp over the
    // indices the planes can hold.
    uint32_t colours[256];
    const int levels = 1 << planes;
    for (int i = 0; i < 256; ++i) {
        const unsigned grey = i < levels ? static_cast<unsigned>(i * 255 / (levels - 1)) : 0;
        colours[i] = rgb(grey, grey, grey);
    }
    if (map.offset >= 0) {
        uint8_t entries[768];
        const long n = map.size / 3 < 256 ? map.size / 3 : 256;
        seek(file, map.offset);
        read_exact(file, entries, static_cast<size_t>(n * 3));
        for (long i = 0; i < n; ++i)
            colours[i] = rgb(entries[3 * i], entries[3 * i + 1], entries[3 * i + 2]);
        for (long i = n; i < 256; ++i)
            colours[i] = 0;
    }
    const long count = width * height;
    for (long i = 0; i < count; ++i)
        pixels[i] = colours[pixels[i] & 0xFF];
    return picture;
}
