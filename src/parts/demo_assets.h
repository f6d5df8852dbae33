// The records the set-up makes the demo's pictures and textures into, where
// each sits in the show's tables, and the set-up's helpers that read and
// place them.
#pragma once
#include <cstdint>

#include "display/frame.h"
#include "engine/scene.h"

// A full-size image for the 2D routines.
struct Picture {
    int32_t width, height;
    int32_t reserved;   // never set
    uint32_t* pixels;   // width x height, 0x00RRGGBB, top row first
};

// An image resampled for the rasterizers: each side 32, 64, 128 or 256.
struct TextureImage {
    int32_t width, height;
    int32_t size_code;
    uint32_t* pixels;
};

constexpr int PICTURE_TABLE_SIZE = 20;
constexpr int TEXTURE_TABLE_SIZE = 100;

// Where each picture sits in picture_table.
enum PictureSlot : int {
    PIC_KDOUBLE,
    PIC_KBLUE,
    PIC_KTOPB,
    PIC_TITLE1,
    PIC_TITLE2,
    PIC_TITLE3,
    PIC_TITLE4,
    PIC_KSHY1,
    PIC_KSHY2,
    PIC_KFACEB,
    PIC_KFACEF,
    PIC_TROSK,
    PIC_ARTWORK,
    PIC_AUDIO,
    PIC_CONTROL,
    PIC_OBJECTS,
    PIC_LOVE,
    PIC_3DA,
    PIC_SLOTS_USED
};

// The city's textures, one per row of its material table, in binding order.
constexpr int CITY_TEXTURE_COUNT = 43;

// Where each texture sits in texture_table.
enum TextureSlot : int {
    TEX_FACE,
    TEX_BLACK,
    TEX_SKIN,
    TEX_ARMGLOVE,
    TEX_CHESTFNT,
    TEX_CHESTBCK,
    TEX_HIPFRONT,
    TEX_HIPBACK,
    TEX_PHONG,
    TEX_CUBETXT3,
    TEX_BLOBTXT1,
    TEX_META1,
    TEX_META2,
    TEX_META3,
    TEX_META4,
    TEX_VYN1,
    TEX_CITY_FIRST,
    TEX_CMAP1 = TEX_CITY_FIRST + CITY_TEXTURE_COUNT,
    TEX_GRADIENT,
    TEX_FLOOR,
    TEX_STEP,
    TEX_DANCEFLR,
    TEX_STONE,
    TEX_FLOWER1,
    TEX_CAT_SIDE,
    TEX_GOLD,
    TEX_POLE,
    TEX_ROPE,
    TEX_CAT_FLR,
    TEX_MIK,
    TEX_SLOTS_USED
};

// The city texture "3d2\maps\window3.jpg" (the row of "window2-building").
constexpr int TEX_WINDOW3 = TEX_CITY_FIRST + 35;

// Row offsets (row x 320) of a 320-wide picture, for the picture warp.
struct WarpRowTable {
    int32_t rows[FRAME_HEIGHT];
    int32_t height;
};

// Reads a picture at its own size; null when memory is missing. A missing
// or damaged file ends the program with the loaders' message.
Picture* picture_from_file(const char* path);
// Reads a picture and resamples it to the texture size of each side (the
// next of 32, 64, 128, 256 at or above it, 256 for anything larger); null
// when memory is missing.
TextureImage* texture_from_file(const char* path);

// Moves every vertex of the object by -(dx, dy, dz).
void move_object_vertices(MeshObject* object, float dx, float dy, float dz);

// Camera `index` of the scene, or null when the scene has no such camera
// (a part then draws nothing of that scene).
const Camera* scene_camera(const Scene* scene, int index);
