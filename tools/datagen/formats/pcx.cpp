// PCX writer and reader (version 5, run-length encoded, 1 or 3 planes).
#include "datagen/formats/pcx.h"

namespace {

// Writes the low 16 bits of v, low byte first: 640 becomes 0x80, 0x02. It overwrites bytes in
// place, so out must already reach at + 1.
void put16(std::vector<uint8_t>& out, size_t at, int v)
{
    out[at] = static_cast<uint8_t>(v & 255);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 255);
}

// Starts from 128 zero bytes, so each field not set here stays zero.
std::vector<uint8_t> header(int width, int height, int planes, int bytes_per_line)
{
    std::vector<uint8_t> h(128, 0);
    h[0] = 10;   // ZSoft
    h[1] = 5;    // version 5: 256-colour palette or true colour
    h[2] = 1;    // run-length encoding
    h[3] = 8;    // bits per pixel per plane
    put16(h, 4, 0);
    put16(h, 6, 0);
    // The last column and row are stored, not the size: a width of 320 is written as 319, and
    // read_pcx adds the one back.
    put16(h, 8, width - 1);
    put16(h, 10, height - 1);
    put16(h, 12, 72);
    put16(h, 14, 72);
    h[65] = static_cast<uint8_t>(planes);
    put16(h, 66, bytes_per_line);
    put16(h, 68, 1);   // colour palette
    return h;
}

// Encodes one plane's line. Runs stop at the end of the line and never use
// the count byte 0xC0; a single byte that looks like a count is written as
// a run of one.
void encode_line(std::vector<uint8_t>& out, const uint8_t* line, int n)
{
    int i = 0;
    while (i < n) {
        uint8_t v = line[i];
        int run = 1;
        // The count has only six bits in its byte, hence the limit of 63: 100 equal bytes become a
        // run of 63 and a run of 37.
        while (i + run < n && run < 63 && line[i + run] == v)
            ++run;
        // A lone 0xC5 must go out as 0xC1 0xC5; written bare, it would be read as a run of five of
        // the next byte.
        if (run > 1 || v >= 0xC0) {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(v);
        } else {
            out.push_back(v);
        }
        i += run;
    }
}

// The result is unsigned, 0 to 65535. There is no bounds check: read_pcx makes sure of the 128
// header bytes before it calls this.
int get16(const std::vector<uint8_t>& f, size_t at)
{
    return f[at] | (f[at + 1] << 8);
}

} // namespace

std::vector<uint8_t> encode_pcx_indexed(const IndexedImage& img)
{
    // Rounds up to an even length: 5 becomes 6, and 6 stays 6. The loop over x never touches the
    // extra byte, so it keeps the zero it was created with.
    int bytes_per_line = (img.width + 1) & ~1;
    std::vector<uint8_t> out = header(img.width, img.height, 1, bytes_per_line);
    std::vector<uint8_t> line(bytes_per_line, 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x)
            line[x] = img.indices[static_cast<size_t>(y) * img.width + x];
        encode_line(out, line.data(), bytes_per_line);
    }
    // The marker and 256 three-byte colours make 769 bytes, the amount that read_pcx asks for
    // beyond the header.
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        // Missing palette entries are filled with black and entries past 256 are left out, so the
        // block is always 768 bytes long and can be found from the end of the file.
        uint32_t c = i < static_cast<int>(img.palette.size()) ? img.palette[i] : 0;
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

std::vector<uint8_t> encode_pcx_rgb(const Image& img)
{
    if (img.width % 2 != 0 || img.width <= 0)
        return {};
    // With the width itself as bytes per line, the planes lie exactly a width apart, the step
    // read_pcx uses to find green and blue.
    std::vector<uint8_t> out = header(img.width, img.height, 3, img.width);
    std::vector<uint8_t> line(img.width);
    for (int y = 0; y < img.height; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            // The shifts are 16, 8 and 0, which pick red, green and blue in turn.
            int shift = 16 - 8 * plane;
            for (int x = 0; x < img.width; ++x)
                line[x] = static_cast<uint8_t>(img.at(x, y) >> shift);
            encode_line(out, line.data(), img.width);
        }
    }
    return out;
}

// Decodes into a local image and moves it to *out only after the last line, so a failure leaves
// *out as it was. Every failure writes to *error, which therefore must not be null.
bool read_pcx(const std::vector<uint8_t>& file, Image* out, std::string* error)
{
    // The size is tested first, since the fixed header offsets used here and below are read
    // unchecked.
    if (file.size() < 128 || file[0] != 10 || file[2] != 1 || file[3] != 8) {
        *error = "not an 8-bit run-length PCX file";
        return false;
    }
    int width = get16(file, 8) - get16(file, 4) + 1;
    int height = get16(file, 10) - get16(file, 6) + 1;
    int planes = file[65];
    int bytes_per_line = get16(file, 66);
    if (width <= 0 || height <= 0 || (planes != 1 && planes != 3)) {
        *error = "unsupported PCX size or plane count";
        return false;
    }
    size_t line_length = static_cast<size_t>(planes) * bytes_per_line;
    // Keeps the pixel loop inside the line buffer: its highest index with three planes is 2 *
    // width + width - 1, which is below 3 * width.
    if (line_length < static_cast<size_t>(planes) * width) {
        *error = "PCX lines shorter than the width";
        return false;
    }
    uint32_t palette[256] = {};
    if (file[1] == 5) {
        // Header, marker and palette together; this keeps the step back of 768 bytes from the end
        // clear of the header.
        if (file.size() < 128 + 769) {
            *error = "PCX file too short for its palette";
            return false;
        }
        size_t at = file.size() - 768;
        for (int i = 0; i < 256; ++i, at += 3)
            palette[i] = (static_cast<uint32_t>(file[at]) << 16) | (file[at + 1] << 8) | file[at + 2];
    } else if (planes == 1) {
        *error = "8-bit PCX without a version-5 palette";
        return false;
    }
    Image img(width, height);
    std::vector<uint8_t> line(line_length);
    size_t pos = 128;
    for (int y = 0; y < height; ++y) {
        size_t filled = 0;
        while (filled < line_length) {
            if (pos >= file.size()) {
                *error = "PCX picture data cut short";
                return false;
            }
            uint8_t b = file[pos++];
            // 0xC0 itself would be a run of zero bytes, so it is taken as a plain value; counts
            // start at 0xC1.
            if (b <= 0xC0) {
                line[filled++] = b;
                continue;
            }
            if (pos >= file.size()) {
                *error = "PCX picture data cut short";
                return false;
            }
            uint8_t v = file[pos++];
            // Clearing the top two bits leaves the count: 0xC5 gives 5, 0xFF gives 63. A run that
            // goes past the end of the line is cut there, and the next line starts with a fresh
            // packet.
            for (int n = b ^ 0xC0; n > 0 && filled < line_length; --n)
                line[filled++] = v;
        }
        for (int x = 0; x < width; ++x) {
            if (planes == 1)
                img.at(x, y) = palette[line[x]];
            else
                img.at(x, y) = (static_cast<uint32_t>(line[x]) << 16) | (line[width + x] << 8) | line[2 * width + x];
        }
    }
    *out = std::move(img);
    return true;
}
