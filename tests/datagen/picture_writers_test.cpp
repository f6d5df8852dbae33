// The generator's picture writers: PCX (8-bit with palette, 24-bit in three
// planes), Targa (plain and run-length), JPEG and raw RGB, read back by the
// readers that follow the show's picture loader and, where it is installed,
// by ImageMagick.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "datagen/formats/jpeg.h"
#include "datagen/formats/palette.h"
#include "datagen/formats/pcx.h"
#include "datagen/formats/picture_file.h"
#include "datagen/formats/raw_rgb.h"
#include "datagen/formats/tga.h"

namespace {

// A picture with long runs, single pixels, values at and above 0xC0 (which
// PCX must never write as bare bytes) and a few hundred distinct colours.
Image busy_picture(int w, int h, int colours)
{
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            // Whole rows of 0xC0 in all three channels, then rows that begin with up to 70 equal
            // pixels. A PCX count holds at most 63, so in wide pictures the writer has to split
            // them.
            if (y % 5 == 0)
                p = 0xC0C0C0;                            // a long run of 0xC0
            else if (x < 70 && y % 5 == 1)
                p = 0x102030;                            // a run longer than 63
            else
                p = static_cast<uint32_t>((x * 7 + y * 13) % colours) * 0x010203u + 0xC1u;
            // From index 255 on, the product carries into the byte above red; the mask keeps the
            // pixel in 0x00RRGGBB form.
            img.at(x, y) = p & 0xFFFFFF;
        }
    return img;
}

// Returns nothing because the ASSERT macros need a void function. They leave only this function,
// at the first difference, so one bad picture gives one message; the calling test goes on.
void expect_same(const Image& a, const Image& b)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (size_t i = 0; i < a.pixels.size(); ++i)
        ASSERT_EQ(a.pixels[i], b.pixels[i]) << "pixel " << i % a.width << "," << i / a.width;
}

TEST(PcxWriter, EightBitRoundTripsThroughTheLoadersLayout)
{
    // Widths 1 and 33 are odd and force a padding byte in each row, while 320 brings runs longer
    // than one count can hold.
    for (int w : {1, 33, 320}) {
        // 200 colours and the two fixed ones fit in 256 entries, so the reduction loses nothing
        // and the exact comparison below can hold.
        Image img = busy_picture(w, 23, 200);
        IndexedImage indexed = quantize(img);
        EXPECT_LE(indexed.palette.size(), 256u);
        std::vector<uint8_t> file = encode_pcx_indexed(indexed);
        // 128 bytes of header, and at the end one marker byte with 256 * 3 bytes of palette, 769
        // together.
        ASSERT_GT(file.size(), 128u + 769u);
        EXPECT_EQ(file[0], 10);
        EXPECT_EQ(file[1], 5);    // version 5: the palette at the end
        EXPECT_EQ(file[65], 1);   // one plane
        // Low byte first: a line of 320 bytes is stored as 0x40, 0x01.
        int bytes_per_line = file[66] | (file[67] << 8);
        EXPECT_EQ(bytes_per_line % 2, 0);
        EXPECT_GE(bytes_per_line, w);
        EXPECT_EQ(file[file.size() - 769], 0x0C);
        Image back;
        std::string error;
        ASSERT_TRUE(read_pcx(file, &back, &error)) << error;
        expect_same(img, back);
    }
}

TEST(PcxWriter, NeverWritesAByteThatLooksLikeACountAsALiteral)
{
    // The show's reader takes 0xC0 as a literal while other readers take it
    // as an empty run: a pixel value of 0xC0 or more is always written as a
    // run of one.
    IndexedImage img;
    img.width = 4;
    img.height = 1;
    img.indices = {0xC0, 0xC5, 0x10, 0xFF};
    // Only the indices are examined, so the palette's colours can all be 0.
    img.palette.assign(256, 0);
    std::vector<uint8_t> file = encode_pcx_indexed(img);
    // Cuts off header, marker and palette, which leaves the coded row. The width of 4 is even, so
    // no padding byte follows it.
    std::vector<uint8_t> data(file.begin() + 128, file.end() - 769);
    // 0xC1 is the count mark 0xC0 with a count of 1, set before each value from 0xC0 up; 0x10 is
    // below that and stands bare.
    EXPECT_EQ(data, (std::vector<uint8_t>{0xC1, 0xC0, 0xC1, 0xC5, 0x10, 0xC1, 0xFF}));
}

TEST(PcxWriter, TwentyFourBitPlanesLieWidthApart)
{
    // An even width makes the line length equal to the width, so the three planes of a row follow
    // each other without a gap.
    Image img = busy_picture(64, 17, 400);
    std::vector<uint8_t> file = encode_pcx_rgb(img);
    // The writer answers a width it can't handle with an empty vector, which must be ruled out
    // before the bytes are indexed.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file[65], 3);
    EXPECT_EQ(file[66] | (file[67] << 8), 64);
    Image back;
    std::string error;
    ASSERT_TRUE(read_pcx(file, &back, &error)) << error;
    expect_same(img, back);
    // An odd width would need padding between the planes, which the show's
    // reader does not skip.
    EXPECT_TRUE(encode_pcx_rgb(busy_picture(63, 4, 10)).empty());
}

