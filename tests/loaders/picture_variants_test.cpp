// The picture variants beyond the show's own files: Targa of 16 and 32 bits,
// greyscale and every colour-map entry size; bitmaps of 1, 4, 16 and 32 bits
// with or without colour masks, and RLE4; PCX lines longer than the width;
// ILBM chunks in any order, HAM6, HAM8 and extra-half-brite. Each decodes
// exactly, and every variant the readers do not decode is refused with a
// message naming the file and the variant.
#include <functional>

#include <gtest/gtest.h>

#include "loaders/picture.h"
#include "loaders/picture_variants.h"
#include "loaders/temp_data.h"

namespace {
using fixtures::BmpSpec;
using fixtures::Bytes;
using fixtures::Image;
using fixtures::IndexedImage;
using fixtures::TgaSpec;
using fixtures::Writer;

// A component kept in `bits` bits, as the readers widen it: x 255 / the
// largest value, truncated.
unsigned widened(unsigned value, int bits)
{
    // Full scale maps to full scale: 31 in five bits gives 31 * 255 / 31 = 255, and 16 gives 4080
    // / 31 = 131. The division truncates, so a reader that rounds would miss these expectations by
    // one on some levels.
    return value * 255 / ((1u << bits) - 1);
}

// What a colour becomes when stored in 5-5-5 bits.
uint32_t through_five_bits(uint32_t c)
{
    // Each shift drops the low three bits of one component, which the file does not hold. 0x123456
    // has the levels 0x12, 0x34, 0x56, kept as 2, 6, 10 and widened to 16, 49, 82, so it comes
    // back as 0x103152.
    return widened(c >> 19 & 31, 5) << 16 | widened(c >> 11 & 31, 5) << 8 | widened(c >> 3 & 31, 5);
}

// Builds an expected picture from a source picture by passing each pixel through f.
Image map_pixels(const Image& image, const std::function<uint32_t(uint32_t)>& f)
{
    // The copy brings the width and height along and leaves the source untouched, so several cases
    // can derive their expectations from one picture.
    Image out = image;
    for (uint32_t& p : out.pixels)
        p = f(p);
    return out;
}

// Each case pairs a lambda that writes a file with one that computes the picture it must decode
// to. The expectation is worked out from the source pixels, independently of the reader.
TEST(PictureVariants, TargaOfEveryDepthGreyAndColourMap)
{
    const Image colour = fixtures::sample_rgb(37, 21);
    const IndexedImage indexed = fixtures::sample_indexed(37, 23, 40);
    // Takes the green level as the grey and repeats it in all three components by the
    // multiplication: 0x80 * 0x010101 = 0x808080.
    Image grey = map_pixels(colour, [](uint32_t c) { return (c >> 8 & 0xFF) * 0x010101u; });
    std::vector<uint32_t> levels;
    // The three components are equal, so the low byte is the whole grey level. tga_picture writes
    // it as one byte when the type is 3 or 11.
    for (uint32_t p : grey.pixels)
        levels.push_back(p & 0xFF);
    // Colour maps whose first entry has the index 10: pixel index i takes
    // entry i - 10.
    const TgaSpec map16{1, 8, 16, 10, indexed.palette, 0};
    // Type 9 is type 1 plus 8: tga_picture takes 9 & 7 = 1 as the kind of pixel, and a type of 8
    // or more sends the values through tga_packets.
    const TgaSpec map16_rle{9, 8, 16, 10, indexed.palette, 0};
    // tga_colour writes the same two bytes for 15 and 16 bits, so this map differs from a 16-bit
    // one in the entry size the header states, and the colours lose the same low bits.
    const TgaSpec map15{1, 8, 15, 0, indexed.palette, 0};
    // Entries take four bytes here, the last an alpha of 0x80. The expected colours are the plain
    // palette, so the reader has to step over that byte and leave it out of the result.
    const TgaSpec map32{1, 8, 32, 0, indexed.palette, 0};
    // Only indices 200 and 201 have entries. The colours are not those of the sample picture's own
    // palette, so its expectation translates palette entry 0 to 0x123456 and the other colour to
    // 0xABCDEF.
    const TgaSpec map24_first{9, 8, 24, 200, {0x123456, 0xABCDEF}, 0};
    IndexedImage two = fixtures::sample_indexed(9, 5, 2);
    // The lambdas capture by reference, so the pictures, levels and specs above must outlive this
    // list and the call that runs it. A spec placed in a narrower scope would leave them dangling.
    const std::vector<PictureCase> cases = {
        {"16 bits", "t16.tga", [&] { return fixtures::tga_picture({.type = 2, .depth = 16}, 37, 21, colour.pixels); },
         [&] { return map_pixels(colour, through_five_bits); }},
        {"15 bits", "t15.tga", [&] { return fixtures::tga_picture({.type = 2, .depth = 15}, 37, 21, colour.pixels); },
         [&] { return map_pixels(colour, through_five_bits); }},
        {"16 bits, run-length", "t16r.tga", [&] { return fixtures::tga_picture({.type = 10, .depth = 16}, 37, 21, colour.pixels); },
         [&] { return map_pixels(colour, through_five_bits); }},
        {"32 bits, alpha dropped", "t32.tga", [&] { return fixtures::tga_picture({.type = 2, .depth = 32}, 37, 21, colour.pixels); },
         [&] { return colour; }},
        {"32 bits, run-length", "t32r.tga", [&] { return fixtures::tga_picture({.type = 10, .depth = 32}, 37, 21, colour.pixels); },
         [&] { return colour; }},
        {"greyscale", "g.tga", [&] { return fixtures::tga_picture({.type = 3, .depth = 8}, 37, 21, levels); }, [&] { return grey; }},
        {"greyscale, run-length", "gr.tga", [&] { return fixtures::tga_picture({.type = 11, .depth = 8}, 37, 21, levels); },
         [&] { return grey; }},
        {"colour map of 16-bit entries from index 10", "m16.tga",
         [&] { return fixtures::tga_picture(map16, 37, 23, fixtures::index_values(indexed, 10)); },
         [&] { return map_pixels(indexed.expand(), through_five_bits); }},
        {"colour map of 16-bit entries, run-length", "m16r.tga",
         [&] { return fixtures::tga_picture(map16_rle, 37, 23, fixtures::index_values(indexed, 10)); },
         [&] { return map_pixels(indexed.expand(), through_five_bits); }},
        {"colour map of 15-bit entries", "m15.tga",
         [&] { return fixtures::tga_picture(map15, 37, 23, fixtures::index_values(indexed)); },
         [&] { return map_pixels(indexed.expand(), through_five_bits); }},
        {"colour map of 32-bit entries", "m32.tga",
         [&] { return fixtures::tga_picture(map32, 37, 23, fixtures::index_values(indexed)); }, [&] { return indexed.expand(); }},
        {"colour map from index 200", "m200.tga",
         [&] { return fixtures::tga_picture(map24_first, 9, 5, fixtures::index_values(two, 200)); },
         [&] { return map_pixels(two.expand(), [&](uint32_t c) { return c == two.palette[0] ? 0x123456u : 0xABCDEFu; }); }},
    };
    expect_pictures(cases);
}

// Both ends of the map are checked: 4 is one below its first index, and 7 is one past its last, as
// 5 + 2 entries end at 6.
TEST(PictureVariants, TargaIndicesOutsideTheColourMapAreBlack)
{
    // Two entries from index 5: indices 4 and 7 are not in the map.
    const TgaSpec spec{1, 8, 24, 5, {0x102030, 0x405060}, 0};
    TempData data;
    // With a single row the bottom-up storage changes nothing, so the file's indices and the
    // expected pixels stand in the same order.
    data.write("m.tga", fixtures::tga_picture(spec, 4, 1, {4, 5, 6, 7}));
    // Neither map entry is black, so a reader that clamped an index to the nearest entry would
    // fail here.
    EXPECT_EQ(read_picture("m.tga").pixels, (std::vector<uint32_t>{0, 0x102030, 0x405060, 0}));
}

// A width of 37 leaves padding at the end of the 1-, 4- and 16-bit rows. At 1 bit the stride is
// (37 + 31) / 32 * 4 = 8 bytes, of which 37 bits are pixels; filling the rest with 0xFF shows up a
// reader that takes padding for pixels.
TEST(PictureVariants, BitmapsOfOneFourSixteenAndThirtyTwoBits)
{
    // The colour count must fit the depth, 2 for 1 bit and 16 for 4 bits: bmp_picture shifts an
    // index into its byte without masking it, so a larger one would spill into the neighbouring
    // pixel.
    const IndexedImage two = fixtures::sample_indexed(37, 9, 2);
    const IndexedImage sixteen = fixtures::sample_indexed(37, 11, 16);
    const Image colour = fixtures::sample_rgb(37, 21);
    // The parameter is a plain function pointer, to which a lambda converts only if it captures
    // nothing. The packers below must stay free of captures.
    auto packed = [&](uint32_t (*pack)(uint32_t)) {
        std::vector<uint32_t> values;
        for (uint32_t p : colour.pixels)
            values.push_back(pack(p));
        return values;
    };
    // The top bit stays clear. 0x123456 becomes 2 << 10 | 6 << 5 | 10 = 0x08CA.
    auto pack555 = [](uint32_t c) { return (c >> 19 & 31) << 10 | (c >> 11 & 31) << 5 | (c >> 3 & 31); };
    // Green keeps six bits, so it is shifted by 10 instead of 11: the level 0x34 is stored as 13,
    // where 5-5-5 would store 6.
    auto pack565 = [](uint32_t c) { return (c >> 19 & 31) << 11 | (c >> 10 & 63) << 5 | (c >> 3 & 31); };
    // bmp_picture writes the low byte first, so the 0x80 lands in the pixel's last byte. The
    // expected picture has zero there, which fails a reader that copies all 32 bits.
    auto pack_xrgb = [](uint32_t c) { return c | 0x80000000u; };                         // junk in the fourth byte
    // Swaps red and blue, so 0x123456 is stored as 0x563412. A reader that ignored the masks 0xFF,
    // 0xFF00, 0xFF0000 would return the two exchanged.
    auto pack_xbgr = [](uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    auto pack_ten = [](uint32_t c) {  // 2-10-10-10, each 8-bit level shifted up with two low bits set
        // The two low bits make the level survive truncation on the way back. A level v is stored
        // as 4v + 3, and (4v + 3) * 255 / 1023 is v plus a fraction below one: 128 gives 515, then
        // 128.37, cut to 128. With zeros there, 512 would come back as 127.
        return ((c >> 16 & 0xFF) << 2 | 3) << 20 | ((c >> 8 & 0xFF) << 2 | 3) << 10 | ((c & 0xFF) << 2 | 3);
    };
    // Green is divided by 63 and the others by 31, so equal levels may come back different: 0x34
    // as green is 13 * 255 / 63 = 52, as red 6 * 255 / 31 = 49.
    auto through565 = [](uint32_t c) {
        return widened(c >> 19 & 31, 5) << 16 | widened(c >> 10 & 63, 6) << 8 | widened(c >> 3 & 31, 5);
    };
    // Where the masks sit decides where the pixels start. After a 40-byte header they take 12
    // bytes more, so the pixels start at 14 + 40 + 12 = 66; inside a 124-byte header they add
    // nothing and the pixels start at 138.
    const std::vector<PictureCase> cases = {
        {"1 bit, odd width", "b1.bmp", [&] { return fixtures::bmp_picture({1, 0, 40, {}, two.palette}, 37, 9, fixtures::index_values(two), 0xFF); },
         [&] { return two.expand(); }},
        {"4 bits, odd width", "b4.bmp",
         [&] { return fixtures::bmp_picture({4, 0, 40, {}, sixteen.palette}, 37, 11, fixtures::index_values(sixteen), 0xFF); },
         [&] { return sixteen.expand(); }},
        {"4 bits, RLE4", "b4r.bmp", [&] { return fixtures::bmp_rle4(sixteen); }, [&] { return sixteen.expand(); }},
        {"16 bits, 5-5-5 without masks", "b16.bmp",
         [&] { return fixtures::bmp_picture({.bits = 16}, 37, 21, packed(pack555), 0xFF); },
         [&] { return map_pixels(colour, through_five_bits); }},
        {"16 bits, 5-6-5 masks after the header", "b565.bmp",
         [&] { return fixtures::bmp_picture({.bits = 16, .compression = 3, .header_size = 40, .masks = {0xF800, 0x07E0, 0x001F}}, 37, 21, packed(pack565)); },
         [&] { return map_pixels(colour, through565); }},
        {"16 bits, 5-5-5 masks in a 124-byte header", "b16v5.bmp",
         [&] { return fixtures::bmp_picture({.bits = 16, .compression = 3, .header_size = 124, .masks = {0x7C00, 0x03E0, 0x001F}}, 37, 21, packed(pack555)); },
         [&] { return map_pixels(colour, through_five_bits); }},
        {"32 bits, fourth byte dropped", "b32.bmp",
         [&] { return fixtures::bmp_picture({.bits = 32}, 37, 21, packed(pack_xrgb)); }, [&] { return colour; }},
        {"32 bits, masks in blue-green-red order in a 108-byte header", "b32m.bmp",
         [&] { return fixtures::bmp_picture({.bits = 32, .compression = 3, .header_size = 108, .masks = {0xFF, 0xFF00, 0xFF0000}}, 37, 21, packed(pack_xbgr)); },
         [&] { return colour; }},
        {"32 bits, 10-bit masks", "b32t.bmp",
         [&] {
             // The masks must match the shifts of 20, 10 and 0 in pack_ten. Each component spans
             // ten bits, so the reader has to scale by 1023 and cannot assume that a component
             // fits a byte.
             return fixtures::bmp_picture({.bits = 32, .compression = 3, .header_size = 40, .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}}, 37, 21, packed(pack_ten));
         },
         [&] { return colour; }},
    };
    expect_pictures(cases);
}

// RLE4 codes for a 6 x 3 picture of palette entries 0-3 (rows in stored
// order, bottom first).
Bytes rle4_file(const Bytes& codes)
{
    // Entry 0 is 0x000010 and not black, so pixels the codes never reach can be told from pixels
    // left at a plain zero.
    const BmpSpec spec{4, 2, 40, {}, {0x000010, 0x111111, 0x222222, 0x333333}};
    Writer w = fixtures::bmp_spec_headers(spec, 6, 3, static_cast<uint32_t>(codes.size()));
    w.raw(codes);
    return w.bytes;
}

// Rows are decoded bottom first while the expected lists start at the top, so the first codes of a
// case show up in the last six values of its list.
TEST(PictureVariants, RleFourEscapesMoveTheOutputAndTheRestIsEntryZero)
{
    const uint32_t e0 = 0x000010, e1 = 0x111111, e2 = 0x222222, e3 = 0x333333;
    struct Case {
        const char* label;
        Bytes codes;
        std::vector<uint32_t> want;  // top row first
    };
    // In the first case 5, 0x12 gives 1 2 1 2 1, and 0, 3 announces three literal indices, 2 1 3,
    // in two bytes whose last nibble is unused. In the second, two pixels leave the output at
    // column 2 and the delta 3, 1 moves it to column 5 of the middle row, where a single 2 is
    // written. In the third, a run of 9 fills the 6 columns, and the run of four after the end
    // code must leave no trace.
    const Case cases[] = {
        {"a run alternates its two indices; end of line goes to the next row",
         {5, 0x12, 0, 0, 6, 0x33, 0, 0, 0, 3, 0x21, 0x30, 0, 1},
         {e2, e1, e3, e0, e0, e0, e3, e3, e3, e3, e3, e3, e1, e2, e1, e2, e1, e0}},
        {"a delta moves right and up; what it passes stays entry 0",
         {2, 0x11, 0, 2, 3, 1, 1, 0x22, 0, 1},
         {e0, e0, e0, e0, e0, e0, e0, e0, e0, e0, e0, e2, e1, e1, e0, e0, e0, e0}},
        {"end of bitmap ends the decode; pixels past a row's end are dropped",
         {9, 0x33, 0, 0, 0, 1, 4, 0x11},
         {e0, e0, e0, e0, e0, e0, e0, e0, e0, e0, e0, e0, e3, e3, e3, e3, e3, e3}},
    };
    TempData data;
    // The cases reuse one file name, each overwriting the last, so the trace label is what tells
    // which of them failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        data.write("r.bmp", rle4_file(c.codes));
        EXPECT_EQ(read_picture("r.bmp").pixels, c.want);
    }
}

