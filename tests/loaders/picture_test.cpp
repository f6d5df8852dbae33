// The picture readers: every format decoded pixel-exactly from fixtures
// written here, the quirks kept for well-formed files, the extension table,
// every message of the fatal path and the refusal of damaged files.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "loaders/fixtures.h"
#include "loaders/picture.h"
#include "loaders/temp_data.h"

namespace {
using fixtures::Bytes;
using fixtures::Image;
using fixtures::IndexedImage;
using fixtures::Writer;
using fixtures::operator+;

// libjpeg's own decode with default parameters, as the reference.
Image libjpeg_decode(const Bytes& bytes)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before the decompressor is created, because creating it
    // can already report an error. The standard one ends the process on a fatal error, so this
    // helper is only for well-formed files.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from this memory, so the bytes must stay alive until the decode is
    // finished.
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    Image image{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
    // The output width and component count are set by the start call above; sizing the row any
    // earlier would use values not yet filled in.
    std::vector<uint8_t> row(info.output_width * info.output_components);
    // Reading a scanline advances the counter in the condition, so the loop ends after the last
    // row without a counter of its own.
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < image.width; ++x) {
            // A grey file gives one byte a pixel, and the multiplication copies it into all three
            // colour bytes: 0x80 becomes 0x808080. Otherwise the row holds red, green and blue in
            // turn.
            if (info.output_components == 1)
                image.pixels.push_back(row[x] * 0x010101u);
            else
                image.pixels.push_back(row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

TEST(Pictures, EveryFormatDecodesPixelExactly)
{
    const IndexedImage small = fixtures::sample_indexed(37, 23);        // odd width, 16 colours
    const IndexedImage wide = fixtures::sample_indexed(36, 19, 200);    // 200 colours
    const IndexedImage runs = fixtures::sample_indexed(300, 7, 5);      // long runs
    // The widths are chosen for the bitmaps: 36 pixels make 108 bytes at 24 bits and 36 at 8, both
    // multiples of 4, so those rows have no padding and the quirk tested further down stays out of
    // this table. The 37-pixel pictures go to the other formats and to RLE8, where an odd width is
    // wanted.
    const Image colour = fixtures::sample_rgb(36, 21);
    const Image colour_odd = fixtures::sample_rgb(37, 21);
    // Encoded once and kept, because JPEG is lossy: the expected pixels have to come from decoding
    // these same bytes and not from the source picture.
    const Bytes jpeg_colour = fixtures::jpeg_file(colour_odd, false);
    const Bytes jpeg_grey = fixtures::jpeg_file(colour_odd, true);

    // Each case has a label, the data path whose extension picks the reader, a function that
    // writes the file and one that gives the expected pixels. The functions capture the pictures
    // above by reference, so the table must be used before this test returns.
    const std::vector<PictureCase> cases = {
        {"PCX 8 bits, palette at the end", "gfx\\a.pcx", [&] { return fixtures::pcx_8bit(small); },
         [&] { return small.expand(); }},
        {"PCX 8 bits, long runs", "gfx\\runs.pcx", [&] { return fixtures::pcx_8bit(runs); },
         [&] { return runs.expand(); }},
        {"PCX 8 bits, version 3 with the header's 16 colours", "gfx\\v3.pcx",
         [&] { return fixtures::pcx_8bit(small, 3); }, [&] { return small.expand(); }},
        {"PCX 24 bits in three planes", "gfx\\c.pcx", [&] { return fixtures::pcx_24bit(colour_odd); },
         [&] { return colour_odd; }},
        {"Targa type 1", "t\\1.tga", [&] { return fixtures::tga_file(1, wide.expand(), &wide); },
         [&] { return wide.expand(); }},
        {"Targa type 2", "t\\2.tga", [&] { return fixtures::tga_file(2, colour_odd, nullptr); },
         [&] { return colour_odd; }},
        {"Targa type 9", "t\\9.tga", [&] { return fixtures::tga_file(9, runs.expand(), &runs); },
         [&] { return runs.expand(); }},
        {"Targa type 10", "t\\10.tga", [&] { return fixtures::tga_file(10, colour_odd, nullptr); },
         [&] { return colour_odd; }},
        {"bitmap 8 bits", "b\\8.bmp", [&] { return fixtures::bmp_8bit(wide); },
         [&] { return wide.expand(); }},
        {"bitmap 8 bits, image size 0", "b\\8z.bmp", [&] { return fixtures::bmp_8bit(wide, false); },
         [&] { return wide.expand(); }},
        {"bitmap 24 bits", "b\\24.bmp", [&] { return fixtures::bmp_24bit(colour); },
         [&] { return colour; }},
        {"bitmap RLE8", "b\\rle.bmp", [&] { return fixtures::bmp_rle8(small); },
         [&] { return small.expand(); }},
        {"bitmap RLE8, long runs", "b\\rle2.bmp", [&] { return fixtures::bmp_rle8(runs); },
         [&] { return runs.expand(); }},
        {"ILBM 4 planes", "i\\4.lbm", [&] { return fixtures::iff_file(&small, nullptr, false, 4, false); },
         [&] { return small.expand(); }},
        {"ILBM 8 planes, ByteRun1", "i\\8.iff", [&] { return fixtures::iff_file(&wide, nullptr, false, 8, true); },
         [&] { return wide.expand(); }},
        {"ILBM, colour map after the body", "i\\late.iff",
         [&] { return fixtures::iff_file(&small, nullptr, false, 5, true, true); }, [&] { return small.expand(); }},
        {"ILBM 24 planes, ByteRun1", "i\\24.iff", [&] { return fixtures::iff_file(nullptr, &colour_odd, false, 24, true); },
         [&] { return colour_odd; }},
        {"PBM", "i\\p.lbm", [&] { return fixtures::iff_file(&small, nullptr, true, 8, false); },
         [&] { return small.expand(); }},
        {"PBM, ByteRun1", "i\\pc.lbm", [&] { return fixtures::iff_file(&runs, nullptr, true, 8, true); },
         [&] { return runs.expand(); }},
        {"RIX", "r\\a.rix", [&] { return fixtures::six_bit_picture(wide, true); },
         [&] { return fixtures::six_bit_expected(wide); }},
        {"SCX", "r\\a.scx", [&] { return fixtures::six_bit_picture(small, true); },
         [&] { return fixtures::six_bit_expected(small); }},
        {"CEL", "c\\a.cel", [&] { return fixtures::six_bit_picture(wide, false); },
         [&] { return fixtures::six_bit_expected(wide); }},
        {"JPEG colour", "j\\c.jpg", [&] { return jpeg_colour; }, [&] { return libjpeg_decode(jpeg_colour); }},
        {"JPEG grey", "j\\g.jpg", [&] { return jpeg_grey; }, [&] { return libjpeg_decode(jpeg_grey); }},
    };
    expect_pictures(cases);
}

TEST(Pictures, GreyJpegGivesGreyPixelsWithHighByteZero)
{
    TempData data;
    data.write("g.jpg", fixtures::jpeg_file(fixtures::sample_rgb(16, 16), true));
    for (uint32_t p : read_picture("g.jpg").pixels) {
        // The shifts bind tighter than the masks, so the lines below compare the blue byte with
        // the green and the red one.
        EXPECT_EQ(p >> 24, 0u);
        EXPECT_EQ(p & 0xFF, p >> 8 & 0xFF);
        EXPECT_EQ(p & 0xFF, p >> 16 & 0xFF);
    }
}

TEST(Pictures, SizeReadGivesTheHeadersSize)
{
    TempData data;
    data.write("textures\\gold.tga", fixtures::tga_file(2, fixtures::sample_rgb(40, 30), nullptr));
    PictureSize size = load_picture_size("textures\\gold.tga");
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 30);
    // The extension is matched without regard to case.
    data.write("textures\\GOLD.TGA", fixtures::tga_file(2, fixtures::sample_rgb(8, 3), nullptr));
    // The second file has another size, so an answer left over from the first one, or read from
    // it, would show.
    size = load_picture_size("textures\\GOLD.TGA");
    EXPECT_EQ(size.width, 8);
    EXPECT_EQ(size.height, 3);
}

// --- Quirks kept for well-formed files -------------------------------------

TEST(PictureQuirks, BitmapRowsAreTakenWithoutTheirPadding)
{
    // 24 bits, 5 wide: each row is 15 bytes and one of padding; the padding
    // is read as pixel data, so the picture comes out sheared.
    const Image image = fixtures::sample_rgb(5, 4);
    const Bytes file = fixtures::bmp_24bit(image);
    Image sheared{5, 4, {}};
    // 54 bytes are the file header of 14 and the info header of 40; a 24-bit bitmap has no palette
    // between them and the pixels.
    const uint8_t* data = file.data() + 54;
    // Takes 60 consecutive bytes of the 64 stored. Pixel 5, which should open the second row, is
    // built from byte 15, the padding, and bytes 16 and 17, the first two of the next stored row.
    for (int i = 0; i < 20; ++i)
        sheared.pixels.push_back(data[3 * i + 2] << 16 | data[3 * i + 1] << 8 | data[3 * i]);
    // Bottom-up stream, flipped to top-down.
    Image flipped = sheared;
    // Stream row 3 becomes the top row, row 0 the bottom one. The order matters: the pixels are
    // first cut from the stream and only then flipped, so the shear runs from the bottom of the
    // picture upwards.
    for (int y = 0; y < 4; ++y)
        std::copy_n(&sheared.pixels[static_cast<size_t>((3 - y) * 5)], 5, &flipped.pixels[static_cast<size_t>(y * 5)]);
    TempData data_dir;
    data_dir.write("s.bmp", file);
    expect_same(read_picture("s.bmp"), flipped);

    // 8 bits, 5 wide: the image-size field counts three padding bytes a row,
    // which are taken as pixels; the first width x height indices are used.
    const IndexedImage indexed = fixtures::sample_indexed(5, 4);
    const Bytes file8 = fixtures::bmp_8bit(indexed);
    // The palette takes 4 bytes a colour, so with 16 colours the indices start at 54 + 64 = 118. A
    // stored row is 8 bytes: indices 5 to 7 of the stream are padding, and the second row's own
    // pixels begin at index 8.
    const uint8_t* indices = file8.data() + 54 + 4 * indexed.palette.size();
    Image stream{5, 4, {}};
    for (int i = 0; i < 20; ++i)
        stream.pixels.push_back(indexed.palette[indices[i]]);
    Image flipped8 = stream;
    for (int y = 0; y < 4; ++y)
        std::copy_n(&stream.pixels[static_cast<size_t>((3 - y) * 5)], 5, &flipped8.pixels[static_cast<size_t>(y * 5)]);
    data_dir.write("s8.bmp", file8);
    expect_same(read_picture("s8.bmp"), flipped8);
}

TEST(PictureQuirks, RleEscapesDoNotMoveTheOutput)
{
    // 4 x 1: one pixel of 3, an end-of-line, then a delta whose two offset
    // bytes are read as a run of two 7s, then one 9.
    IndexedImage palette = fixtures::sample_indexed(1, 1, 10);
    // Only the palette of the sample is used. Its 10 entries of 4 bytes put the pixel data at 54 +
    // 40.
    Writer w = fixtures::bmp_headers(4, 1, 8, 1, 12, 10, 54 + 40);
    fixtures::bmp_palette(w, palette.palette);
    // The pairs are 1 3, 0 0, 0 2, 2 7 and 1 9. A reader that obeyed the delta would skip 2 7 as
    // an offset and no pixel of colour 7 would appear.
    w.u8(1).u8(3).u8(0).u8(0).u8(0).u8(2).u8(2).u8(7).u8(1).u8(9);
    TempData data;
    data.write("e.bmp", w.bytes);
    const Image got = read_picture("e.bmp");
    const std::vector<uint32_t> want = {palette.palette[3], palette.palette[7], palette.palette[7],
                                        palette.palette[9]};
    EXPECT_EQ(got.pixels, want);
}

TEST(PictureQuirks, PcxPlanesAreBytesPerLineApartAndRunsStopAtTheLineEnd)
{
    // 3 planes, 2 pixels, 4 bytes per line: the line is 12 bytes and the
    // planes are read at 0, 4 and 8.
    Writer w = fixtures::pcx_header(2, 1, 5, 3, 4);
    // The bytes 12 and 13, 22 and 23, 32 and 33 lie beyond the two pixels in their planes and must
    // not show in the result. Each byte is written as a run of one.
    const uint8_t line[12] = {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33};
    for (uint8_t b : line)
        w.u8(0xC1).u8(b);
    // 8 bits, 4 wide: a run of 10 passes the line's end and stops there;
    // the next line starts with the next code. 0xC0 is a literal byte.
    Writer v = fixtures::pcx_header(4, 2, 3, 1, 4, {0x000000, 0x111111, 0x222222, 0x333333});
    // The run of 10 gives the four pixels of line one and its other six are lost. Line two is then
    // 0xC0, 2, 3 and a run of one 1.
    v.u8(0xCA).u8(1).u8(0xC0).u8(2).u8(3).u8(0xC1).u8(1);
    TempData data;
    data.write("p.pcx", w.bytes);
    data.write("r.pcx", v.bytes);
    // Pixel 0 takes bytes 0, 4 and 8, which are 10, 20 and 30 or 0x0A141E; pixel 1 takes the byte
    // after each.
    EXPECT_EQ(read_picture("p.pcx").pixels, (std::vector<uint32_t>{0x0A141E, 0x0B151F}));
    // Index 0xC0 is past the header's 16 colours: black.
    EXPECT_EQ(read_picture("r.pcx").pixels,
              (std::vector<uint32_t>{0x111111, 0x111111, 0x111111, 0x111111, 0x000000, 0x222222,
                                     0x333333, 0x111111}));
}

TEST(PictureQuirks, TargaIsFlippedWhateverItsOriginBitAndPacketsStopAtTheEnd)
{
    const Image image = fixtures::sample_rgb(6, 4);
    Bytes file = fixtures::tga_file(2, image, nullptr);
    file[17] = 0x20;  // top-left origin: not looked at
    // A run packet of 128 pixels for a 2 x 2 picture stops after 4.
    Writer w = fixtures::tga_header(10, 2, 2, 0);
    // 255 is the run bit plus 127, meaning 128 pixels. The colour is stored blue first, so 1, 2, 3
    // becomes 0x030201.
    w.u8(255).u8(1).u8(2).u8(3);
    TempData data;
    data.write("o.tga", file);
    data.write("p.tga", w.bytes);
    // Only the origin bit was changed, so the picture must equal the one written with the bit
    // clear.
    expect_same(read_picture("o.tga"), image);
    EXPECT_EQ(read_picture("p.tga").pixels, std::vector<uint32_t>(4, 0x030201));
}

TEST(PictureQuirks, RixSizeIsReadBeforeItsMagic)
{
    Bytes file = fixtures::six_bit_picture(fixtures::sample_indexed(12, 9), true);
    // Spoils the last letter of the magic and leaves the size after it intact. The size read then
    // succeeds, and the full load is what reports the file as invalid.
    file[3] = '2';
    TempData data;
    data.write("w.rix", file);
    const PictureSize size = load_picture_size("w.rix");
    EXPECT_EQ(size.width, 12);
    EXPECT_EQ(size.height, 9);
    EXPECT_FATAL(load_picture("w.rix"), "w.rix is not a valid .RIX file\n");
}

// --- The fatal path ---------------------------------------------------------

TEST(PictureDeathTest, EveryMessageOfTheFailureTable)
{
    TempData data;
    data.write("not.bmp", Bytes{'B', 'N', 0, 0});
    // This file exists, so its message below can only come from the extension: the three
    // characters after the dot are taken even when the dot belongs to the directory, giving "b\p".
    // In the same way .jpeg is cut to .jpe.
    data.write("a.b\\picture", Bytes{1, 2, 3});
    struct Case {
        const char* path;
        const char* message;
    };
    // The messages are regular expressions, so a plain dot can stand for a backslash and brackets
    // are escaped. The pattern [^\n]* passes over the directory part of the looked-for path, which
    // differs from run to run.
    const Case cases[] = {
        {"gfx\\nodot", "sorry, unable to detect filetype of file: gfx.nodot\n"},
        {"gfx\\x.gif", "sorry, files of .gif type are not supported\n"},
        {"gfx\\x.jpeg", "sorry, files of .jpe type are not supported\n"},
        {"a.b\\picture", "sorry, files of .b\\\\p type are not supported\n"},
        // The design's line, then one that names the file.
        {"gfx\\none.pcx", "PCX file not found\ncannot open gfx\\\\none.pcx \\(looked for [^\n]*gfx/none.pcx\\)\n"},
        {"none.tga", "TGA file not found\ncannot open none.tga \\(looked for [^\n]*/none.tga\\)\n"},
        {"none.bmp", "BMP file not found\ncannot open none.bmp "},
        {"none.lbm", "LBM/IFF file not found\ncannot open none.lbm "},
        {"none.iff", "LBM/IFF file not found\ncannot open none.iff "},
        {"none.rix", "RIX file not found\ncannot open none.rix "},
        {"none.cel", "CEL file not found\ncannot open none.cel "},
        {"none.jpg", "JPG file not found \\(none.jpg\\)\n"},
        {"not.bmp", "not.bmp is not a valid .BMP file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The size read is enough to reach every message here, since the extension, the opening of
        // the file and the magic are all checked by then.
        EXPECT_FATAL(load_picture_size(c.path), c.message);
    }
}

TEST(PictureDeathTest, DamagedFilesEndTheProgramNamingTheFile)
{
    const IndexedImage small = fixtures::sample_indexed(20, 10);
    const Image colour = fixtures::sample_rgb(20, 10);
    // Both helpers take the file by value and return the changed copy, so each case damages its
    // own file.
    auto cut = [](Bytes b, size_t keep) {
        b.resize(keep);
        return b;
    };
    // Writes low byte first, as these headers store their 16-bit fields: 9000 is 0x2328 and
    // becomes 0x28, 0x23.
    auto patch16 = [](Bytes b, size_t at, unsigned v) {
        b[at] = v & 0xFF;
        b[at + 1] = v >> 8 & 0xFF;
        return b;
    };
    Bytes corrupt_jpeg = fixtures::jpeg_file(colour, false);
    // The first 20 bytes stay, the start-of-image marker among them, so the file is still taken
    // for a JPEG and fails later than the plain text of text.jpg does.
    for (size_t i = 20; i < corrupt_jpeg.size(); ++i)
        corrupt_jpeg[i] = 0xFF;  // markers only: no valid frame header

    struct Case {
        const char* name;
        Bytes file;
        bool decode;  // fails only when the pixels are decoded
        const char* message;
    };
    // A PCX width is right edge - left edge + 1, and the fixture's left edge is 3: a right edge of
    // 9000 gives 8998 and one of 2 gives 0. The cut PCX is version 3, whose colours are in the
    // header, so the cut hits the pixels and not a palette at the end. In form.lbm the eight
    // letters x are read as a chunk's name and a length far past byte 48, while nobody.lbm simply
    // stops after its header chunk. The CEL width 0xFFF0 is -16 as a signed 16-bit number.
    const Case cases[] = {
        {"big.pcx", patch16(fixtures::pcx_8bit(small), 8, 9000), false,
         "PCX file big.pcx is damaged: its size 8998 x 10 is out of range"},
        {"empty.pcx", patch16(fixtures::pcx_8bit(small), 8, 2), false,
         "PCX file empty.pcx is damaged: its size 0 x 10 is out of range"},
        {"short.pcx", Bytes(100, 0), false, "PCX file short.pcx is damaged: it ends at byte 100, before the end of the header \\(128 bytes from offset 0\\)"},
        {"narrow.pcx", patch16(fixtures::pcx_8bit(small, 3), 66, 4), false,
         "PCX file narrow.pcx is damaged: 4 bytes per line cannot hold 20 pixels"},
        {"cut.pcx", cut(fixtures::pcx_8bit(small, 3), 180), true,
         "PCX file cut.pcx is damaged: it ends before its picture is complete"},
        {"cut.tga", cut(fixtures::tga_file(2, colour, nullptr), 300), false,
         "TGA file cut.tga is damaged: it ends at byte 300, before the end of the pixels"},
        {"cutrle.tga", cut(fixtures::tga_file(10, colour, nullptr), 60), true,
         "TGA file cutrle.tga is damaged: it ends before its picture is complete"},
        {"huge.tga", patch16(fixtures::tga_file(2, colour, nullptr), 12, 60000), false,
         "TGA file huge.tga is damaged: its size 60000 x 10 is out of range"},
        {"cut.bmp", cut(fixtures::bmp_24bit(colour), 200), false, "BMP file cut.bmp is damaged: it ends at byte 200, before the end of the pixels"},
        {"cutrle.bmp", cut(fixtures::bmp_rle8(small), 54 + 64 + 20), true,
         "BMP file cutrle.bmp is damaged: it ends before its picture is complete"},
        {"head.bmp", Bytes{'B', 'M', 0, 0, 0}, false, "BMP file head.bmp is damaged: it is too short"},
        {"form.lbm", cut(fixtures::iff_file(&small, nullptr, false, 4, false), 40) + Bytes(8, 'x'), false,
         "LBM/IFF file form.lbm is damaged: it ends at byte 48, before the end of a chunk"},
        {"nobody.lbm", cut(fixtures::iff_file(&small, nullptr, false, 4, false), 40), false,
         "LBM/IFF file nobody.lbm is damaged: it has no body"},
        {"notiff.iff", Bytes(64, 'A'), false, "LBM/IFF file notiff.iff is damaged: it is not an ILBM or PBM"},
        {"cut.rix", cut(fixtures::six_bit_picture(small, true), 500), false,
         "RIX file cut.rix is damaged: it ends at byte 500, before the end of the palette and pixels"},
        {"cut.cel", cut(fixtures::six_bit_picture(small, false), 900), false,
         "CEL file cut.cel is damaged: it ends at byte 900, before the end of the palette and pixels"},
        {"neg.cel", patch16(fixtures::six_bit_picture(small, false), 2, 0xFFF0), false,
         "CEL file neg.cel is damaged: its size -16 x 10 is out of range"},
        {"bad.jpg", corrupt_jpeg, false, "JPG file bad.jpg is damaged: "},
        {"text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}, false, "JPG file text.jpg is damaged: Not a JPEG file"},
    };
    TempData data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.write(c.name, c.file);
        if (c.decode) {
            // Called in the test process itself, so it must succeed: a fatal error here would end
            // the whole test program. It shows that the header is sound and that only the decode
            // of the cut data fails, as the length of a compressed picture is not known from its
            // size.
            load_picture_size(c.name);
            EXPECT_FATAL(load_picture(c.name), c.message);
        } else {
            EXPECT_FATAL(load_picture_size(c.name), c.message);
        }
    }
}

} // namespace