TEST(TgaWriter, PlainAndRunLengthRoundTripBottomUp)
{
    Image img = busy_picture(200, 31, 300);
    for (bool rle : {false, true}) {
        std::vector<uint8_t> file = encode_tga(img, rle);
        // Targa type 2 is plain true colour and type 10 the same with run-length packets.
        EXPECT_EQ(file[2], rle ? 10 : 2);
        EXPECT_EQ(file[16], 24);
        EXPECT_EQ(file[17] & 0x20, 0);   // origin at the lower left
        if (!rle) {
            // 18 bytes of header and three for each pixel: 18 + 200 * 31 * 3 = 18618.
            ASSERT_EQ(file.size(), 18u + img.pixels.size() * 3);
            // The first stored pixel is the bottom row's first, blue first.
            uint32_t p = img.at(0, img.height - 1);
            EXPECT_EQ(file[18], p & 255);
            EXPECT_EQ(file[20], (p >> 16) & 255);
        } else {
            // The one-colour rows must save more than the packet headers add elsewhere.
            EXPECT_LT(file.size(), 18u + img.pixels.size() * 3);
        }
        Image back;
        std::string error;
        ASSERT_TRUE(read_tga(file, &back, &error)) << error;
        expect_same(img, back);
    }
}

TEST(TgaWriter, RunLengthPacketsStopAtTheEndOfEachRow)
{
    // Two identical one-colour rows: each is its own packet.
    Image img(10, 2, hex(0x336699));
    std::vector<uint8_t> file = encode_tga(img, true);
    // A run packet is one count byte and three colour bytes, so two rows make 18 + 8 = 26 bytes. A
    // single packet across both rows would give 22.
    ASSERT_EQ(file.size(), 18u + 2 * 4);
    // The top bit marks a run and the low seven bits hold the length less one, so 10 pixels give
    // 137. The second packet starts four bytes on, at 22.
    EXPECT_EQ(file[18], 128 + 9);
    EXPECT_EQ(file[22], 128 + 9);
}