TEST(PictureVariants, RleEightEndOfBitmapLeavesTheRestAtEntryZero)
{
    // 3 x 2, rows bottom first: one run of 2, end of bitmap; then codes that
    // must not be read.
    Writer w = fixtures::bmp_headers(3, 2, 8, 1, 8, 4, 54 + 16);
    // Four entries of 4 bytes fill the 16 bytes between the headers, which end at 54, and the
    // codes. Entry 0 is again a colour other than black.
    fixtures::bmp_palette(w, {0x0000AA, 0x111111, 0x222222, 0x333333});
    // The run 2, 3 writes two pixels of entry 3, and 0, 1 ends the bitmap. Had the last pair been
    // read, entry 2 would appear in the result, which expects none.
    w.u8(2).u8(3).u8(0).u8(1).u8(6).u8(2);
    TempData data;
    data.write("e.bmp", w.bytes);
    // The top row comes first here, so the run written to the bottom row stands at the fourth and
    // fifth places.
    EXPECT_EQ(read_picture("e.bmp").pixels,
              (std::vector<uint32_t>{0x0000AA, 0x0000AA, 0x0000AA, 0x333333, 0x333333, 0x0000AA}));
}

TEST(PictureVariants, PcxPlanesStepByBytesPerLine)
{
    // Odd widths: lines padded to even, the padding a colour of its own.
    const Image colour = fixtures::sample_rgb(37, 21);
    // Eight bytes for three pixels is more than rounding up to even would give, so a reader that
    // works out the line length from the width, instead of taking it from the file, starts the
    // next plane at the wrong byte.
    const Image narrow = fixtures::sample_rgb(3, 2);
    const std::vector<PictureCase> cases = {
        {"37 wide, 38 bytes per line", "c37.pcx", [&] { return fixtures::pcx_24bit(colour, 38, 0xEE); },
         [&] { return colour; }},
        {"3 wide, 8 bytes per line", "c3.pcx", [&] { return fixtures::pcx_24bit(narrow, 8, 0x77); },
         [&] { return narrow; }},
    };
    expect_pictures(cases);
}

