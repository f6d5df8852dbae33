// The manifest of generated pictures and the writer that encodes each one in
// its format.
#include "datagen/pictures/picture_set.h"

#include <cstdio>

#include "datagen/formats/jpeg.h"
#include "datagen/formats/palette.h"
#include "datagen/formats/pcx.h"
#include "datagen/formats/raw_rgb.h"
#include "datagen/formats/tga.h"
#include "datagen/output.h"

namespace {

// Keeps one table of the pictures to be generated and holds each drawn image to it before anything
// is written. The table is built on first use and is read-only from then on. Saving runs in a
// fixed order: look the name up, check the size, encode by the listed kind, write the bytes; the
// first step that fails ends it with false. Colour keying is a separate step that the drawing code
// applies before saving, because saving never changes the pixels to fit the key.
constexpr int JPEG_QUALITY = 92;

// Joins two sources: rows written out in full, each with its own size and flags, and the city
// maps, which share one size and kind and so are listed by stem alone.
std::vector<PictureFile> build_manifest()
{
    using K = FileKind;
    // The sizes are what save_picture compares a drawn image with, so changing one here means
    // changing the drawing code too. Raw files carry no header, so nothing in the file itself
    // tells a 9 by 10 picture from a 10 by 9 one.
    std::vector<PictureFile> m = {
        // The dancer's costume.
        {"textures\\face.jpg", K::Jpeg, 256, 256, 0, "dancer"},
        {"textures\\black.jpg", K::Jpeg, 256, 256, TILES, "dancer"},
        {"textures\\skin.jpg", K::Jpeg, 256, 256, TILES, "dancer"},
        {"textures\\armglove.jpg", K::Jpeg, 256, 256, 0, "dancer"},
        {"textures\\chestfnt.jpg", K::Jpeg, 256, 256, 0, "dancer"},
        {"textures\\chestbck.jpg", K::Jpeg, 256, 256, 0, "dancer"},
        {"textures\\hipfront.jpg", K::Jpeg, 256, 256, 0, "dancer"},
        {"textures\\hipback.jpg", K::Jpeg, 256, 256, 0, "dancer"},
        // The catwalk.
        {"textures\\cat_side.jpg", K::Jpeg, 256, 256, 0, "catwalk"},
        {"textures\\gold.tga", K::Tga, 256, 256, TILES, "catwalk"},
        {"textures\\pole.tga", K::TgaRle, 256, 256, TILES, "catwalk"},
        {"textures\\rope.jpg", K::Jpeg, 256, 256, TILES, "catwalk"},
        {"textures\\cat_flr.jpg", K::Jpeg, 256, 256, TILES, "catwalk"},
        {"textures\\mik.jpg", K::Jpeg, 256, 256, 0, "catwalk"},
        // Lights.
        {"textures\\phong.jpg", K::Jpeg, 256, 256, 0, "lights"},
        {"textures\\light.jpg", K::Jpeg, 128, 128, 0, "lights"},
        {"gfx\\sprite.jpg", K::Jpeg, 256, 256, 0, "lights"},
        {"flares\\lenz1.raw", K::Raw, 40, 40, 0, "lights"},
        {"flares\\lenz2.raw", K::Raw, 9, 10, 0, "lights"},
        {"flares\\lenz3.raw", K::Raw, 8, 10, 0, "lights"},
        {"flares\\lenz4.raw", K::Raw, 6, 6, 0, "lights"},
        {"flares\\lenz5.raw", K::Raw, 18, 18, 0, "lights"},
        {"flares\\lenz6.raw", K::Raw, 7, 7, 0, "lights"},
        {"flares\\lenz7.raw", K::Raw, 6, 7, 0, "lights"},
        {"flares\\lenz8.raw", K::Raw, 11, 11, 0, "lights"},
        {"flares\\lenz9.raw", K::Raw, 7, 7, 0, "lights"},
        // Patterns of the cube, the metaballs and the 2D layers.
        {"textures\\cubetxt3.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\cmap1.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\blobtxt1.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\meta1.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\meta2.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\meta3.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\meta4.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\vyn1.jpg", K::Jpeg, 256, 256, TILES, "patterns"},
        {"textures\\flower1.pcx", K::Pcx8, 64, 64, 0, "patterns"},
        // The dance hall.
        {"3d3\\gradient.jpg", K::Jpeg, 256, 256, 0, "hall"},
        {"3d3\\floor.jpg", K::Jpeg, 256, 256, TILES, "hall"},
        {"3d3\\step.jpg", K::Jpeg, 256, 256, 0, "hall"},
        {"3d3\\danceflr.jpg", K::Jpeg, 256, 256, TILES, "hall"},
        {"3d3\\stone.jpg", K::Jpeg, 256, 256, TILES, "hall"},
        // Pictures.
        {"gfx\\title1.pcx", K::Pcx8, 320, 240, KEYED, "pictures"},
        {"gfx\\title2.pcx", K::Pcx24, 320, 240, KEYED, "pictures"},
        {"gfx\\title3.pcx", K::Pcx8, 320, 240, KEYED, "pictures"},
        {"gfx\\title4.pcx", K::Pcx24, 320, 240, KEYED, "pictures"},
        {"gfx\\artwork.pcx", K::Pcx8, 310, 230, KEYED | AT_MOST, "pictures"},
        {"gfx\\audio.pcx", K::Pcx24, 310, 230, KEYED | AT_MOST, "pictures"},
        {"gfx\\control.pcx", K::Pcx8, 310, 230, KEYED | AT_MOST, "pictures"},
        {"gfx\\objects.pcx", K::Pcx24, 310, 230, KEYED | AT_MOST, "pictures"},
        {"gfx\\love.pcx", K::Pcx8, 310, 230, KEYED | AT_MOST, "pictures"},
        {"gfx\\trosk.pcx", K::Pcx24, 319, 239, KEYED | AT_MOST, "pictures"},
        {"gfx\\scroll1.jpg", K::Jpeg, 320, 240, ANY_HEIGHT, "scroller"},
        {"gfx\\scroll2.jpg", K::Jpeg, 320, 240, ANY_HEIGHT, "scroller"},
    };
    // The city's maps; the window pattern is also a tunnel texture of the 2D
    // layers, and the facades and road repeat along the street.
    static const char* city[] = {"rust2",   "avex",   "sf2",    "rust3",   "long1",  "pana",   "loft31",
                                 "skur",    "maxel2", "jptxt4", "green",   "jptxt1", "w",      "olympus",
                                 "jptxt2",  "lotte",  "card",   "lcard",   "dydo",   "road2",  "pioneer",
                                 "car1",    "chick1", "car2",   "sea2",    "window2", "jptxt3", "window3",
                                 "orange",  "window1", "yamaha", "shi",    "chick2", "25015",  "mitsui",
                                 "mistio",  "com",    "jptxt5", "maxell",  "babe",   "sea1",   "neon"};
    // Each stem becomes a full relative name, so "rust2" is listed, and must be saved, as
    // "3d2\maps\rust2.jpg".
    for (const char* c : city) {
        std::string n = std::string("3d2\\maps\\") + c + ".jpg";
        // Tiling is decided by substring: "window" catches window1 to window3 and "rust" catches
        // rust2 and rust3. A new stem that happens to contain one of these pieces becomes a tiling
        // texture as well.
        bool tiles = n.find("window") != std::string::npos || n.find("rust") != std::string::npos ||
                     n.find("road2") != std::string::npos || n.find("sf2") != std::string::npos ||
                     n.find("loft31") != std::string::npos || n.find("skur") != std::string::npos;
        m.push_back({n, K::Jpeg, 256, 256, tiles ? TILES : 0u, "city"});
    }
    return m;
}

} // namespace

