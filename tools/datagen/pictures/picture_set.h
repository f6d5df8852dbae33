// The list of every picture and texture file the generator writes, with the
// format and size each must have, and the helper that encodes and writes one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/canvas.h"
#include "datagen/registry.h"

enum class FileKind {
    Jpeg,
    Pcx8,     // 8-bit PCX with a 256-colour palette
    Pcx24,    // 24-bit PCX in three planes
    Tga,      // 24-bit Targa, uncompressed
    TgaRle,   // 24-bit Targa, run-length encoded
    Raw,      // raw RGB, no header
};

enum PictureFlags : unsigned {
    TILES = 1,        // a texture that must tile seamlessly
    KEYED = 2,        // laid over the frame colour-keyed by its top-left pixel
    AT_MOST = 4,      // width and height are upper limits
    ANY_HEIGHT = 8,   // the height is a lower limit
};

struct PictureFile {
    std::string name;   // the show's relative name, "textures\face.jpg"
    FileKind kind;
    int width;
    int height;
    unsigned flags;
    const char* group;   // contact-sheet page
};

const std::vector<PictureFile>& picture_manifest();
const PictureFile* find_picture(const std::string& name);

// The transparent colour of the keyed pictures.
constexpr uint32_t KEY_COLOUR = 0x000000;

// Encodes the picture as the manifest says and writes it; false (after a
// message) when the name is not listed, the size is wrong or writing fails.
bool save_picture(const GeneratorContext& context, const std::string& name, const Image& img);

// A picture for a colour-keyed copy: the key where the coverage is below
// one half, elsewhere the colour, nudged off the key so that no wanted pixel
// is skipped. The top-left pixel must come out as the key.
Image keyed_picture(const Image& colour, const Mask& alpha);