// The HAM and half-brite pictures are a row or two with hand-computed results, so each kind of
// pixel code can be followed singly.
TEST(PictureVariants, IlbmChunksBeforeTheHeaderHamAndHalfBrite)
{
    const IndexedImage small = fixtures::sample_indexed(37, 23);
    const Bytes anno = fixtures::iff_chunk("ANNO", Writer().text("made by hand", false).bytes);

    // HAM6: 16 colours; the top two of six bits say set / blue / red /
    // green, and a modified component takes the four data bits as its top
    // bits, keeping its low four.
    IndexedImage ham6 = fixtures::sample_indexed(5, 2, 16);
    // Entry 0 is given three different components because every row starts from it; the second
    // row's first two pixels modify it.
    ham6.palette[0] = 0x0A0B0C;
    ham6.palette[2] = 0x375A9C;
    ham6.indices = {0x02, 0x2F, 0x30, 0x18, 0x05,   // entry 2, red 15, green 0, blue 8, entry 5
                    0x11, 0x3A, 0x00, 0x20, 0x07};  // from entry 0: blue 1, green 10, entry 0, red 0, entry 7
    // Taken after the entries above are set. The palette must not be resized while the pointer is
    // in use.
    const uint32_t* p6 = ham6.palette.data();
    // Each modified component is the data bits shifted up by four, with its old low four bits: red
    // 15 on 0x37 gives 0xF7, then green 0 on 0x5A gives 0x0A. The second row begins with blue 1 on
    // 0x0A0B0C and not on p6[5], which shows that the held colour is reset at the start of a row.
    const std::vector<uint32_t> ham6_want = {0x375A9C, 0xF75A9C, 0xF70A9C, 0xF70A8C, p6[5],
                                             0x0A0B1C, 0x0AAB1C, 0x0A0B0C, 0x0A0B0C, p6[7]};

    // HAM8: 64 colours and six bits of data, the low two bits kept.
    IndexedImage ham8 = fixtures::sample_indexed(4, 1, 64);
    ham8.palette[40] = 0x375A9F;
    // The top two bits choose as in HAM6 and the data is shifted up by two. Red 63 on 0x37 gives
    // 0xFC | 3 = 0xFF, green 1 on 0x5A gives 4 | 2 = 0x06, and blue 32 on 0x9F gives 0x80 | 3 =
    // 0x83.
    ham8.indices = {40, 0x80 | 63, 0xC0 | 1, 0x40 | 32};
    const std::vector<uint32_t> ham8_want = {0x375A9F, 0xFF5A9F, 0xFF069F, 0xFF0683};

    // Extra-half-brite: entries 32-63 are 0-31 at half brightness.
    IndexedImage brite = fixtures::sample_indexed(4, 1, 32);
    // The indices come in pairs 32 apart, 3 with 35 and 31 with 63, so each full colour stands
    // next to its half.
    brite.indices = {3, 35, 31, 63};
    const uint32_t* pb = brite.palette.data();
    // Shifting the whole colour halves all three components at once, but the low bit of one falls
    // into the top of the next; the mask clears it. 0x010000 >> 1 is 0x008000, which the mask
    // turns into 0.
    const std::vector<uint32_t> brite_want = {pb[3], pb[3] >> 1 & 0x7F7F7F, pb[31], pb[31] >> 1 & 0x7F7F7F};

    // HAM6 and extra-half-brite both have six bit planes, so the mode value, 0x800 or 0x80, is
    // what separates them. The two HAM6 cases share one expected picture because compression must
    // not change the result.
    const std::vector<PictureCase> cases = {
        {"an annotation before the bitmap header", "anno.lbm",
         [&] { return fixtures::iff_file(&small, nullptr, false, 4, true, false, 0, anno); },
         [&] { return small.expand(); }},
        {"HAM6", "h6.iff", [&] { return fixtures::iff_file(&ham6, nullptr, false, 6, false, false, 0x800); },
         [&] { return Image{5, 2, ham6_want}; }},
        {"HAM6, ByteRun1", "h6c.iff", [&] { return fixtures::iff_file(&ham6, nullptr, false, 6, true, false, 0x800); },
         [&] { return Image{5, 2, ham6_want}; }},
        {"HAM8", "h8.iff", [&] { return fixtures::iff_file(&ham8, nullptr, false, 8, true, false, 0x800); },
         [&] { return Image{4, 1, ham8_want}; }},
        {"extra-half-brite", "ehb.iff", [&] { return fixtures::iff_file(&brite, nullptr, false, 6, false, false, 0x80); },
         [&] { return Image{4, 1, brite_want}; }},
    };
    expect_pictures(cases);
}