TEST(JpegWriter, DecodesCloseToTheSourceAndIsDeterministic)
{
    Image img(96, 72);
    // Smooth ramps in red and green and a slow wave in blue, which JPEG keeps closely; hard edges
    // would raise the error.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.set(x, y, {x / 96.0f, y / 72.0f, 0.5f + 0.4f * std::sin(x * 0.1f)});
    std::vector<uint8_t> a = encode_jpeg(img, 92), b = encode_jpeg(img, 92);
    // Checked first, because two empty results would also compare equal.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    Image back;
    std::string error;
    ASSERT_TRUE(decode_jpeg(a, &back, &error)) << error;
    ASSERT_EQ(back.width, 96);
    ASSERT_EQ(back.height, 72);
    double total = 0;
    for (size_t i = 0; i < img.pixels.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            total += std::abs(static_cast<int>((img.pixels[i] >> shift) & 255) -
                              static_cast<int>((back.pixels[i] >> shift) & 255));
    // The mean absolute difference over 96 * 72 * 3 = 20736 channel values must stay below 2 of
    // 255 levels.
    EXPECT_LT(total / (img.pixels.size() * 3.0), 2.0);
}

TEST(PictureReaders, RejectCutAndForeignFilesWithAReason)
{
    Image img = busy_picture(40, 10, 50), out;
    std::string error;
    std::vector<uint8_t> pcx = encode_pcx_rgb(img), tga = encode_tga(img, true), jpg = encode_jpeg(img);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // The three readers share this signature, so one loop can drive them all.
        bool (*reader)(const std::vector<uint8_t>&, Image*, std::string*);
    };
    // The cuts are placed by the header size: 300 bytes end within the PCX picture data and 100
    // within its 128-byte header. Dropping two bytes from the Targa file leaves its last packet
    // incomplete.
    const Case cases[] = {
        {"pcx cut in the picture", {pcx.begin(), pcx.begin() + 300}, read_pcx},
        {"pcx header only", {pcx.begin(), pcx.begin() + 100}, read_pcx},
        {"tga cut in a packet", {tga.begin(), tga.end() - 2}, read_tga},
        {"tga of another type", [&] { auto t = tga; t[2] = 3; return t; }(), read_tga},
        {"jpeg cut short", {jpg.begin(), jpg.begin() + 40}, decode_jpeg},
        {"jpeg that is a pcx", pcx, decode_jpeg},
    };
    for (const Case& c : cases) {
        // Without this, the reason left by an earlier case would satisfy the check for this one.
        error.clear();
        EXPECT_FALSE(c.reader(c.bytes, &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(RawRgb, RoundTripsAtTheKnownSize)
{
    Image img = busy_picture(9, 10, 90), back;
    std::vector<uint8_t> file = encode_raw_rgb(img);
    ASSERT_EQ(file.size(), 9u * 10u * 3u);
    // Red comes first here, where Targa stores blue first.
    EXPECT_EQ(file[0], (img.at(0, 0) >> 16) & 255);
    std::string error;
    ASSERT_TRUE(read_raw_rgb(file, 9, 10, &back, &error)) << error;
    expect_same(img, back);
    // The format has no header, so the length is the one check on the size: 270 bytes can't be 10
    // by 10, which needs 300.
    EXPECT_FALSE(read_raw_rgb(file, 10, 10, &back, &error));
}

TEST(PictureFile, ExtensionIsTheTextAfterTheLastDotCutToThree)
{
    EXPECT_EQ(picture_extension("textures/gold.tga"), "TGA");
    EXPECT_EQ(picture_extension("GFX/TITLE1.PCX"), "PCX");
    // The search for the dot doesn't stop at the slash: the text after it is "b/picture", cut to
    // three characters and put in capitals.
    EXPECT_EQ(picture_extension("a.b/picture"), "B/P");
    EXPECT_EQ(picture_extension("x.jpeg"), "JPE");
    EXPECT_EQ(picture_extension("nodot"), "");
}

TEST(Palette, KeyColourIsEntryZeroAndNothingElseLooksLikeIt)
{
    // More colours than fit, several of them a step away from the key.
    Image img(64, 64);
    // From column 8 on red is at least 32, so the key occurs only in the first eight columns. The
    // other 56 * 64 = 3584 pixels all differ in red or green, far more than 256 entries can hold,
    // and must be merged.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.at(x, y) = (x < 8) ? 0x000000 : static_cast<uint32_t>(((x * 4) << 16) | ((y * 4) << 8) | ((x + y) & 3));
    const uint32_t key = 0x000000;
    IndexedImage indexed = quantize(img, 256, &key);
    ASSERT_FALSE(indexed.palette.empty());
    EXPECT_EQ(indexed.palette[0], key);
    // A second entry equal to the key would make its pixels indistinguishable from key pixels once
    // expanded.
    for (size_t i = 1; i < indexed.palette.size(); ++i)
        EXPECT_NE(indexed.palette[i], key) << "entry " << i;
    Image back = expand(indexed);
    double error = 0;
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        // Holds both ways: key pixels stay the key, and no other pixel is merged into it.
        EXPECT_EQ(img.pixels[i] == key, back.pixels[i] == key) << "pixel " << i;
        for (int shift = 0; shift < 24; shift += 8)
            error += std::abs(static_cast<int>((img.pixels[i] >> shift) & 255) -
                              static_cast<int>((back.pixels[i] >> shift) & 255));
    }
    EXPECT_LT(error / (img.pixels.size() * 3.0), 3.0);
}

// ImageMagick, when installed, must read the files exactly as our readers do.
bool imagemagick_available()
{
    // popen starts a shell and succeeds even if the command doesn't exist, so only the output
    // tells. Error output is dropped to keep the test log quiet.
    FILE* p = popen("convert -version 2>/dev/null", "r");
    if (!p)
        return false;
    char line[256] = {};
    // No output at all means not found. The name is looked for because other programs may also be
    // called convert.
    bool found = std::fgets(line, sizeof line, p) && std::string(line).find("ImageMagick") != std::string::npos;
    pclose(p);
    return found;
}

TEST(PictureWriters, ImageMagickReadsThemAsOurReadersDo)
{
    if (!imagemagick_available())
        GTEST_SKIP() << "ImageMagick is not installed";
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / "corvane_picture_writers";
    fs::create_directories(dir);
    // The width is even for the 24-bit PCX writer, and 250 colours with the two fixed ones fit in
    // a palette.
    Image img = busy_picture(62, 21, 250);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"p8.pcx", encode_pcx_indexed(quantize(img))},
        {"p24.pcx", encode_pcx_rgb(img)},
        {"plain.tga", encode_tga(img, false)},
        {"rle.tga", encode_tga(img, true)},
    };
    for (const Case& c : cases) {
        fs::path file = dir / c.name, raw = dir / (std::string(c.name) + ".rgb");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the command reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                    static_cast<std::streamsize>(c.bytes.size()));
        // Writes bare red, green and blue bytes, 8 bits each, with no header. The quotes keep
        // paths with spaces in one piece.
        std::string command = "convert '" + file.string() + "' -auto-orient -depth 8 'rgb:" + raw.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name;
        std::vector<uint8_t> theirs;
        std::string error;
        ASSERT_TRUE(read_file_bytes(raw.string(), &theirs, &error)) << error;
        Image ours;
        ASSERT_TRUE(read_picture_file(file.string(), &ours, &error)) << error;
        // The lengths must agree before the loop indexes three bytes for each of our pixels.
        ASSERT_EQ(theirs.size(), ours.pixels.size() * 3) << c.name;
        // Both sides come from reading the same file, so this compares the two readers and not the
        // source picture. Three bytes are packed into 0x00RRGGBB to match our pixels.
        for (size_t i = 0; i < ours.pixels.size(); ++i)
            ASSERT_EQ(ours.pixels[i], (static_cast<uint32_t>(theirs[3 * i]) << 16) | (theirs[3 * i + 1] << 8) | theirs[3 * i + 2])
                << c.name << " pixel " << i;
    }
    fs::remove_all(dir);
}

} // namespace
