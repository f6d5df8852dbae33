// LBM/IFF pictures: a FORM of type ILBM (bit planes: colour-mapped, HAM6,
// HAM8, extra-half-brite or 24-bit deep) or PBM (one byte a pixel), its
// chunks in any order before the body, the body uncompressed or in ByteRun1
// codes; the colours in a CMAP, or for print a CMYK table. Big-endian
// throughout.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "loaders/picture.h"
#include "loaders/picture_file.h"

using namespace picture_file;

namespace {
constexpr long FORM_HEADER = 12;  // "FORM", size, form type
constexpr long CHUNK_HEADER = 8;  // identifier, size
constexpr long BMHD_SIZE = 20;
// Two bytes of ByteRun1 yield at most 128.
constexpr long long LONGEST_RUN = 128;
// Display-mode bits of the CAMG chunk.
constexpr uint32_t CAMG_HAM = 0x800;
constexpr uint32_t CAMG_EXTRA_HALF_BRITE = 0x80;
constexpr int HALF_BRITE_COLOURS = 32;
// Where the component that a hold-and-modify control (1 blue, 2 red,
// 3 green) replaces lies in a pixel.
constexpr int HAM_COMPONENT_SHIFT[4] = {0, 0, 16, 8};
constexpr int DEEP_PLANES = 24;
// A CMYK colour table: 256 entries of cyan, magenta, yellow and black.
constexpr int CMYK_ENTRIES = 256;
constexpr long CMYK_ENTRY_SIZE = 4;
constexpr long CMYK_SIZE = CMYK_ENTRIES * CMYK_ENTRY_SIZE;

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

// The four characters of an identifier, printable.
std::string printable_id(const uint8_t* id)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += std::isprint(id[i]) ? static_cast<char>(id[i]) : '?';
    return text;
}

// What the chunks before the body say about the picture.
struct Chunks {
    uint8_t bmhd[BMHD_SIZE] = {};
    bool has_bmhd = false;
    uint32_t camg = 0;
    ChunkSpan map, cmyk, body;
};

// Walks the chunks after the FORM header until the body and the colour map
// were both seen, or to the end of the file. The bitmap header must come
// before the body; per-line palette changes are refused.
Chunks walk_chunks(const PictureFile& file)
{
    Chunks chunks;
    long at = FORM_HEADER;
    while (file.size - at >= CHUNK_HEADER && (chunks.map.offset < 0 || chunks.body.offset < 0)) {
        uint8_t chunk[CHUNK_HEADER];
        seek(file, at);
        read_exact(file, chunk, sizeof chunk);
        const long size = static_cast<long>(be32_at(chunk + 4));
        need(file, at + CHUNK_HEADER, size, "a chunk");
        const long data = at + CHUNK_HEADER;
        if (std::memcmp(chunk, "BMHD", 4) == 0 && chunks.body.offset < 0) {
            if (size < BMHD_SIZE)
                damaged(file, "its bitmap header has %ld bytes, not %ld", size, BMHD_SIZE);
            read_exact(file, chunks.bmhd, BMHD_SIZE);
            chunks.has_bmhd = true;
        } else if (std::memcmp(chunk, "CAMG", 4) == 0 && size >= 4) {
            uint8_t mode[4];
            read_exact(file, mode, sizeof mode);
            chunks.camg = be32_at(mode);
        } else if (std::memcmp(chunk, "CMAP", 4) == 0) {
            chunks.map = {data, size};
        } else if (std::memcmp(chunk, "CMYK", 4) == 0) {
            chunks.cmyk = {data, size};
        } else if (std::memcmp(chunk, "BODY", 4) == 0) {
            if (!chunks.has_bmhd)
                damaged(file, "it has no bitmap header before its body");
            chunks.body = {data, size};
        } else if (std::memcmp(chunk, "PCHG", 4) == 0 || std::memcmp(chunk, "SHAM", 4) == 0 ||
                   std::memcmp(chunk, "CTBL", 4) == 0) {
            unsupported(file, "pictures with per-line palette changes (a %.4s chunk) are not supported",
                        reinterpret_cast<const char*>(chunk));
        }
        at = data + size + (size & 1);
    }
    if (!chunks.has_bmhd)
        damaged(file, "it has no bitmap header");
    if (chunks.body.offset < 0)
        damaged(file, "it has no body");
    return chunks;
}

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

