// What the picture readers share: the open file, the size checks every
// declared size passes, reads that must find their bytes, and the pixel and
// palette helpers.
#pragma once
#include <cstdint>
#include <cstdio>

#include "loaders/picture.h"

namespace picture_file {

// The largest side a picture may declare.
constexpr long MAX_SIDE = 8192;

// An open picture file; closes it when it goes out of scope.
class PictureFile {
public:
    // Opens the data file; when it cannot, prints `not_found` (a format with
    // one %s for the path, or none: then a second line names the file) and
    // ends the program.
    PictureFile(const char* path, const char* kind, const char* not_found);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    FILE* f;
    const char* path;
    const char* kind;  // "PCX", "TGA", ... for messages
    long size;         // bytes in the file
};

// Prints "<kind> file <path> is damaged: <reason>" and ends the program.
[[noreturn]] void damaged(const PictureFile& file, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

// A well-formed file of a variant the reader does not decode: prints
// "<kind> file <path>: <what>" ("4-bit bitmaps compressed as JPEG are not
// supported") and ends the program.
[[noreturn]] void unsupported(const PictureFile& file, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

// Checks a declared size (1 to MAX_SIDE a side) and returns a picture of
// that size; for a whole read its pixels are there, all 0.
LoadedPicture start_picture(const PictureFile& file, long width, long height, PictureRead read);

// Ends the program unless `bytes` bytes lie in the file from `offset` on.
void need(const PictureFile& file, long offset, long long bytes, const char* what);

void seek(const PictureFile& file, long offset);

// Reads exactly n bytes or ends the program (the file ends too early).
void read_exact(const PictureFile& file, void* buffer, size_t n);

// The next byte of a stream of codes; the end of the file ends the program.
int next_byte(const PictureFile& file);

// The little-endian 16- and 32-bit values at `offset` of `bytes`.
inline int le16_at(const uint8_t* bytes, long offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8);
}

inline uint32_t le32_at(const uint8_t* bytes, long offset)
{
    return static_cast<uint32_t>(le16_at(bytes, offset)) | (static_cast<uint32_t>(le16_at(bytes, offset + 2)) << 16);
}

inline uint32_t rgb(unsigned r, unsigned g, unsigned b)
{
    return ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

// A component of `bits` bits (1 to 8) on the 0-255 scale: value x 255 / the
// largest value, truncated, as image tools show five-bit colours.
inline unsigned widen_component(unsigned value, int bits)
{
    return value * 255u / ((1u << bits) - 1u);
}

// Reverses the order of the rows (bottom-up files).
void flip_rows(uint32_t* pixels, int width, int height);

// From the current position, a palette of 256 entries of 6-bit red, green,
// blue and `count` index bytes, as RIX and CEL files hold them: each
// component is shifted left by 2.
void read_six_bit_pixels(const PictureFile& file, uint32_t* pixels, long count);

} // namespace picture_file
