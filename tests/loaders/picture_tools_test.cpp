// Pictures written by other tools (ImageMagick and netpbm, where installed)
// must decode exactly as those tools decode them. The sizes keep clear of
// the quirks kept for the show's own files (unpadded bitmap rows, PCX planes
// taken width bytes apart), which other tools' readers do not share.
#include <cstdio>
#include <cstdlib>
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

// Reads a binary PPM or PGM (maxval 255) as the tools write them.
bool read_pnm(const std::string& path, Image& image)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char magic[3] = {};
    int maxval = 0;
    const bool ok = std::fscanf(f, "%2s %d %d %d", magic, &image.width, &image.height, &maxval) == 4 &&
                    maxval == 255 && (magic == std::string("P6") || magic == std::string("P5"));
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

struct ToolCase {
    const char* label;
    const char* name;    // data name of the written picture
    const char* write;   // {in}: the source PPM, {out}: the picture
    const char* decode;  // {out}: the picture, {ppm}: the tool's decode
    int width, height;
    bool indexed;        // a source picture of 200 colours (8-bit files)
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
    {"ImageMagick PCX 8 bits", "im8.pcx", "convert {in} -type Palette {out}", MAGICK_DECODE, 37, 23, true},
    {"ImageMagick PCX 24 bits", "im24.pcx", "convert {in} -type TrueColor {out}", MAGICK_DECODE, 36, 21, false},
    {"ImageMagick Targa 24 bits", "im24.tga", "convert {in} -type TrueColor {out}", MAGICK_DECODE, 37, 21, false},
    {"ImageMagick Targa 24 bits RLE", "im24r.tga", "convert {in} -type TrueColor -compress RLE {out}",
     MAGICK_DECODE, 37, 21, false},
    {"ImageMagick Targa colour-mapped", "im8.tga", "convert {in} -type Palette {out}", MAGICK_DECODE, 37, 23, true},
    {"ImageMagick Targa colour-mapped RLE", "im8r.tga", "convert {in} -type Palette -compress RLE {out}",
     MAGICK_DECODE, 37, 23, true},
    {"ImageMagick bitmap 8 bits", "im8.bmp", "convert {in} -type Palette bmp3:{out}", MAGICK_DECODE, 36, 23, true},
    // ImageMagick codes the padded rows: a width of a multiple of 4 has none.
    {"ImageMagick bitmap RLE8", "im8r.bmp", "convert {in} -type Palette -compress RLE bmp3:{out}", MAGICK_DECODE,
     36, 23, true},
    {"ImageMagick bitmap 24 bits", "im24.bmp", "convert {in} -type TrueColor bmp3:{out}", MAGICK_DECODE, 36, 21,
     false},
    {"ImageMagick JPEG colour", "imc.jpg", "convert {in} -quality 85 {out}", MAGICK_DECODE, 37, 21, false},
    {"ImageMagick JPEG grey", "img.jpg", "convert {in} -colorspace Gray -type Grayscale {out}", MAGICK_DECODE, 37,
     21, false},
    {"netpbm PCX 8 bits", "nb8.pcx", "ppmtopcx {in} > {out}", "pcxtoppm {out} > {ppm}", 37, 23, true},
    {"netpbm PCX 24 bits", "nb24.pcx", "ppmtopcx -24bit {in} > {out}", "pcxtoppm {out} > {ppm}", 36, 21, false},
    {"netpbm Targa colour-mapped", "nb8.tga", "pamtotga -cmap -norle {in} > {out}", "tgatoppm {out} > {ppm}", 37,
     23, true},
    {"netpbm Targa colour-mapped RLE", "nb8r.tga", "pamtotga -cmap {in} > {out}", "tgatoppm {out} > {ppm}", 37,
     23, true},
    {"netpbm Targa 24 bits", "nb24.tga", "pamtotga -rgb -norle {in} > {out}", "tgatoppm {out} > {ppm}", 37, 21,
     false},
    {"netpbm Targa 24 bits RLE", "nb24r.tga", "pamtotga -rgb {in} > {out}", "tgatoppm {out} > {ppm}", 37, 21,
     false},
    {"netpbm bitmap 8 bits", "nb8.bmp", "ppmtobmp -bpp 8 {in} > {out}", "bmptoppm {out} > {ppm}", 36, 23, true},
    {"netpbm bitmap 24 bits", "nb24.bmp", "ppmtobmp -bpp 24 {in} > {out}", "bmptoppm {out} > {ppm}", 36, 21,
     false},
    {"netpbm ILBM colour-mapped", "nb8.lbm", "ppmtoilbm {in} > {out}", "ilbmtoppm {out} > {ppm}", 37, 23, true},
    {"netpbm ILBM uncompressed", "nbu.iff", "ppmtoilbm -nocompress {in} > {out}", "ilbmtoppm {out} > {ppm}", 37,
     23, true},
    {"netpbm ILBM 24 planes", "nb24.iff", "ppmtoilbm -24force {in} > {out}", "ilbmtoppm {out} > {ppm}", 37, 21,
     false},
    {"netpbm JPEG", "nb.jpg", "pnmtojpeg {in} > {out}", "jpegtopnm {out} > {ppm}", 37, 21, false},
};

TEST(PictureTools, OtherToolsPicturesDecodeAsTheToolsDecodeThem)
{
    TempData data;
    int compared = 0;
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (!have_tool(first_word(c.write)) || !have_tool(first_word(c.decode)))
            continue;
        const Image source = c.indexed ? fixtures::sample_indexed(c.width, c.height, 200).expand()
                                       : fixtures::sample_rgb(c.width, c.height);
        const std::string in = data.dir() + "/source.ppm";
        const std::string ppm = data.dir() + "/decoded.ppm";
        const std::string out = data.path(c.name);
        write_ppm(in, source);
        ASSERT_TRUE(run(fill_in(c.write, in, out, ppm))) << fill_in(c.write, in, out, ppm);
        ASSERT_TRUE(run(fill_in(c.decode, in, out, ppm))) << fill_in(c.decode, in, out, ppm);
        Image want;
        ASSERT_TRUE(read_pnm(ppm, want));
        const Image got = read_picture(c.name);
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        for (size_t i = 0; i < want.pixels.size(); ++i)
            ASSERT_EQ(got.pixels[i], want.pixels[i]) << "pixel (" << i % want.width << ", " << i / want.width << ")";
        ++compared;
    }
    RecordProperty("compared", compared);
    if (compared == 0)
        GTEST_SKIP() << "neither ImageMagick nor netpbm is installed";
}

} // namespace