const std::vector<PictureFile>& picture_manifest()
{
    // A function-local static is built once, on the first call, so it is ready even if that call
    // comes during another file's static initialisation. The vector never changes afterwards,
    // which keeps the pointers handed out by find_picture valid.
    static const std::vector<PictureFile> manifest = build_manifest();
    return manifest;
}

const PictureFile* find_picture(const std::string& name)
{
    // A linear scan for an exact match: case and backslashes count, and if a name were listed
    // twice the first row would win. A name that is not listed gives null, which callers must
    // test.
    for (const PictureFile& f : picture_manifest())
        if (name == f.name)
            return &f;
    return nullptr;
}

bool save_picture(const GeneratorContext& context, const std::string& name, const Image& img)
{
    const PictureFile* f = find_picture(name);
    if (!f) {
        std::printf("datagen: %s is not in the picture list\n", name.c_str());
        return false;
    }
    bool size_ok;
    // AT_MOST is tested first, so it would win over ANY_HEIGHT if a row had both. A 104 by 96 logo
    // passes a 319 by 239 limit, while an empty image fails. With ANY_HEIGHT the width must still
    // match exactly: a 320 by 720 background passes a row of 320 by 240.
    if (f->flags & AT_MOST)
        size_ok = img.width > 0 && img.height > 0 && img.width <= f->width && img.height <= f->height;
    else if (f->flags & ANY_HEIGHT)
        size_ok = img.width == f->width && img.height >= f->height;
    else
        size_ok = img.width == f->width && img.height == f->height;
    if (!size_ok) {
        std::printf("datagen: %s drawn at %d x %d, which its use does not allow\n", name.c_str(), img.width,
                    img.height);
        return false;
    }
    std::vector<uint8_t> bytes;
    switch (f->kind) {
    case FileKind::Jpeg: bytes = encode_jpeg(img, JPEG_QUALITY); break;
    case FileKind::Pcx8: {
        uint32_t key = KEY_COLOUR;
        // Only the 8-bit kind needs a palette, so only here is the key handed to an encoding step.
        // Rows without KEYED, such as flower1.pcx, pass null instead.
        bytes = encode_pcx_indexed(quantize(img, 256, (f->flags & KEYED) ? &key : nullptr));
        break;
    }
    case FileKind::Pcx24: bytes = encode_pcx_rgb(img); break;
    case FileKind::Tga: bytes = encode_tga(img, false); break;
    case FileKind::TgaRle: bytes = encode_tga(img, true); break;
    case FileKind::Raw: bytes = encode_raw_rgb(img); break;
    }
    // An empty result is the one sign of an encoding failure. The switch has no default, so a kind
    // added to FileKind without a case here also ends up at this message.
    if (bytes.empty()) {
        std::printf("datagen: cannot encode %s\n", name.c_str());
        return false;
    }
    return write_output(context, name, bytes);
}

// The result takes its size from the colour image, and the mask is read at the same coordinates,
// so both must have the same dimensions.
Image keyed_picture(const Image& colour, const Mask& alpha)
{
    Image out(colour.width, colour.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // The cut is hard, since a keyed pixel is either skipped or copied whole: coverage
            // 0.49 becomes the key, 0.5 keeps its colour.
            if (alpha.get(x, y) < 0.5f) {
                out.at(x, y) = KEY_COLOUR;
                continue;
            }
            // Dropping the top byte first lets the comparison see the 24 colour bits alone. A
            // wanted black pixel, 0x000000, equals the key and is stored as 0x000001, one step
            // away in the lowest channel.
            uint32_t p = colour.at(x, y) & 0xFFFFFF;
            out.at(x, y) = p == KEY_COLOUR ? (p ^ 0x000001) : p;
        }
    // This must follow the loop, which may have put a drawn colour in the corner. The key is read
    // from this pixel, so a shape covering it would otherwise make its own colour the transparent
    // one. The image needs at least one pixel.
    out.at(0, 0) = KEY_COLOUR;
    return out;
}
