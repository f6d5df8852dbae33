// The demo set-up's steps, in order: views, scenes, textures bound by
// material name, pictures, the silhouette warm-up, the blenders, the 2D
// effects' tables and the final check that every asset exists.
#include "parts/demo_setup.h"

#include <string_view>

#include "engine/animate.h"
#include "engine/diagnostics.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/distortion.h"
#include "fx2d/flares.h"
#include "fx2d/frame_utils.h"
#include "fx2d/lag_rotation.h"
#include "fx2d/motion.h"
#include "fx2d/particle_burst.h"
#include "loaders/load_3ds.h"
#include "loaders/visibility.h"
#include "parts/demo_assets.h"
#include "parts/silhouettes.h"
#include "raster/mode_word.h"
#include "shell/find_option.h"
#include "timeline/blenders.h"

namespace {

// What every table entry holds until its load replaces it.
Picture picture_marker;
TextureImage texture_marker;

struct Binding {
    const char* material;
    const char* file;
};

// The dancer's materials and the texture slot each shows; "hair" shares the
// black texture.
struct DancerMaterial {
    const char* material;
    int slot;
};
constexpr DancerMaterial DANCER_SET[] = {
    {"face", TEX_FACE},         {"black", TEX_BLACK},         {"hair", TEX_BLACK},
    {"skin", TEX_SKIN},         {"ArmGlove", TEX_ARMGLOVE},   {"ChestFront", TEX_CHESTFNT},
    {"ChestBack", TEX_CHESTBCK}, {"HipFront", TEX_HIPFRONT},  {"HipBack", TEX_HIPBACK},
};
// A file loaded into a table slot.
struct SlotFile {
    int slot;
    const char* file;
};

// The dancer's textures other than the face, in loading order.
constexpr SlotFile DANCER_FILES[] = {
    {TEX_BLACK, "textures\\black.jpg"},       {TEX_SKIN, "textures\\skin.jpg"},
    {TEX_ARMGLOVE, "textures\\armglove.jpg"}, {TEX_CHESTFNT, "textures\\chestfnt.jpg"},
    {TEX_CHESTBCK, "textures\\chestbck.jpg"}, {TEX_HIPFRONT, "textures\\hipfront.jpg"},
    {TEX_HIPBACK, "textures\\hipback.jpg"},
};

// The catwalk parts whose normals face the wrong way in the file.
constexpr const char* FLIPPED_PARTS[] = {"Hand_R", "ArmLower_R", "ArmUpper_R",
                                         "Neck",   "Chest",      "Fot_R",
                                         "LegLower_R", "LegUpper_R", "Hip"};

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

// A texture loaded into its slot and bound to one material.
struct BoundTexture {
    const char* material;
    const char* file;
    int slot;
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

static_assert(PIC_SLOTS_USED <= PICTURE_TABLE_SIZE);
static_assert(std::string_view(CITY_TABLE[TEX_WINDOW3 - TEX_CITY_FIRST].file) ==
              "3d2\\maps\\window3.jpg");
static_assert(TEX_SLOTS_USED <= TEXTURE_TABLE_SIZE);

TextureImage* load_texture(int slot, const char* path)
{
    return texture_table[slot] = texture_from_file(path);
}

// A texture that could not be made is bound nowhere.
void bind(Scene* scene, const char* material, const TextureImage* texture, int32_t mode)
{
    if (texture)
        material_bind_texture(scene, material, texture->pixels, mode, 0, texture->size_code);
}

void colour(Scene* scene, const char* material, float opacity)
{
    material_set_colour(scene, material, 1.0f, 1.0f, 1.0f, opacity);
}

void bind_dancer_set(Scene* scene, bool with_colour)
{
    for (const DancerMaterial& d : DANCER_SET) {
        bind(scene, d.material, texture_table[d.slot], 512);
        if (with_colour)
            colour(scene, d.material, 0.0f);
    }
}

bool load_scene(Scene* scene, const char* path)
{
    if (!load_3ds(scene, path, 1.0f))
        return false;
    scene_link_hierarchy(scene);
    return true;
}

void move_right_hand(Scene* scene)
{
    if (MeshObject* hand = scene_find_object(scene, "Hand_R"))
        move_object_vertices(hand, 0.0f, 3.0f, -10.0f);
}

// The dancer's first 200 frames from the catwalk's first camera, every face
// flat black on white, kept as silhouettes.
void silhouette_warm_up()
{
    const Camera* camera = scene_camera(&catwalk, 0);
    view_set_cull(&main_view, CULL_BACK);
    view_set_target(&main_view, scratch_frame[0], depth_frame, 1280);
    for (int j = 0; j < 200; ++j) {
        fill_buffer32(scratch_frame[0], 0xFFFFFFFF, FRAME_PIXELS * 4);
        if (camera) {
            scene_animate(&catwalk, static_cast<float>(j));
            view_from_camera(&main_view, camera);
            scene_copy_node_matrices(&catwalk);
            motion_apply(&catwalk, static_cast<float>(j));
            scene_transform(&catwalk, &main_view);
            view_draw(&main_view);
            view_clear(&main_view);
        }
        record_silhouette(scratch_frame[0]);
    }
}

bool every_asset_made()
{
    for (const Picture* p : picture_table)
        if (!p)
            return false;
    for (const TextureImage* t : texture_table)
        if (!t)
            return false;
    return scroller_text && scroller_background;
}

} // namespace

bool demo_init(const char* command_line)
{
    // 1. Every entry marked as made.
    for (Picture*& p : picture_table)
        p = &picture_marker;
    for (TextureImage*& t : texture_table)
        t = &texture_marker;

    // 2. The two views.
    if (!view_create(&main_view, 3000, 320, 240) || !view_create(&light_view, 3000, 256, 256))
        return false;
    view_set_fov(&main_view, 60.0f);
    view_set_ambient(&main_view, 0.25f, 0.25f, 0.25f);
    view_set_fog(&main_view, 0);

    // 3. The catwalk and the first motion.
    if (!load_scene(&catwalk, "3d\\catwalk.3ds"))
        return false;
    motion_load_required("3d\\motion01.vyn");
    move_right_hand(&catwalk);

    // 4. Until the warm-up is over every face falls back to a flat black fill.
    bind(&catwalk, DEFAULT_MATERIAL_NAME, load_texture(TEX_FACE, "textures\\face.jpg"), MODE_FLAT);

    // 5. The silhouettes.
    silhouette_warm_up();

    // 6. The catwalk's dancer textured, its mirrored parts' normals turned.
    bind(&catwalk, DEFAULT_MATERIAL_NAME, texture_table[TEX_FACE], 512);
    colour(&catwalk, DEFAULT_MATERIAL_NAME, 0.0f);
    for (const SlotFile& f : DANCER_FILES)
        load_texture(f.slot, f.file);
    bind_dancer_set(&catwalk, true);
    for (const char* name : FLIPPED_PARTS)
        if (MeshObject* part = scene_find_object(&catwalk, name))
            object_flip_normals(part);

    // 7. The spot light's picture.
    if (const TextureImage* phong = load_texture(TEX_PHONG, "textures\\phong.jpg")) {
        if (phong->width != LIGHT_BUFFER_SIDE || phong->height != LIGHT_BUFFER_SIDE)
            fatal_error("textures\\phong.jpg must be 256 x 256 for the spot light\n");
        light_view.projector_image = phong->pixels;
    }

    // 8. The cube room.
    if (!load_scene(&cube_room, "3d\\cube2.3ds"))
        return false;
    const TextureImage* cubetxt3 = load_texture(TEX_CUBETXT3, "textures\\cubetxt3.jpg");
    bind(&cube_room, DEFAULT_MATERIAL_NAME, cubetxt3, 1792);
    colour(&cube_room, DEFAULT_MATERIAL_NAME, 0.0f);
    bind(&cube_room, "MATERIAL #1", cubetxt3, 768);
    colour(&cube_room, "MATERIAL #1", 0.0f);

    // 9. The metaballs' textures and their empty scene.
    load_texture(TEX_BLOBTXT1, "textures\\blobtxt1.jpg");
    const TextureImage* meta[4] = {
        load_texture(TEX_META1, "textures\\meta1.jpg"),
        load_texture(TEX_META2, "textures\\meta2.jpg"),
        load_texture(TEX_META3, "textures\\meta3.jpg"),
        load_texture(TEX_META4, "textures\\meta4.jpg"),
    };
    if (!scene_create(&metaballs, 3000, 3000, 1, 3, 2, 1))
        return false;
    static const char* const META_MATERIALS[8] = {"mat0g", "mat0a", "mat1g", "mat1a",
                                                  "mat2g", "mat2a", "mat3g", "mat3a"};
    for (const char* name : META_MATERIALS)
        scene_add_material(&metaballs, name);
    bind(&metaballs, DEFAULT_MATERIAL_NAME, meta[0], 512);
    for (int i = 0; i < 4; ++i) {
        bind(&metaballs, META_MATERIALS[2 * i], meta[i], 516);
        bind(&metaballs, META_MATERIALS[2 * i + 1], meta[i], 544);
    }
    load_texture(TEX_VYN1, "textures\\vyn1.jpg");

    // 10. The first pictures.
    for (const SlotFile& f : FIRST_PICTURES)
        picture_table[f.slot] = picture_from_file(f.file);

    // 11. The city, its visibility lists and textures.
    if (!load_scene(&city, "3d2\\scene3.3ds"))
        return false;
    static const char* const LISTS[3] = {"gfx\\meg0.iff", "gfx\\meg1.iff", "gfx\\meg4.iff"};
    for (int i = 0; i < 3; ++i)
        if (!load_visibility_list(&visibility_lists[i], LISTS[i]))
            return false;
    for (int i = 0; i < CITY_TEXTURE_COUNT; ++i) {
        const TextureImage* t = load_texture(TEX_CITY_FIRST + i, CITY_TABLE[i].file);
        if (i == 0)
            bind(&city, DEFAULT_MATERIAL_NAME, t, 770);
        bind(&city, CITY_TABLE[i].material, t, 770);
    }

    // 12. The twisting object.
    const TextureImage* cmap1 = load_texture(TEX_CMAP1, "textures\\cmap1.jpg");
    if (!load_scene(&dings, "3d\\dings.3ds"))
        return false;
    if (dings.object_count < 1 || !lag_init(&dings.objects[0]))
        return false;
    bind(&dings, DEFAULT_MATERIAL_NAME, cmap1, 514);

    // 13. The dance hall and the floor's mirror material.
    if (!load_scene(&dance_hall, "3d3\\test.3ds"))
        return false;
    bind(&dance_hall, DEFAULT_MATERIAL_NAME, cmap1, 768);
    bind_dancer_set(&dance_hall, false);
    for (const BoundTexture& b : HALL_TEXTURES)
        bind(&dance_hall, b.material, load_texture(b.slot, b.file), 768);
    scene_add_material(&dance_hall, "mymat");
    bind(&dance_hall, "mymat", texture_table[TEX_DANCEFLR], 864);
    colour(&dance_hall, "mymat", 0.7f);

    // 14. The flower sprite.
    load_texture(TEX_FLOWER1, "textures\\flower1.pcx");

    // 15. The catwalk's props.
    for (const BoundTexture& b : CATWALK_PROPS)
        bind(&catwalk, b.material, load_texture(b.slot, b.file), 512);

    // 16. The remaining pictures.
    for (const SlotFile& f : LATER_PICTURES)
        picture_table[f.slot] = picture_from_file(f.file);

    // 17. The box dancer and the mirror.
    if (!load_scene(&box_dancer, "3d\\box.3ds") || !load_scene(&mirror_room, "3d\\amoebe.3ds"))
        return false;
    bind(&mirror_room, DEFAULT_MATERIAL_NAME, cubetxt3, 768);
    scene_add_material(&mirror_room, "mymat");
    bind(&mirror_room, "mymat", texture_table[TEX_DANCEFLR], 864);
    colour(&mirror_room, "mymat", 0.7f);
    move_right_hand(&box_dancer);
    bind(&box_dancer, DEFAULT_MATERIAL_NAME, cubetxt3, 768);
    bind_dancer_set(&box_dancer, false);

    // 18. The end scroller.
    scroller_text = picture_from_file("gfx\\scroll1.jpg");
    scroller_background = picture_from_file("gfx\\scroll2.jpg");

    // 19. The frame blenders.
    select_blenders(320, 240, find_option(command_line, "/nommx") != 0);

    // 20. The 2D effects' pictures and tables.
    if (!load_flares())
        return false;
    particle_burst_setup();
    build_distortion_tables();

    // 21. The warp's row offsets.
    for (int row = 0; row < 240; ++row)
        warp_row_table.rows[row] = row * 320;
    warp_row_table.height = 240;

    // 22. Nothing missing.
    return every_asset_made();
}

void demo_shutdown()
{
}
