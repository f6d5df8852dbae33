// The show's data files: every file the demo set-up reads, in the tables it
// reads them from, and the check at start-up that all of them are there.
#pragma once
#include <vector>

#include "parts/demo_assets.h"
#include "parts/show.h"

// A file loaded into a table slot.
struct SlotFile {
    int slot;
    const char* file;
};

// A file loaded anew for each material it is bound to.
struct Binding {
    const char* material;
    const char* file;
};

// A texture loaded into its slot and bound to one material.
struct BoundTexture {
    const char* material;
    const char* file;
    int slot;
};

// The grids of the portraits' morph.
constexpr const char* MORPH_FILE = "data\\kshy.amf";

// The end scroller's text and background layer.
constexpr const char* SCROLLER_TEXT = "gfx\\scroll1.jpg";
constexpr const char* SCROLLER_BACKGROUND = "gfx\\scroll2.jpg";

// The scenes.
constexpr const char* CATWALK_SCENE = "3d\\catwalk.3ds";
constexpr const char* CUBE_SCENE = "3d\\cube2.3ds";
constexpr const char* CITY_SCENE = "3d2\\scene3.3ds";
constexpr const char* DINGS_SCENE = "3d\\dings.3ds";
constexpr const char* HALL_SCENE = "3d3\\test.3ds";
constexpr const char* BOX_SCENE = "3d\\box.3ds";
constexpr const char* MIRROR_SCENE = "3d\\amoebe.3ds";

// The city's visibility lists of cameras 0, 1 and 4.
constexpr const char* VISIBILITY_FILES[CITY_CAMERA_LISTS] = {"gfx\\meg0.iff", "gfx\\meg1.iff", "gfx\\meg4.iff"};

// Textures loaded on their own.
constexpr SlotFile FACE_TEXTURE = {TEX_FACE, "textures\\face.jpg"};
constexpr SlotFile PHONG_TEXTURE = {TEX_PHONG, "textures\\phong.jpg"};
constexpr SlotFile CUBE_TEXTURE = {TEX_CUBETXT3, "textures\\cubetxt3.jpg"};
constexpr SlotFile META3 = {TEX_META3, "textures\\meta3.jpg"};
constexpr SlotFile META4 = {TEX_META4, "textures\\meta4.jpg"};
constexpr SlotFile FLOWER_TEXTURE = {TEX_FLOWER1, "textures\\flower1.pcx"};

// The dancer's textures other than the face, in loading order.
constexpr SlotFile DANCER_FILES[] = {
    {TEX_BLACK, "textures\\black.jpg"},       {TEX_SKIN, "textures\\skin.jpg"},
    {TEX_ARMGLOVE, "textures\\armglove.jpg"}, {TEX_CHESTFNT, "textures\\chestfnt.jpg"},
    {TEX_CHESTBCK, "textures\\chestbck.jpg"}, {TEX_HIPFRONT, "textures\\hipfront.jpg"},
    {TEX_HIPBACK, "textures\\hipback.jpg"},
};

// The city's materials in binding order; each row loads its file anew.
constexpr Binding CITY_TABLE[CITY_TEXTURE_COUNT] = {
    {"Material #18", "3d2\\maps\\rust2.jpg"},
    {"Material #5", "3d2\\maps\\sf2.jpg"},
    {"Material #2", "3d2\\maps\\long1.jpg"},
    {"Material #6", "3d2\\maps\\loft31.jpg"},
    {"Material #20", "3d2\\maps\\maxel2.jpg"},
    {"Material #8", "3d2\\maps\\green.jpg"},
    {"Material #4", "3d2\\maps\\w.jpg"},
    {"Material #17", "3d2\\maps\\jptxt2.jpg"},
    {"Material #16", "3d2\\maps\\card.jpg"},
    {"Material #15", "3d2\\maps\\dydo.jpg"},
    {"Material #19", "3d2\\maps\\pioneer.jpg"},
    {"Material #30", "3d2\\maps\\chick1.jpg"},
    {"Material #28", "3d2\\maps\\sea2.jpg"},
    {"Material #23", "3d2\\maps\\jptxt3.jpg"},
    {"Material #26", "3d2\\maps\\orange.jpg"},
    {"Material #31", "3d2\\maps\\yamaha.jpg"},
    {"Material #29", "3d2\\maps\\chick2.jpg"},
    {"Material #27", "3d2\\maps\\mitsui.jpg"},
    {"Material #25", "3d2\\maps\\mistio.jpg"},
    {"Material #22", "3d2\\maps\\jptxt5.jpg"},
    {"Material #21", "3d2\\maps\\maxell.jpg"},
    {"Material #13", "3d2\\maps\\sea1.jpg"},
    {"Material #24", "3d2\\maps\\avex.jpg"},
    {"Material #3", "3d2\\maps\\rust3.jpg"},
    {"Material #7", "3d2\\maps\\pana.jpg"},
    {"Material #1", "3d2\\maps\\skur.jpg"},
    {"Material #9", "3d2\\maps\\jptxt4.jpg"},
    {"Material #10", "3d2\\maps\\jptxt1.jpg"},
    {"Material #11", "3d2\\maps\\olympus.jpg"},
    {"Material #12", "3d2\\maps\\lotte.jpg"},
    {"Material #14", "3d2\\maps\\lcard.jpg"},
    {"Material #32", "3d2\\maps\\road2.jpg"},
    {"CAR", "3d2\\maps\\car1.jpg"},
    {"CAR2", "3d2\\maps\\car2.jpg"},
    {"Material 36", "3d2\\maps\\window2.jpg"},
    {"window2-building", "3d2\\maps\\window3.jpg"},
    {"building1", "3d2\\maps\\window1.jpg"},
    {"Material 32", "3d2\\maps\\shi.jpg"},
    {"Material 33", "3d2\\maps\\25015.jpg"},
    {"Material 30", "3d2\\maps\\mistio.jpg"},
    {"Material 31", "3d2\\maps\\com.jpg"},
    {"Material 34", "3d2\\maps\\neon.jpg"},
    {"Material 35", "3d2\\maps\\babe.jpg"},
};