// How the plane values of a colour-mapped ILBM become colours.
enum class Mode { indexed, ham, half_brite };

// A component from a print colour's ink and its black:
// round((255 - ink) x (255 - black) / 255). The quotient is never a half.
unsigned from_ink(unsigned ink, unsigned black)
{
    return ((255u - ink) * (255u - black) + 127u) / 255u;
}

// The colour table: the colour map's entries; without a map, the CMYK
// table's (which must hold 256 entries); without either, a grey ramp over
// the `bits` of an index. For extra-half-brite the upper 32 entries are the
// lower 32 at half brightness.
void build_colours(const PictureFile& file, const Chunks& chunks, int bits, Mode mode, uint32_t* colours)
{
    const ChunkSpan& map = chunks.map;
    if (map.offset >= 0) {
        uint8_t entries[768];
        const long n = map.size / 3 < 256 ? map.size / 3 : 256;
        seek(file, map.offset);
        read_exact(file, entries, static_cast<size_t>(n * 3));
        for (long i = 0; i < n; ++i)
            colours[i] = rgb(entries[3 * i], entries[3 * i + 1], entries[3 * i + 2]);
        for (long i = n; i < 256; ++i)
            colours[i] = 0;
    } else if (chunks.cmyk.offset >= 0) {
        if (chunks.cmyk.size != CMYK_SIZE)
            unsupported(file, "CMYK colour tables of %ld bytes are not supported (%d entries of %ld bytes are)",
                        chunks.cmyk.size, CMYK_ENTRIES, CMYK_ENTRY_SIZE);
        uint8_t entries[CMYK_SIZE];
        seek(file, chunks.cmyk.offset);
        read_exact(file, entries, sizeof entries);
        for (int i = 0; i < CMYK_ENTRIES; ++i) {
            const uint8_t* e = entries + i * CMYK_ENTRY_SIZE;
            colours[i] = rgb(from_ink(e[0], e[3]), from_ink(e[1], e[3]), from_ink(e[2], e[3]));
        }
    } else {
        const int levels = 1 << bits;
        for (int i = 0; i < 256; ++i) {
            const unsigned grey = i < levels ? widen_component(static_cast<unsigned>(i), bits) : 0;
            colours[i] = rgb(grey, grey, grey);
        }
    }
    if (mode == Mode::half_brite)
        for (int i = 0; i < HALF_BRITE_COLOURS; ++i)
            colours[HALF_BRITE_COLOURS + i] = (colours[i] >> 1) & 0x7F7F7F;
}

// Hold-and-modify: each value either takes a colour of the table or keeps
// the colour to its left and replaces the top bits of one component with
// its data bits, the low bits staying (as the display hardware does); a row
// starts from entry 0. The top two of the `planes` bits say which.
void hold_and_modify(uint32_t* row, long width, int planes, const uint32_t* colours)
{
    const int data_bits = planes - 2;
    const uint32_t data_mask = (1u << data_bits) - 1u;
    const int low_bits = 8 - data_bits;
    uint32_t colour = colours[0];
    for (long x = 0; x < width; ++x) {
        const uint32_t value = row[x];
        const uint32_t data = value & data_mask;
        const uint32_t control = value >> data_bits;
        if (control == 0) {
            colour = colours[data];
        } else {
            const int shift = HAM_COMPONENT_SHIFT[control] + low_bits;
            colour = (colour & ~(data_mask << shift)) | data << shift;
        }
        row[x] = colour;
    }
}

