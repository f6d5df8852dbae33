// The checks and small helpers every picture reader uses.
#include "loaders/picture_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/file_io.h"

namespace picture_file {

// Opens a picture file, measures it and gives readers checked access to it. The constructor either
// leaves an open handle and a size or ends the program, so the other functions use both untested.
// Reads share one file position, which seek moves and read_exact and next_byte advance; need only
// compares offsets with the size. Failures end in damaged or unsupported, which do not return. The
// path and kind pointers are kept as given, so their strings must outlive the object.
PictureFile::PictureFile(const char* path_, const char* kind_, const char* not_found)
    : f(open_data_file(path_, "rb")), path(path_), kind(kind_), size(0)
{
    if (!f) {
        // Only a message with %s serves as the format; "RIX file not found\n" has none, so it is
        // printed as plain text and a second message names the file.
        if (std::strstr(not_found, "%s"))
            fatal_error(not_found, path_);
        diag_print("%s", not_found);
        fatal_error("cannot open %s (looked for %s)\n", path_, data_path(path_).c_str());
    }
    size = file_size(f);
}

PictureFile::~PictureFile()
{
    if (f)
        std::fclose(f);
}

namespace {
std::string formatted(const char* fmt, va_list args)
{
    // Longer messages are cut to 255 characters and the terminator.
    char text[256];
    std::vsnprintf(text, sizeof text, fmt, args);
    return text;
}
} // namespace

void damaged(const PictureFile& file, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string reason = formatted(fmt, args);
    va_end(args);
    fatal_error("%s file %s is damaged: %s\n", file.kind, file.path, reason.c_str());
}

void unsupported(const PictureFile& file, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const std::string what = formatted(fmt, args);
    va_end(args);
    fatal_error("%s file %s: %s\n", file.kind, file.path, what.c_str());
}

LoadedPicture start_picture(const PictureFile& file, long width, long height, PictureRead read)
{
    // Tested before the pixels are allocated; the largest product, 8192 x 8192 = 67108864, still
    // fits an int.
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
        damaged(file, "its size %ld x %ld is out of range (1 to %ld a side)", width, height,
                MAX_SIDE);
    LoadedPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    if (read == PictureRead::whole)
        picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return picture;
}

void need(const PictureFile& file, long offset, long long bytes, const char* what)
{
    // Subtracting avoids the overflow offset + bytes could have. In a 1000-byte file, 990 bytes
    // from offset 10 pass and 991 do not.
    if (offset < 0 || offset > file.size || bytes > file.size - offset)
        damaged(file, "it ends at byte %ld, before the end of %s (%lld bytes from offset %ld)", file.size, what,
                bytes, offset);
}

void seek(const PictureFile& file, long offset)
{
    std::fseek(file.f, offset, SEEK_SET);
}

void read_exact(const PictureFile& file, void* buffer, size_t n)
{
    if (std::fread(buffer, 1, n, file.f) != n)
        damaged(file, "it ends before its picture is complete");
}

int next_byte(const PictureFile& file)
{
    const int c = std::getc(file.f);
    if (c == EOF)
        damaged(file, "it ends before its picture is complete");
    return c;
}

void flip_rows(uint32_t* pixels, int width, int height)
{
    // The middle row of an odd height stays put: of 5 rows, 0 and 4 swap, then 1 and 3.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<long>(top) * width,
                         pixels + static_cast<long>(top + 1) * width,
                         pixels + static_cast<long>(bottom) * width);
}

void read_six_bit_pixels(const PictureFile& file, uint32_t* pixels, long count)
{
    uint8_t palette[768];
    read_exact(file, palette, sizeof palette);
    std::vector<uint8_t> indices(static_cast<size_t>(count));
    read_exact(file, indices.data(), indices.size());
    // A component above 63 is cut to the byte it stands in, so the high byte
    // of a pixel stays 0.
    for (long i = 0; i < count; ++i) {
        // Index 255 starts at byte 765, so its blue is byte 767, the palette's last.
        const uint8_t* entry = palette + 3 * indices[i];
        pixels[i] = rgb(entry[0] << 2, entry[1] << 2, entry[2] << 2);
    }
}

} // namespace picture_file