constexpr BoundTexture CATWALK_PROPS[] = {
    {"Cat_Side", "textures\\cat_side.jpg", TEX_CAT_SIDE}, {"Gold", "textures\\gold.tga", TEX_GOLD},
    {"Pole", "textures\\pole.tga", TEX_POLE},             {"Rope", "textures\\rope.jpg", TEX_ROPE},
    {"Cat_Floor", "textures\\cat_flr.jpg", TEX_CAT_FLR},  {"Mik", "textures\\mik.jpg", TEX_MIK},
};

constexpr BoundTexture HALL_TEXTURES[] = {
    {"gradient", "3d3\\gradient.jpg", TEX_GRADIENT}, {"floor", "3d3\\floor.jpg", TEX_FLOOR},
    {"step", "3d3\\step.jpg", TEX_STEP},             {"dancefloor", "3d3\\danceflr.jpg", TEX_DANCEFLR},
    {"stone", "3d3\\stone.jpg", TEX_STONE},
};

constexpr SlotFile FIRST_PICTURES[] = {
    {PIC_KDOUBLE, "gfx\\kdouble.jpg"}, {PIC_KBLUE, "gfx\\kblue.jpg"},
    {PIC_KTOPB, "gfx\\ktopb.jpg"},     {PIC_TITLE1, "gfx\\title1.pcx"},
    {PIC_TITLE2, "gfx\\title2.pcx"},   {PIC_TITLE3, "gfx\\title3.pcx"},
    {PIC_TITLE4, "gfx\\title4.pcx"},
};
constexpr SlotFile LATER_PICTURES[] = {
    {PIC_KSHY1, "gfx\\kshy1.jpg"},     {PIC_KSHY2, "gfx\\kshy2.jpg"},
    {PIC_KFACEB, "gfx\\kfaceb.jpg"},   {PIC_KFACEF, "gfx\\kfacef.jpg"},
    {PIC_TROSK, "gfx\\trosk.pcx"},     {PIC_ARTWORK, "gfx\\artwork.pcx"},
    {PIC_AUDIO, "gfx\\audio.pcx"},     {PIC_CONTROL, "gfx\\control.pcx"},
    {PIC_OBJECTS, "gfx\\objects.pcx"}, {PIC_LOVE, "gfx\\love.pcx"},
    {PIC_3DA, "gfx\\3da.jpg"},
};

// The textures the 2D parts sample as 256 x 256 tiles.
constexpr SlotFile BLOBTXT1 = {TEX_BLOBTXT1, "textures\\blobtxt1.jpg"};
constexpr SlotFile META1 = {TEX_META1, "textures\\meta1.jpg"};
constexpr SlotFile META2 = {TEX_META2, "textures\\meta2.jpg"};
constexpr SlotFile VYN1 = {TEX_VYN1, "textures\\vyn1.jpg"};
constexpr SlotFile CMAP1 = {TEX_CMAP1, "textures\\cmap1.jpg"};
constexpr SlotFile TILED_TEXTURES[] = {
    BLOBTXT1, META1, META2, VYN1, CMAP1, {TEX_WINDOW3, CITY_TABLE[TEX_WINDOW3 - TEX_CITY_FIRST].file},
};
constexpr int TILE_SIDE = 256;

// Every data file the set-up will read for the show (the soundtrack, which
// the show can do without, is not among them).
std::vector<const char*> demo_data_files(const Show& show);

// Ends the program, listing every data file of demo_data_files that cannot
// be opened for reading, when there is any: a user sees all that is missing
// at once, before the display opens, and the show never stops halfway for
// a file it could have checked.
void check_data_files(const Show& show);