// The picture's mode from its planes and display-mode bits, or the end of
// the program for what is not decoded.
Mode ilbm_mode(const PictureFile& file, int planes, uint32_t camg)
{
    if (planes == DEEP_PLANES)
        return Mode::indexed;  // deep pictures hold their colours; the mode bits do not apply
    if (planes < 1 || planes > 8)
        unsupported(file, "ILBM pictures of %d bit planes are not supported", planes);
    if (camg & CAMG_HAM) {
        if (planes != 6 && planes != 8)
            unsupported(file, "HAM pictures of %d bit planes are not supported (6 and 8 are)", planes);
        return Mode::ham;
    }
    if (camg & CAMG_EXTRA_HALF_BRITE) {
        if (planes != 6)
            unsupported(file, "extra-half-brite pictures of %d bit planes are not supported (6 are)", planes);
        return Mode::half_brite;
    }
    return Mode::indexed;
}
} // namespace

LoadedPicture load_iff(const char* path, PictureRead read)
{
    PictureFile file(path, "LBM/IFF", "LBM/IFF file not found\n");
    uint8_t form[FORM_HEADER];
    need(file, 0, FORM_HEADER, "the FORM header");
    read_exact(file, form, sizeof form);
    if (std::memcmp(form, "FORM", 4) != 0)
        damaged(file, "it is not an ILBM or PBM picture (it does not start with FORM)");
    const bool chunky = std::memcmp(form + 8, "PBM ", 4) == 0;
    if (!chunky && std::memcmp(form + 8, "ILBM", 4) != 0)
        unsupported(file, "IFF files of form type %s are not supported (ILBM and PBM are)",
                    printable_id(form + 8).c_str());
    const Chunks chunks = walk_chunks(file);
    const long width = be16_at(chunks.bmhd);
    const long height = be16_at(chunks.bmhd + 2);
    LoadedPicture picture = start_picture(file, width, height, read);
    const int planes = chunks.bmhd[8];
    const int masking = chunks.bmhd[9];
    const int compression = chunks.bmhd[10];
    if (compression > 1)
        unsupported(file, "LBM/IFF pictures of compression %d are not supported", compression);
    if (chunky && planes != 8)
        unsupported(file, "PBM pictures of %d bit planes are not supported (8 are)", planes);
    const Mode mode = chunky ? Mode::indexed : ilbm_mode(file, planes, chunks.camg);

    // Bytes of one row: every plane (and the mask plane) padded to 16 bits
    // in ILBM, the pixels padded to an even count in PBM.
    const long plane_row = chunky ? (width + 1) / 2 * 2 : (width + 15) / 16 * 2;
    const int stored_planes = chunky ? 1 : planes + (masking == 1 ? 1 : 0);
    const long long body_bytes = static_cast<long long>(plane_row) * stored_planes * height;
    if (body_bytes > (compression ? LONGEST_RUN : 1) * chunks.body.size)
        damaged(file, "its body of %ld bytes cannot hold %ld rows of %ld pixels", chunks.body.size, height,
                width);
    if (read == PictureRead::size_only)
        return picture;
    uint32_t* pixels = picture.pixels.data();

    std::vector<uint8_t> row(static_cast<size_t>(plane_row * stored_planes));
    BodyReader reader(file, chunks.body, compression == 1);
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

    const long count = width * height;
    if (planes == DEEP_PLANES) {
        // Deep pictures: planes 0-7 red, 8-15 green, 16-23 blue.
        for (long i = 0; i < count; ++i)
            pixels[i] = rgb(pixels[i], pixels[i] >> 8, pixels[i] >> 16);
        return picture;
    }
    uint32_t colours[256];
    const int index_bits = mode == Mode::ham ? planes - 2 : mode == Mode::half_brite ? 5 : planes;
    build_colours(file, chunks, index_bits, mode, colours);
    if (mode == Mode::ham) {
        for (long y = 0; y < height; ++y)
            hold_and_modify(pixels + y * width, width, planes, colours);
        return picture;
    }
    for (long i = 0; i < count; ++i)
        pixels[i] = colours[pixels[i] & 0xFF];
    return picture;
}
