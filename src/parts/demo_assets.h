// Everything the demo parts draw with, made once by the set-up: pictures and
// textures in two tables, the scenes, the two render views, the scratch
// frames and the shared depth buffer, the city's visibility lists and the
// warp row table.
#pragma once
#include <cstdint>

#include "engine/scene.h"
#include "engine/view.h"
#include "loaders/visibility.h"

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

// Every entry holds a marker until its load replaces it; the set-up's last
// step checks that none is empty.
extern Picture* picture_table[PICTURE_TABLE_SIZE];
extern TextureImage* texture_table[TEXTURE_TABLE_SIZE];
// The end scroller's text ("gfx\scroll1.jpg") and background layer
// ("gfx\scroll2.jpg").
extern Picture* scroller_text;
extern Picture* scroller_background;

extern Scene catwalk;      // "3d\catwalk.3ds"
extern Scene cube_room;    // "3d\cube2.3ds"
extern Scene city;         // "3d2\scene3.3ds"
extern Scene dings;        // "3d\dings.3ds"
extern Scene dance_hall;   // "3d3\test.3ds"
extern Scene box_dancer;   // "3d\box.3ds"
extern Scene mirror_room;  // "3d\amoebe.3ds"
extern Scene metaballs;    // built empty, filled by the mesher every frame

// 320 x 240 with room for 3000 faces: every 3D part draws through it.
extern View main_view;
// 256 x 256 with room for 3000 faces: the projected light's view.
extern View light_view;

constexpr int FRAME_PIXELS = 320 * 240;
// Five scratch layers and the depth buffer shared by the 3D parts.
extern uint32_t scratch_frame[5][FRAME_PIXELS];
extern int32_t depth_frame[FRAME_PIXELS];

// The city's visibility lists of cameras 0, 1 and 4.
extern VisibilityList visibility_lists[3];

// Row offsets (row x 320) of a 320-wide picture, for the picture warp.
struct WarpRowTable {
    int32_t rows[240];
    int32_t height;
};
extern WarpRowTable warp_row_table;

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
