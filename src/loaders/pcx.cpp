// ZSoft PCX pictures: run-length coded lines, 8 bits with a palette (the
// 256 colours at the end of a version 5 file, else the 16 of the header) or
// 24 bits in three planes of bytes-per-line bytes each.
#include <cstring>
#include <vector>

#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long HEADER_SIZE = 128;
constexpr long PALETTE_TAIL = 769;  // marker byte and 256 colours at the end of the file
constexpr int PALETTE_MARKER = 0x0C;
constexpr int PCX_MARKER = 0x0A;   // first byte of every PCX file
constexpr int RUN_LENGTH = 1;      // the encoding byte
// One code byte yields at most 63 bytes of a line.
constexpr long long LONGEST_RUN = 63;

// The palette of an 8-bit picture (into a zeroed `palette`): the 256 colours
// after the marker at the end of a version 5 file, the header's 16 colours in
// other versions.
void read_palette(const PictureFile& file, const uint8_t* header, uint8_t* palette)
{
    if (header[1] != 5) {
        std::memcpy(palette, header + 16, 48);
        return;
    }
    bool marked = file.size >= HEADER_SIZE + PALETTE_TAIL;
    if (marked) {
        seek(file, file.size - PALETTE_TAIL);
        marked = next_byte(file) == PALETTE_MARKER;
    }
    if (!marked)
        damaged(file, "its 256-colour palette is missing (no 0x0C marker 769 bytes before its end)");
    read_exact(file, palette, 768);
    seek(file, HEADER_SIZE);
}

void decode_line(const PictureFile& file, uint8_t* line, long length)
{
    long x = 0;
    while (x < length) {
        const int code = next_byte(file);
        if (code <= 0xC0) {
            line[x++] = static_cast<uint8_t>(code);
            continue;
        }
        const int value = next_byte(file);
        // A run that would pass the end of the line stops there.
        for (int n = code ^ 0xC0; n > 0 && x < length; --n)
            line[x++] = static_cast<uint8_t>(value);
    }
}
} // namespace

LoadedPicture load_pcx(const char* path, PictureRead read)
{
    PictureFile file(path, "PCX", "PCX file not found\n");
    uint8_t header[HEADER_SIZE];
    need(file, 0, HEADER_SIZE, "the header");
    read_exact(file, header, sizeof header);
    if (header[0] != PCX_MARKER)
        damaged(file, "its first byte is 0x%02X, not the PCX marker 0x0A", header[0]);
    const long width = le16_at(header, 8) - le16_at(header, 4) + 1;
    const long height = le16_at(header, 10) - le16_at(header, 6) + 1;
    LoadedPicture picture = start_picture(file, width, height, read);

    if (header[2] != RUN_LENGTH)
        unsupported(file, "PCX pictures of encoding %d (not run-length) are not supported", header[2]);
    const int bits = header[3];
    const int planes = header[65];
    if (bits != 8 || (planes != 1 && planes != 3))
        unsupported(file, "%d-bit PCX pictures in %d planes are not supported (8-bit ones in 1 or 3 planes are)",
                    bits, planes);
    const long bytes_per_line = le16_at(header, 66);
    const long line_length = planes * bytes_per_line;
    // Each plane's pixels are the first `width` of its bytes.
    if (bytes_per_line < width)
        damaged(file, "%ld bytes per line cannot hold %ld pixels", bytes_per_line, width);
    if (line_length * height > LONGEST_RUN * (file.size - HEADER_SIZE))
        damaged(file, "%ld lines of %ld bytes cannot come from %ld bytes of data", height,
                line_length, file.size - HEADER_SIZE);
    uint8_t palette[768] = {};
    if (planes == 1)
        read_palette(file, header, palette);
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    std::vector<uint8_t> line(static_cast<size_t>(line_length));
    for (long y = 0; y < height; ++y) {
        decode_line(file, line.data(), line_length);
        uint32_t* row = pixels + y * width;
        if (planes == 1) {
            for (long x = 0; x < width; ++x) {
                const uint8_t* entry = palette + 3 * line[x];
                row[x] = rgb(entry[0], entry[1], entry[2]);
            }
        } else {
            for (long x = 0; x < width; ++x)
                row[x] = rgb(line[x], line[bytes_per_line + x], line[2 * bytes_per_line + x]);
        }
    }
    return picture;
}
