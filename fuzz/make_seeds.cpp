// Writes the fuzz targets' seed files (small, well-formed inputs of every
// kind each reader takes) from the tests' fixture writers:
// corvane_fuzz_seeds DIR writes DIR/<target>/<name>.
#include <cstdio>
#include <filesystem>
#include <string>

#include "loaders/fixtures.h"
#include "loaders/picture_variants.h"

namespace {
using namespace fixtures;

// Set once from the command line before the first seed call; every output path is built under it.
std::string root;

// Creates the target's directory on demand, so callers need no set-up and may list the seeds in
// any order. The first file that can't be written ends the program with status 1, leaving the
// seeds written before it in place.
void seed(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const std::filesystem::path dir = std::filesystem::path(root) / target;
    std::filesystem::create_directories(dir);
    if (!write_file((dir / name).string(), bytes)) {
        std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
        std::exit(1);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane_fuzz_seeds DIR\n");
        return 2;
    }
    root = argv[1];
    // The odd width leaves rows that don't end on a byte boundary in the packed formats: 13 pixels
    // take 6.5 bytes at 4 bits, and 13 bits at 1 bit.
    const IndexedImage small = sample_indexed(13, 7);
    const IndexedImage wide = sample_indexed(20, 6, 200);
    const Image colour = sample_rgb(11, 6);
    const IndexedImage two = sample_indexed(13, 7, 2);

    seed("3ds", "sample.3ds", sample_scene());
    MeshSpec tri{"T", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0}};
    // In the 3DS format 0x4D4D is the main chunk and 0x3D3D the editor chunk nested in it. The
    // mesh is one triangle, its nine coordinates making three corners.
    seed("3ds", "triangle.3ds", chunk(0x4D4D, chunk(0x3D3D, material_chunk("M") + mesh_chunk(tri))));

    seed("pcx", "palette.pcx", pcx_8bit(small));
    seed("pcx", "header_palette.pcx", pcx_8bit(small, 3));
    seed("pcx", "planes.pcx", pcx_24bit(colour));
    seed("pcx", "planes_padded.pcx", pcx_24bit(colour, 12, 0xEE));
    // TGA types 1, 2 and 3 are colour-mapped, true-colour and grey, and 9, 10 and 11 their
    // run-length forms. The mapped types are given the indexed picture as well as its expanded
    // pixels; the true-colour ones pass null.
    seed("tga", "type1.tga", tga_file(1, small.expand(), &small));
    seed("tga", "type2.tga", tga_file(2, colour, nullptr));
    seed("tga", "type9.tga", tga_file(9, small.expand(), &small));
    seed("tga", "type10.tga", tga_file(10, colour, nullptr));
    seed("tga", "type2_16bit.tga", tga_picture({.type = 2, .depth = 16}, 11, 6, colour.pixels));
    seed("tga", "type10_32bit.tga", tga_picture({.type = 10, .depth = 32}, 11, 6, colour.pixels));
    seed("tga", "type3_grey.tga", tga_picture({.type = 3, .depth = 8}, 13, 7, index_values(small)));
    seed("tga", "type11_grey.tga", tga_picture({.type = 11, .depth = 8}, 13, 7, index_values(small)));
    // The map starts at entry 3, so the indices are shifted by the same 3: palette entry 0 is
    // stored as index 3.
    seed("tga", "map16_first.tga",
         tga_picture({.type = 9, .depth = 8, .map_bits = 16, .map_first = 3, .map = small.palette}, 13, 7,
                     index_values(small, 3)));
    seed("tga", "map32.tga", tga_picture({.type = 1, .depth = 8, .map_bits = 32, .map = small.palette}, 13, 7,
                                         index_values(small)));
    seed("bmp", "indexed.bmp", bmp_8bit(wide));
    seed("bmp", "rle8.bmp", bmp_rle8(small));
    seed("bmp", "colour.bmp", bmp_24bit(colour));
    // The unnamed fields are bits, compression, header size, masks and palette, in that order. One
    // bit per pixel needs the two-colour sample.
    seed("bmp", "one_bit.bmp", bmp_picture({1, 0, 40, {}, two.palette}, 13, 7, index_values(two)));
    seed("bmp", "four_bit.bmp", bmp_picture({4, 0, 40, {}, small.palette}, 13, 7, index_values(small)));
    seed("bmp", "rle4.bmp", bmp_rle4(small));
    seed("bmp", "sixteen_bit.bmp", bmp_picture({.bits = 16}, 13, 7, index_values(small)));
    // Compression 3 means the file names its own channel masks, here 5, 6 and 5 bits for red,
    // green and blue.
    seed("bmp", "masks565.bmp",
         bmp_picture({.bits = 16, .compression = 3, .header_size = 40, .masks = {0xF800, 0x07E0, 0x001F}}, 13, 7,
                     index_values(small)));
    seed("bmp", "thirty_two_bit.bmp", bmp_picture({.bits = 32}, 11, 6, colour.pixels));
    seed("bmp", "masks_v5.bmp",
         bmp_picture({.bits = 32, .compression = 3, .header_size = 124, .masks = {0xFF0000, 0xFF00, 0xFF}}, 11, 6,
                     colour.pixels));
    seed("iff", "planar.iff", iff_file(&small, nullptr, false, 4, false));
    seed("iff", "planar_packed.iff", iff_file(&wide, nullptr, false, 8, true));
    seed("iff", "deep.iff", iff_file(nullptr, &colour, false, 24, true));
    seed("iff", "chunky.iff", iff_file(&small, nullptr, true, 8, true));
    seed("iff", "annotated.iff",
         iff_file(&small, nullptr, false, 4, true, false, 0, iff_chunk("ANNO", Writer().text("seed").bytes)));
    // In ILBM files 0x800 is the hold-and-modify display mode and 0x80, used below, is extra
    // half-brite; both change how the same plane data is turned into colours.
    seed("iff", "ham6.iff", iff_file(&small, nullptr, false, 6, true, false, 0x800));
    seed("iff", "ham8.iff", iff_file(&wide, nullptr, false, 8, true, false, 0x800));
    seed("iff", "half_brite.iff", iff_file(&wide, nullptr, false, 6, false, false, 0x80));
    Bytes inks;
    // The cast keeps the low byte, so i = 37 gives 259 and stores 3. As 7 is odd, each run of 256
    // bytes holds every value once.
    for (int i = 0; i < 1024; ++i)
        inks.push_back(static_cast<uint8_t>(i * 7));
    seed("iff", "cmyk.iff", iff_file(&wide, nullptr, false, 8, true, false, 0, {}, &inks));
    seed("rix", "sample.rix", six_bit_picture(small, true));
    seed("cel", "sample.cel", six_bit_picture(small, false));
    seed("jpeg", "colour.jpg", jpeg_file(colour, false));
    seed("jpeg", "grey.jpg", jpeg_file(colour, true));
    seed("jpeg", "progressive.jpg", jpeg_coded(colour, 3, 90, true));
    seed("jpeg", "cmyk.jpg", jpeg_coded(colour, 4));
    seed("motion", "two_tracks.vyn",
         motion_file({{"Hand_R", {motion_key(0, 0, 0), motion_key(1, 2, 3), motion_key(4, 5, 6)}},
                      {"Head", {motion_key(7, 8, 9)}}}));
    seed("morph", "grid.amf", morph_file(9, 7, 3, 4));
    seed("morph", "small.amf", morph_file(3, 2, 1, 1));
    // The empty middle record covers a list without indices between two that have some.
    seed("visibility", "list.iff", visibility_file({{1, 2, 3}, {}, {4}}));
    return 0;
}
