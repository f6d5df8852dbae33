// Pictures written by other tools (ImageMagick and netpbm, where installed)
// must decode exactly as those tools decode them. The sizes of 8- and 24-bit
// bitmaps keep clear of the quirk kept for the show's own files (unpadded
// rows), which other tools' readers do not share.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "loaders/fixtures.h"
#include "loaders/temp_data.h"

namespace {
using fixtures::Image;

bool have_tool(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string first_word(const std::string& command)
{
    return command.substr(0, command.find(' '));
}

bool run(const std::string& command)
{
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

void write_ppm(const std::string& path, const Image& image)
{
    fixtures::Writer w;
    w.text("P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n", false);
    for (uint32_t p : image.pixels)
        w.u8(p >> 16 & 0xFF).u8(p >> 8 & 0xFF).u8(p & 0xFF);
    ASSERT_TRUE(fixtures::write_file(path, w.bytes));
}

// Reads a binary PPM or PGM of one byte a sample as the tools write them;
// `maxval` is the largest sample (31 for five-bit colours).
bool read_pnm(const std::string& path, Image& image, int& maxval)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char magic[3] = {};
    const bool ok = std::fscanf(f, "%2s %d %d %d", magic, &image.width, &image.height, &maxval) == 4 &&
                    maxval >= 1 && maxval <= 255 && (magic == std::string("P6") || magic == std::string("P5"));
    std::fgetc(f);
    const bool grey = magic == std::string("P5");
    image.pixels.clear();
    for (long i = 0; ok && i < static_cast<long>(image.width) * image.height; ++i) {
        const int r = std::fgetc(f);
        const int g = grey ? r : std::fgetc(f);
        const int b = grey ? r : std::fgetc(f);
        image.pixels.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
    }
    std::fclose(f);
    return ok;
}

// Whether our component matches the tool's sample: within `tolerance` when
// the tool decodes to 8 bits, and the same level of the tool's scale
// otherwise (a five-bit colour that the tool leaves at maxval 31).
bool same_sample(int ours, int theirs, int maxval, int tolerance)
{
    if (maxval == 255)
        return std::abs(ours - theirs) <= tolerance;
    return (ours * maxval + 127) / 255 == theirs;
}

bool same_pixel(uint32_t ours, uint32_t theirs, int maxval, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (!same_sample(ours >> shift & 0xFF, theirs >> shift & 0xFF, maxval, tolerance))
            return false;
    return true;
}

struct ToolCase {
    const char* label;
    const char* name;    // data name of the written picture
    const char* write;   // {in}: the source PPM, {out}: the picture
    const char* decode;  // {out}: the picture, {ppm}: the tool's decode
    int width, height;
    int colours;         // a source picture of this many colours, or 0 for a true-colour one
    int tolerance = 0;   // levels our components may differ by (tools that widen bits otherwise)
};

std::string fill_in(std::string command, const std::string& in, const std::string& out,
                    const std::string& ppm)
{
    for (const auto& [key, value] : {std::pair{"{in}", in}, {"{out}", out}, {"{ppm}", ppm}})
        for (size_t at; (at = command.find(key)) != std::string::npos;)
            command.replace(at, std::strlen(key), value);
    return command;
}

// ImageMagick 6 reads (and writes) a Targa's rows in stored order and only
// records the origin the file declares; -auto-orient applies that origin, as
// the format and netpbm do.
#define MAGICK_DECODE "convert {out} -auto-orient -depth 8 ppm:{ppm}"

const ToolCase cases[] = {
    {"ImageMagick PCX 8 bits", "im8.pcx", "convert {in} -type Palette {out}", MAGICK_DECODE, 37, 23, 200},
    {"ImageMagick PCX 24 bits", "im24.pcx", "convert {in} -type TrueColor {out}", MAGICK_DECODE, 36, 21, 0},
    {"ImageMagick Targa 24 bits", "im24.tga", "convert {in} -type TrueColor {out}", MAGICK_DECODE, 37, 21, 0},
    {"ImageMagick Targa 24 bits RLE", "im24r.tga", "convert {in} -type TrueColor -compress RLE {out}",
     MAGICK_DECODE, 37, 21, 0},
    {"ImageMagick Targa colour-mapped", "im8.tga", "convert {in} -type Palette {out}", MAGICK_DECODE, 37, 23, 200},
    {"ImageMagick Targa colour-mapped RLE", "im8r.tga", "convert {in} -type Palette -compress RLE {out}",
     MAGICK_DECODE, 37, 23, 200},
    {"ImageMagick bitmap 8 bits", "im8.bmp", "convert {in} -type Palette bmp3:{out}", MAGICK_DECODE, 36, 23, 200},
    // ImageMagick codes the padded rows: a width of a multiple of 4 has none.
    {"ImageMagick bitmap RLE8", "im8r.bmp", "convert {in} -type Palette -compress RLE bmp3:{out}", MAGICK_DECODE,
     36, 23, 200},
    {"ImageMagick bitmap 24 bits", "im24.bmp", "convert {in} -type TrueColor bmp3:{out}", MAGICK_DECODE, 36, 21,
     0},
    {"ImageMagick JPEG colour", "imc.jpg", "convert {in} -quality 85 {out}", MAGICK_DECODE, 37, 21, 0},
    {"ImageMagick JPEG grey", "img.jpg", "convert {in} -colorspace Gray -type Grayscale {out}", MAGICK_DECODE, 37,
     21, 0},
    {"netpbm PCX 8 bits", "nb8.pcx", "ppmtopcx {in} > {out}", "pcxtoppm {out} > {ppm}", 37, 23, 200},
    {"netpbm PCX 24 bits", "nb24.pcx", "ppmtopcx -24bit {in} > {out}", "pcxtoppm {out} > {ppm}", 36, 21, 0},
    {"netpbm Targa colour-mapped", "nb8.tga", "pamtotga -cmap -norle {in} > {out}", "tgatoppm {out} > {ppm}", 37,
     23, 200},
    {"netpbm Targa colour-mapped RLE", "nb8r.tga", "pamtotga -cmap {in} > {out}", "tgatoppm {out} > {ppm}", 37,
     23, 200},
    {"netpbm Targa 24 bits", "nb24.tga", "pamtotga -rgb -norle {in} > {out}", "tgatoppm {out} > {ppm}", 37, 21,
     0},
    {"netpbm Targa 24 bits RLE", "nb24r.tga", "pamtotga -rgb {in} > {out}", "tgatoppm {out} > {ppm}", 37, 21,
     0},
    {"netpbm bitmap 8 bits", "nb8.bmp", "ppmtobmp -bpp 8 {in} > {out}", "bmptoppm {out} > {ppm}", 36, 23, 200},
    {"netpbm bitmap 24 bits", "nb24.bmp", "ppmtobmp -bpp 24 {in} > {out}", "bmptoppm {out} > {ppm}", 36, 21,
     0},
    {"netpbm ILBM colour-mapped", "nb8.lbm", "ppmtoilbm {in} > {out}", "ilbmtoppm {out} > {ppm}", 37, 23, 200},
    {"netpbm ILBM uncompressed", "nbu.iff", "ppmtoilbm -nocompress {in} > {out}", "ilbmtoppm {out} > {ppm}", 37,
     23, 200},
    {"netpbm ILBM 24 planes", "nb24.iff", "ppmtoilbm -24force {in} > {out}", "ilbmtoppm {out} > {ppm}", 37, 21,
     0},
    {"netpbm JPEG", "nb.jpg", "pnmtojpeg {in} > {out}", "jpegtopnm {out} > {ppm}", 37, 21, 0},
    // Variants beyond the show's own files.
    {"ImageMagick Targa 16 bits", "im16.tga", "convert {in} -depth 5 {out}", MAGICK_DECODE, 37, 21, 0},
    {"ImageMagick Targa 16 bits RLE", "im16r.tga", "convert {in} -depth 5 -compress RLE {out}", MAGICK_DECODE, 37,
     21, 0},
    {"ImageMagick Targa 32 bits", "im32.tga", "convert {in} -alpha on {out}", MAGICK_DECODE, 37, 21, 0},
    {"ImageMagick Targa 32 bits RLE", "im32r.tga", "convert {in} -alpha on -compress RLE {out}", MAGICK_DECODE, 37,
     21, 0},
    {"ImageMagick Targa grey", "img.tga", "convert {in} -type Grayscale {out}", MAGICK_DECODE, 37, 21, 0},
    {"ImageMagick Targa grey RLE", "imgr.tga", "convert {in} -type Grayscale -compress RLE {out}", MAGICK_DECODE, 37,
     21, 0},
    {"ImageMagick bitmap 1 bit", "im1.bmp", "convert {in} -type Palette bmp3:{out}", MAGICK_DECODE, 37, 23, 2},
    {"ImageMagick bitmap 4 bits", "im4.bmp", "convert {in} -type Palette bmp3:{out}", MAGICK_DECODE, 37, 23, 16},
    {"ImageMagick bitmap 32 bits", "im32.bmp", "convert {in} -alpha on bmp:{out}", MAGICK_DECODE, 37, 21, 0},
    // ImageMagick widens a bitmap's 5- and 6-bit colours by repeating their
    // top bits; netpbm, and ImageMagick for Targa pictures, scale them by
    // 255 / 31 truncated, as our readers do: at most one level apart.
    {"ImageMagick bitmap 16 bits 5-5-5", "im555.bmp", "convert {in} -define bmp:subtype=RGB555 bmp:{out}",
     MAGICK_DECODE, 37, 21, 0, 1},
    {"ImageMagick bitmap 16 bits 5-6-5", "im565.bmp", "convert {in} -define bmp:subtype=RGB565 bmp:{out}",
     MAGICK_DECODE, 37, 21, 0, 1},
    {"ImageMagick PCX 24 bits, odd width", "im24o.pcx", "convert {in} -type TrueColor {out}", MAGICK_DECODE, 37, 21,
     0},
    {"netpbm Targa grey", "nbg.tga", "ppmtopgm {in} | pamtotga -norle > {out}", "tgatoppm {out} > {ppm}", 37, 21, 0},
    {"netpbm Targa grey RLE", "nbgr.tga", "ppmtopgm {in} | pamtotga > {out}", "tgatoppm {out} > {ppm}", 37, 21, 0},
    {"netpbm Targa colour map of 15-bit entries", "nbc16.tga", "pamtotga -cmap16 {in} > {out}",
     "tgatoppm {out} > {ppm}", 37, 23, 10},
    {"netpbm bitmap 1 bit", "nb1.bmp", "ppmtobmp -bpp 1 {in} > {out}", "bmptoppm {out} > {ppm}", 37, 23, 2},
    {"netpbm bitmap 4 bits", "nb4.bmp", "ppmtobmp -bpp 4 {in} > {out}", "bmptoppm {out} > {ppm}", 37, 23, 16},
    {"netpbm reads ImageMagick's 32-bit bitmap", "imnb32.bmp", "convert {in} -alpha on bmp:{out}",
     "bmptoppm {out} > {ppm}", 37, 21, 0},
    {"netpbm reads ImageMagick's 16-bit 5-5-5 bitmap", "imnb555.bmp",
     "convert {in} -define bmp:subtype=RGB555 bmp:{out}", "bmptoppm {out} > {ppm}", 37, 21, 0},
    {"netpbm reads ImageMagick's 16-bit 5-6-5 bitmap", "imnb565.bmp",
     "convert {in} -define bmp:subtype=RGB565 bmp:{out}", "bmptoppm {out} > {ppm}", 37, 21, 0},
    {"netpbm PCX 24 bits, odd width", "nb24o.pcx", "ppmtopcx -24bit {in} > {out}", "pcxtoppm {out} > {ppm}", 37, 21,
     0},
    {"netpbm ILBM HAM6", "nbh6.iff", "ppmtoilbm -ham6 {in} > {out}", "ilbmtoppm {out} > {ppm}", 37, 21, 0},
    {"netpbm ILBM HAM8", "nbh8.iff", "ppmtoilbm -ham8 {in} > {out}", "ilbmtoppm {out} > {ppm}", 37, 21, 0},
};

TEST(PictureTools, OtherToolsPicturesDecodeAsTheToolsDecodeThem)
{
    TempData data;
    int compared = 0;
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (!have_tool(first_word(c.write)) || !have_tool(first_word(c.decode)))
            continue;
        const Image source = c.colours ? fixtures::sample_indexed(c.width, c.height, c.colours).expand()
                                       : fixtures::sample_rgb(c.width, c.height);
        const std::string in = data.dir() + "/source.ppm";
        const std::string ppm = data.dir() + "/decoded.ppm";
        const std::string out = data.path(c.name);
        write_ppm(in, source);
        ASSERT_TRUE(run(fill_in(c.write, in, out, ppm))) << fill_in(c.write, in, out, ppm);
        ASSERT_TRUE(run(fill_in(c.decode, in, out, ppm))) << fill_in(c.decode, in, out, ppm);
        Image want;
        int maxval = 0;
        ASSERT_TRUE(read_pnm(ppm, want, maxval));
        const Image got = read_picture(c.name);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        for (size_t i = 0; i < want.pixels.size(); ++i)
            ASSERT_TRUE(same_pixel(got.pixels[i], want.pixels[i], maxval, c.tolerance))
                << std::hex << got.pixels[i] << " for " << want.pixels[i] << " of maxval " << std::dec << maxval
                << " at pixel (" << i % want.width << ", " << i / want.width << ")";
        ++compared;
    }
    RecordProperty("compared", compared);
    if (compared == 0)
        GTEST_SKIP() << "neither ImageMagick nor netpbm is installed";
}

// An ILBM whose colours are only a CMYK table, as image editors write them
// for print: our writer's picture of all 256 entries decodes to the colours
// the inks give, computed here in floating point from the table, and as
// netpbm decodes it. netpbm takes 255 - min(255, ink x (255 - black) / 255 +
// black), truncated, rather than rounding: at most one level apart.
TEST(PictureTools, CmykTableIlbmDecodesToTheInksColours)
{
    fixtures::IndexedImage indexed = fixtures::sample_indexed(32, 8, 256);
    for (size_t i = 0; i < indexed.indices.size(); ++i)
        indexed.indices[i] = static_cast<uint8_t>(i * 37 + 11);  // every entry once, not in order
    fixtures::Bytes table;
    for (unsigned i = 0; i < 256; ++i) {
        const unsigned ink[4] = {i, (i * 97 + 40) & 0xFF, (i * 53 + 31) & 0xFF, (i * 29) & 0xFF};
        table.insert(table.end(), ink, ink + 4);
    }
    // White paper, full black, and full cyan over nothing.
    for (unsigned k = 0; k < 4; ++k) {
        table[k] = 0;
        table[4 + k] = k == 3 ? 255 : 0;
        table[8 + k] = k == 0 ? 255 : 0;
    }
    const auto inks_colour = [&table](unsigned index) {
        const uint8_t* e = &table[index * 4];
        uint32_t colour = 0;
        for (int c = 0; c < 3; ++c)
            colour = colour << 8 | static_cast<uint32_t>(std::lround((255.0 - e[c]) * (255.0 - e[3]) / 255.0));
        return colour;
    };
    EXPECT_EQ(inks_colour(0), 0xFFFFFFu);
    EXPECT_EQ(inks_colour(1), 0x000000u);
    EXPECT_EQ(inks_colour(2), 0x00FFFFu);
    Image want{indexed.width, indexed.height, {}};
    for (uint8_t index : indexed.indices)
        want.pixels.push_back(inks_colour(index));

    TempData data;
    for (bool compressed : {false, true}) {
        const std::string name = compressed ? "cmykc.iff" : "cmyk.iff";
        data.write(name, fixtures::iff_file(&indexed, nullptr, false, 8, compressed, false, 0, {}, &table));
        const Image got = read_picture(name);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        EXPECT_EQ(got.pixels, want.pixels) << name;
        if (!have_tool("ilbmtoppm"))
            continue;
        const std::string ppm = data.dir() + "/decoded.ppm";
        ASSERT_TRUE(run("ilbmtoppm " + data.path(name) + " > " + ppm));
        Image theirs;
        int maxval = 0;
        ASSERT_TRUE(read_pnm(ppm, theirs, maxval));
        ASSERT_EQ(theirs.pixels.size(), got.pixels.size());
        for (size_t i = 0; i < got.pixels.size(); ++i)
            ASSERT_TRUE(same_pixel(got.pixels[i], theirs.pixels[i], maxval, 1))
                << std::hex << got.pixels[i] << " for netpbm's " << theirs.pixels[i] << std::dec << " at " << i;
    }
}

} // namespace