// --- Refused variants ---------------------------------------------------------

Bytes patched(Bytes b, size_t at, std::initializer_list<uint8_t> values)
{
    // The file is taken by value, so the shared base files stay intact from case to case. Bytes
    // are overwritten and none are added: at plus the number of values must stay within the file,
    // as the index is not checked.
    for (uint8_t v : values)
        b[at++] = v;
    return b;
}

TEST(PictureVariantsDeathTest, VariantsNotDecodedAreRefusedNamingFileAndVariant)
{
    const Image colour = fixtures::sample_rgb(12, 5);
    const IndexedImage indexed = fixtures::sample_indexed(12, 5);
    const IndexedImage ham = fixtures::sample_indexed(12, 5, 16);
    // The offsets patched below follow the order in which tga_picture writes its header:
    // colour-map type at 1, image type at 2, depth at 16, descriptor at 17.
    const Bytes tga24 = fixtures::tga_picture({.type = 2, .depth = 24}, 12, 5, colour.pixels);
    // Offsets in this file: header size at 14, height at 22, bits per pixel at 28, compression at
    // 30. The fields are little-endian, so patching the first byte is enough for a small value.
    const Bytes bmp24 = fixtures::bmp_24bit(colour);
    // The 256-colour palette closes the file: a marker byte and 256 * 3 = 768 bytes, hence the
    // marker at size - 769.
    const Bytes pcx8 = fixtures::pcx_8bit(indexed);
    // The form type is at 8 and the first chunk's name at 12. That chunk's data starts at 20, with
    // the plane count at 28 and the compression at 30.
    const Bytes lbm = fixtures::iff_file(&indexed, nullptr, false, 4, false);
    // CMYK tables of 16 entries, and of 256 entries and a byte.
    const Bytes cmyk16(64, 0x40), cmyk1025(1025, 0x40);
    std::vector<uint32_t> grey;
    for (uint32_t p : colour.pixels)
        grey.push_back(p & 0xFF);
    // A 12-byte header stores width and height in 16 bits each. The pixel offset stays at 14 + 12
    // = 26 for the longer headers too, so these files serve to test the refusal by header size and
    // are not complete pictures.
    auto os2 = [&](uint32_t header_size) {
        Writer w;
        w.text("BM", false).u32(200).u32(0).u32(26).u32(header_size).u16(12).u16(5).u16(1).u16(24);
        w.fill(200, 0);
        return w.bytes;
    };
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The wording keeps two kinds of refusal apart: "not supported" for a variant the readers do
    // not decode, "is damaged" for a file that contradicts itself or lacks a needed part. In
    // down.bmp the bytes FB FF FF FF are a height of -5. In nomask.bmp the pixels start at 14 + 40
    // = 54, leaving no room for masks. In mask.bmp 0x7C0F covers bits 10-14 and 0-3, two separate
    // runs.
    const Case cases[] = {
        {"huff.tga", patched(tga24, 2, {32}), "TGA file huff.tga: Targa pictures of image type 32 are not supported"},
        {"none.tga", patched(tga24, 2, {0}), "TGA file none.tga: Targa pictures of image type 0 are not supported"},
        {"d8.tga", patched(tga24, 16, {8}), "TGA file d8.tga: 8-bit true-colour Targa pictures are not supported"},
        {"g16.tga", fixtures::tga_picture({.type = 3, .depth = 16}, 12, 5, grey),
         "TGA file g16.tga: 16-bit greyscale Targa pictures are not supported"},
        {"i16.tga", fixtures::tga_picture({.type = 1, .depth = 16, .map_bits = 24, .map = indexed.palette}, 12, 5, fixtures::index_values(indexed)),
         "TGA file i16.tga: colour-mapped Targa pictures of 16-bit indices are not supported"},
        {"e8.tga", fixtures::tga_picture({.type = 1, .depth = 8, .map_bits = 8, .map = indexed.palette}, 12, 5, fixtures::index_values(indexed)),
         "TGA file e8.tga: Targa colour maps of 8-bit entries are not supported"},
        {"nomap.tga", fixtures::tga_picture({.type = 1, .depth = 8}, 12, 5, fixtures::index_values(indexed)),
         "TGA file nomap.tga is damaged: it is colour-mapped \\(image type 1\\) but has no colour map"},
        {"maptype.tga", patched(tga24, 1, {2}), "TGA file maptype.tga: colour-map type 2 is not supported"},
        {"inter.tga", patched(tga24, 17, {0x40}), "TGA file inter.tga: interleaved Targa pictures are not supported"},

        {"os2.bmp", os2(12), "BMP file os2.bmp: OS/2 bitmaps \\(a 12-byte header\\) are not supported"},
        {"os2s.bmp", os2(16), "BMP file os2s.bmp: OS/2 bitmaps \\(a 16-byte header\\) are not supported"},
        {"os2l.bmp", os2(64), "BMP file os2l.bmp: OS/2 bitmaps \\(a 64-byte header\\) are not supported"},
        {"h200.bmp", patched(bmp24, 14, {200}),
         "BMP file h200.bmp: bitmaps with a 200-byte information header are not supported"},
        {"b2.bmp", patched(bmp24, 28, {2}), "BMP file b2.bmp: 2-bit bitmaps are not supported"},
        {"b64.bmp", patched(bmp24, 28, {64}), "BMP file b64.bmp: 64-bit bitmaps are not supported"},
        {"jpeg.bmp", patched(bmp24, 30, {4}), "BMP file jpeg.bmp: bitmaps holding a JPEG picture are not supported"},
        {"png.bmp", patched(bmp24, 30, {5}), "BMP file png.bmp: bitmaps holding a PNG picture are not supported"},
        {"c6.bmp", patched(bmp24, 30, {6}), "BMP file c6.bmp: bitmaps of compression 6 are not supported"},
        {"f24.bmp", patched(bmp24, 30, {3}), "BMP file f24.bmp: 24-bit bitmaps with colour masks are not supported"},
        {"rle.bmp", patched(bmp24, 30, {1}), "BMP file rle.bmp is damaged: it is RLE8-compressed but has 24-bit pixels"},
        {"rle4.bmp", patched(bmp24, 30, {2}), "BMP file rle4.bmp is damaged: it is RLE4-compressed but has 24-bit pixels"},
        {"down.bmp", patched(bmp24, 22, {0xFB, 0xFF, 0xFF, 0xFF}),
         "BMP file down.bmp: top-down bitmaps \\(a negative height\\) are not supported"},
        {"nomask.bmp", patched(fixtures::bmp_picture({.bits = 16}, 12, 5, grey), 30, {3}),
         "BMP file nomask.bmp is damaged: it has colour masks by its compression field but none before its pixels "
         "\\(at byte 54\\)"},
        {"mask.bmp", fixtures::bmp_picture({.bits = 16, .compression = 3, .header_size = 40, .masks = {0x7C0F, 0x03E0, 0x0010}}, 12, 5, grey),
         "BMP file mask.bmp: colour masks that are not one run of bits \\(00007C0F 000003E0 00000010\\)"},

        {"p4.pcx", patched(pcx8, 65, {4}),
         "PCX file p4.pcx: 8-bit PCX pictures in 4 planes are not supported \\(8-bit ones in 1 or 3 planes are\\)"},
        {"p2.pcx", patched(pcx8, 65, {2}), "PCX file p2.pcx: 8-bit PCX pictures in 2 planes are not supported"},
        {"ega.pcx", patched(patched(pcx8, 3, {1}), 65, {4}),
         "PCX file ega.pcx: 1-bit PCX pictures in 4 planes are not supported"},
        {"raw.pcx", patched(pcx8, 2, {0}), "PCX file raw.pcx: PCX pictures of encoding 0 \\(not run-length\\)"},
        {"v5.pcx", patched(fixtures::pcx_8bit(indexed, 3), 1, {5}),
         "PCX file v5.pcx is damaged: its 256-colour palette is missing \\(no 0x0C marker 769 bytes before its end\\)"},
        {"nomark.pcx", patched(pcx8, pcx8.size() - 769, {0x0B}),
         "PCX file nomark.pcx is damaged: its 256-colour palette is missing"},
        {"notpcx.pcx", patched(pcx8, 0, {0x0B}),
         "PCX file notpcx.pcx is damaged: its first byte is 0x0B, not the PCX marker 0x0A"},

        {"ham7.iff", fixtures::iff_file(&ham, nullptr, false, 7, false, false, 0x800),
         "LBM/IFF file ham7.iff: HAM pictures of 7 bit planes are not supported \\(6 and 8 are\\)"},
        {"ehb5.iff", fixtures::iff_file(&ham, nullptr, false, 5, false, false, 0x80),
         "LBM/IFF file ehb5.iff: extra-half-brite pictures of 5 bit planes are not supported"},
        {"pchg.iff",
         fixtures::iff_file(&indexed, nullptr, false, 4, false, false, 0, fixtures::iff_chunk("PCHG", Bytes(20, 0))),
         "LBM/IFF file pchg.iff: pictures with per-line palette changes \\(a PCHG chunk\\) are not supported"},
        {"cmyk16.iff", fixtures::iff_file(&indexed, nullptr, false, 4, false, false, 0, {}, &cmyk16),
         "LBM/IFF file cmyk16.iff: CMYK colour tables of 64 bytes are not supported \\(256 entries of 4 bytes are\\)"},
        {"cmyk1025.iff", fixtures::iff_file(&indexed, nullptr, true, 8, true, false, 0, {}, &cmyk1025),
         "LBM/IFF file cmyk1025.iff: CMYK colour tables of 1025 bytes are not supported"},
        {"acbm.iff", patched(lbm, 8, {'A', 'C', 'B', 'M'}),
         "LBM/IFF file acbm.iff: IFF files of form type ACBM are not supported \\(ILBM and PBM are\\)"},
        {"c2.iff", patched(lbm, 30, {2}), "LBM/IFF file c2.iff: LBM/IFF pictures of compression 2 are not supported"},
        {"p12.iff", patched(lbm, 28, {12}), "LBM/IFF file p12.iff: ILBM pictures of 12 bit planes are not supported"},
        {"late.iff", patched(lbm, 12, {'X', 'X', 'X', 'X'}), "LBM/IFF file late.iff is damaged: it has no bitmap header"},

        {"pal.rix", patched(fixtures::six_bit_picture(indexed, true), 8, {0xAB}),
         "RIX file pal.rix: RIX pictures of palette type 0xAB are not supported"},
        {"packed.rix", patched(fixtures::six_bit_picture(indexed, true), 9, {0x80}),
         "RIX file packed.rix: compressed, encrypted or extended RIX pictures \\(storage type 0x80\\)"},
        {"flic.cel", patched(fixtures::six_bit_picture(indexed, false), 0, {0x40, 0x05, 0, 0, 0x12, 0xAF}),
         "CEL file flic.cel: cels stored as FLIC animations are not supported"},
        {"magic.cel", patched(fixtures::six_bit_picture(indexed, false), 0, {0x18, 0x91}),
         "CEL file magic.cel is damaged: it does not start with the cel magic 0x9119"},
        {"cmyk.jpg", fixtures::jpeg_coded(colour, 4),
         "JPG file cmyk.jpg: JPEG pictures of 4 colour components are not supported \\(1 and 3 are\\)"},
    };
    TempData data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.write(c.name, c.file);
        // The message is matched as a pattern, which is why its parentheses are escaped; a new
        // case whose text contains any must do the same.
        EXPECT_FATAL(load_picture(c.name), c.message);
    }
}

TEST(PictureVariants, ProgressiveJpegCutShortWarnsOnce)
{
    Bytes file = fixtures::jpeg_coded(fixtures::sample_rgb(64, 48), 3, 90, true);
    // Two thirds of the file keeps the headers, and with them the size, but loses the later scans.
    // A progressive file spreads the picture's detail over several scans, so what is left can
    // still give a picture.
    file.resize(file.size() * 2 / 3);
    TempData data;
    data.write("cut.jpg", file);
    // The capture encloses the load alone and ends before the checks, so their own output cannot
    // mix with the text compared.
    testing::internal::CaptureStdout();
    const LoadedPicture picture = load_picture("cut.jpg");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(picture.width, 64);
    // Comparing the whole output, not searching in it, is what proves that the warning comes once
    // and that nothing else is printed.
    EXPECT_EQ(out, "JPG file cut.jpg: Premature end of JPEG file\n");
}

} // namespace
