// The demo set-up's steps, in order: views, scenes, textures bound by
// material name, pictures, the silhouette warm-up, the blenders, the 2D
// effects' tables and the final check that every asset exists.
#include "parts/demo_setup.h"

#include <string_view>
#include <utility>

#include "engine/animate.h"
#include "engine/diagnostics.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "engine/lag_rotation.h"
#include "engine/motion.h"
#include "engine/projected_light.h"
#include "loaders/load_3ds.h"
#include "loaders/morph.h"
#include "loaders/visibility.h"
#include "parts/demo_assets.h"
#include "parts/demo_files.h"
#include "parts/metaball_cube.h"
#include "parts/show.h"
#include "parts/silhouettes.h"
#include "raster/mode_word.h"
#include "timeline/blenders.h"

namespace {

// What every table entry holds until its load replaces it.
Picture picture_marker;
TextureImage texture_marker;

// Frames of the dancer recorded as silhouettes before the show.
constexpr int WARM_UP_FRAMES = 200;
// Faces each view can list, and the room of the metaballs' scene.
constexpr int VIEW_FACES = 3000;
constexpr int METABALL_VERTICES = 3000;
constexpr int METABALL_FACES = 3000;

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
// The catwalk parts whose normals face the wrong way in the file.
constexpr const char* FLIPPED_PARTS[] = {"Hand_R", "ArmLower_R", "ArmUpper_R",
                                         "Neck",   "Chest",      "Fot_R",
                                         "LegLower_R", "LegUpper_R", "Hip"};

// The pictures the 2D parts lay over or blend with the whole frame.
constexpr int FULL_FRAME_PICTURES[] = {PIC_KDOUBLE, PIC_KBLUE, PIC_KTOPB,  PIC_TITLE1, PIC_TITLE2,
                                       PIC_TITLE3,  PIC_TITLE4, PIC_KSHY1, PIC_KSHY2,  PIC_KFACEB,
                                       PIC_KFACEF,  PIC_3DA};

static_assert(PIC_SLOTS_USED <= PICTURE_TABLE_SIZE);
static_assert(std::string_view(CITY_TABLE[TEX_WINDOW3 - TEX_CITY_FIRST].file) ==
              "3d2\\maps\\window3.jpg");
static_assert(TEX_SLOTS_USED <= TEXTURE_TABLE_SIZE);

TextureImage* load_texture(Show& show, int slot, const char* path)
{
    return show.texture_table[slot] = texture_from_file(path);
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

void bind_dancer_set(Show& show, Scene* scene, bool with_colour)
{
    for (const DancerMaterial& d : DANCER_SET) {
        bind(scene, d.material, show.texture_table[d.slot], MODE_WORD_AFFINE);
        if (with_colour)
            colour(scene, d.material, 0.0f);
    }
}

// Every motion file the dancers switch to, read now so that none is read
// during the show. A file that cannot be opened ends the start-up here.
void read_motions(Show& show)
{
    for (int i = 0; i < MOTION_FILE_COUNT; ++i)
        if (!motion_read(&show.motion_clips[i], MOTION_FILES[i]))
            fatal_error("motion file %s is not a motion file\n", MOTION_FILES[i]);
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
void silhouette_warm_up(Show& show)
{
    const Camera* camera = scene_camera(&show.catwalk, 0);
    uint32_t* frame = show.scratch_frame[0];
    view_set_cull(&show.main_view, CULL_BACK);
    view_set_target(&show.main_view, frame, show.depth_frame, FRAME_ROW_BYTES);
    for (int j = 0; j < WARM_UP_FRAMES; ++j) {
        fill_buffer32(show.forms, frame, 0xFFFFFFFF, sizeof show.scratch_frame[0]);
        if (camera) {
            scene_animate(&show.catwalk, static_cast<float>(j));
            view_from_camera(&show.main_view, camera);
            scene_copy_node_matrices(&show.catwalk);
            motion_apply(&show.memory.motion, &show.catwalk, static_cast<float>(j));
            scene_transform(&show.catwalk, &show.main_view);
            view_draw(&show.main_view, show.raster);
            view_clear(&show.main_view);
        }
        record_silhouette(show.silhouettes, frame);
    }
}

const char* picture_file(int slot)
{
    for (const SlotFile& f : FIRST_PICTURES)
        if (f.slot == slot)
            return f.file;
    for (const SlotFile& f : LATER_PICTURES)
        if (f.slot == slot)
            return f.file;
    return "?";
}

// The 2D parts read whole frames of these pictures and whole tiles of these
// textures: a file of another size is refused here rather than read past
// its end later. The captions and the logo may be of any size (they are
// clipped to the frame); the scroller pictures of any height.
void require_2d_sizes(const Show& show)
{
    for (int slot : FULL_FRAME_PICTURES) {
        const Picture* p = show.picture_table[slot];
        if (p && p->pixels && (p->width != FRAME_WIDTH || p->height != FRAME_HEIGHT))
            fatal_error("%s is %d x %d pixels; the show needs it %d x %d\n", picture_file(slot), p->width,
                        p->height, FRAME_WIDTH, FRAME_HEIGHT);
    }
    for (const SlotFile& f : TILED_TEXTURES) {
        const TextureImage* t = show.texture_table[f.slot];
        if (t && t->pixels && (t->width != TILE_SIDE || t->height != TILE_SIDE))
            fatal_error("%s must be %d x %d for the 2D effects\n", f.file, TILE_SIDE, TILE_SIDE);
    }
    const std::pair<const Picture*, const char*> scrollers[] = {{show.scroller_text, SCROLLER_TEXT},
                                                                {show.scroller_background, SCROLLER_BACKGROUND}};
    for (const auto& [p, file] : scrollers)
        if (p && p->width != FRAME_WIDTH)
            fatal_error("%s is %d pixels wide; the end scroller needs pictures %d pixels wide\n", file, p->width,
                        FRAME_WIDTH);
}

bool every_asset_made(const Show& show)
{
    for (const Picture* p : show.picture_table)
        if (!p)
            return false;
    for (const TextureImage* t : show.texture_table)
        if (!t)
            return false;
    return show.scroller_text && show.scroller_background;
}

} // namespace

bool demo_init(Show& show, const DemoOptions& options)
{
    // Every file there before any is read.
    check_data_files(show);

    // The forms of the pixel kernels: chosen once, here, before anything is
    // drawn, and handed to every kernel by the routines; the rasterizer
    // keeps its own copy.
    show.workers = std::make_unique<WorkerPool>(options.threads);
    show.forms = KernelForms{options.instruction_set, show.workers.get()};
    rasterizer_use_forms(show.raster, show.forms);

    // 1. Every entry marked as made.
    for (Picture*& p : show.picture_table)
        p = &picture_marker;
    for (TextureImage*& t : show.texture_table)
        t = &texture_marker;

    // 2. The two views.
    if (!view_create(&show.main_view, VIEW_FACES, FRAME_WIDTH, FRAME_HEIGHT) ||
        !view_create(&show.light_view, VIEW_FACES, LIGHT_BUFFER_SIDE, LIGHT_BUFFER_SIDE))
        return false;
    view_set_fov(&show.main_view, 60.0f);
    view_set_ambient(&show.main_view, 0.25f, 0.25f, 0.25f);
    view_set_fog(&show.main_view, 0);

    // 3. The catwalk and the first motion.
    if (!load_scene(&show.catwalk, CATWALK_SCENE))
        return false;
    read_motions(show);
    motion_load(show, MOTION_FILES[0]);
    move_right_hand(&show.catwalk);

    // 4. Until the warm-up is over every face falls back to a flat black fill.
    bind(&show.catwalk, DEFAULT_MATERIAL_NAME, load_texture(show, FACE_TEXTURE.slot, FACE_TEXTURE.file),
         MODE_FLAT);

    // 5. The silhouettes.
    silhouette_warm_up(show);

    // 6. The catwalk's dancer textured, its mirrored parts' normals turned.
    bind(&show.catwalk, DEFAULT_MATERIAL_NAME, show.texture_table[TEX_FACE], MODE_WORD_AFFINE);
    colour(&show.catwalk, DEFAULT_MATERIAL_NAME, 0.0f);
    for (const SlotFile& f : DANCER_FILES)
        load_texture(show, f.slot, f.file);
    bind_dancer_set(show, &show.catwalk, true);
    for (const char* name : FLIPPED_PARTS)
        if (MeshObject* part = scene_find_object(&show.catwalk, name))
            object_flip_normals(part);

    // 7. The spot light's picture.
    if (const TextureImage* phong = load_texture(show, PHONG_TEXTURE.slot, PHONG_TEXTURE.file)) {
        if (phong->width != LIGHT_BUFFER_SIDE || phong->height != LIGHT_BUFFER_SIDE)
            fatal_error("%s must be 256 x 256 for the spot light\n", PHONG_TEXTURE.file);
        show.light_view.projector_image = phong->pixels;
    }

    // 8. The cube room.
    if (!load_scene(&show.cube_room, CUBE_SCENE))
        return false;
    const TextureImage* cubetxt3 = load_texture(show, CUBE_TEXTURE.slot, CUBE_TEXTURE.file);
    bind(&show.cube_room, DEFAULT_MATERIAL_NAME, cubetxt3, MODE_WORD_PERSPECTIVE_NO_DEPTH);
    colour(&show.cube_room, DEFAULT_MATERIAL_NAME, 0.0f);
    bind(&show.cube_room, "MATERIAL #1", cubetxt3, MODE_WORD_PERSPECTIVE);
    colour(&show.cube_room, "MATERIAL #1", 0.0f);

    // 9. The metaballs' textures and their empty scene.
    load_texture(show, BLOBTXT1.slot, BLOBTXT1.file);
    const TextureImage* meta[4] = {
        load_texture(show, META1.slot, META1.file),
        load_texture(show, META2.slot, META2.file),
        load_texture(show, META3.slot, META3.file),
        load_texture(show, META4.slot, META4.file),
    };
    if (!scene_create(&show.metaballs, METABALL_VERTICES, METABALL_FACES, 1, 3, 2, 1))
        return false;
    for (const auto& names : CUBE_BALL_MATERIALS)
        for (const char* name : names)
            scene_add_material(&show.metaballs, name);
    bind(&show.metaballs, DEFAULT_MATERIAL_NAME, meta[0], MODE_WORD_AFFINE);
    for (int i = 0; i < CUBE_BALLS; ++i) {
        bind(&show.metaballs, CUBE_BALL_MATERIALS[i][0], meta[i], MODE_WORD_SHADED);
        bind(&show.metaballs, CUBE_BALL_MATERIALS[i][1], meta[i], MODE_WORD_ADDED_SHADE);
    }
    load_texture(show, VYN1.slot, VYN1.file);

    // 10. The first pictures.
    for (const SlotFile& f : FIRST_PICTURES)
        show.picture_table[f.slot] = picture_from_file(f.file);

    // 11. The city, its visibility lists and textures.
    if (!load_scene(&show.city, CITY_SCENE))
        return false;
    for (int i = 0; i < CITY_CAMERA_LISTS; ++i)
        if (!load_visibility_list(&show.visibility_lists[i], VISIBILITY_FILES[i]))
            return false;
    for (int i = 0; i < CITY_TEXTURE_COUNT; ++i) {
        const TextureImage* t = load_texture(show, TEX_CITY_FIRST + i, CITY_TABLE[i].file);
        if (i == 0)
            bind(&show.city, DEFAULT_MATERIAL_NAME, t, MODE_WORD_LIT_PERSPECTIVE);
        bind(&show.city, CITY_TABLE[i].material, t, MODE_WORD_LIT_PERSPECTIVE);
    }

    // 12. The twisting object.
    const TextureImage* cmap1 = load_texture(show, CMAP1.slot, CMAP1.file);
    if (!load_scene(&show.dings, DINGS_SCENE))
        return false;
    if (show.dings.object_count < 1 ||
        !lag_init(show.effects.lag, &show.dings.objects[0], options.lite))
        return false;
    bind(&show.dings, DEFAULT_MATERIAL_NAME, cmap1, MODE_WORD_LIT_AFFINE);

    // 13. The dance hall and the floor's mirror material.
    if (!load_scene(&show.dance_hall, HALL_SCENE))
        return false;
    bind(&show.dance_hall, DEFAULT_MATERIAL_NAME, cmap1, MODE_WORD_PERSPECTIVE);
    bind_dancer_set(show, &show.dance_hall, false);
    for (const BoundTexture& b : HALL_TEXTURES)
        bind(&show.dance_hall, b.material, load_texture(show, b.slot, b.file), MODE_WORD_PERSPECTIVE);
    scene_add_material(&show.dance_hall, "mymat");
    bind(&show.dance_hall, "mymat", show.texture_table[TEX_DANCEFLR], MODE_WORD_GLASS);
    colour(&show.dance_hall, "mymat", 0.7f);

    // 14. The flower sprite.
    load_texture(show, FLOWER_TEXTURE.slot, FLOWER_TEXTURE.file);

    // 15. The catwalk's props.
    for (const BoundTexture& b : CATWALK_PROPS)
        bind(&show.catwalk, b.material, load_texture(show, b.slot, b.file), MODE_WORD_AFFINE);

    // 16. The remaining pictures.
    for (const SlotFile& f : LATER_PICTURES)
        show.picture_table[f.slot] = picture_from_file(f.file);

    // 17. The box dancer and the mirror.
    if (!load_scene(&show.box_dancer, BOX_SCENE) ||
        !load_scene(&show.mirror_room, MIRROR_SCENE))
        return false;
    bind(&show.mirror_room, DEFAULT_MATERIAL_NAME, cubetxt3, MODE_WORD_PERSPECTIVE);
    scene_add_material(&show.mirror_room, "mymat");
    bind(&show.mirror_room, "mymat", show.texture_table[TEX_DANCEFLR], MODE_WORD_GLASS);
    colour(&show.mirror_room, "mymat", 0.7f);
    move_right_hand(&show.box_dancer);
    bind(&show.box_dancer, DEFAULT_MATERIAL_NAME, cubetxt3, MODE_WORD_PERSPECTIVE);
    bind_dancer_set(show, &show.box_dancer, false);

    // 18. The end scroller.
    show.scroller_text = picture_from_file(SCROLLER_TEXT);
    show.scroller_background = picture_from_file(SCROLLER_BACKGROUND);
    require_2d_sizes(show);


    // 19. The 2D effects' pictures and tables.
    if (!load_flares(show.effects.flares))
        return false;
    particle_burst_setup(show.effects.burst);
    build_distortion_tables(show.effects.distortion);

    // The picture morph's grids, read now so that no file is read during the
    // show.
    if (!morph_load(&show.morph_grids, MORPH_FILE))
        fatal_error("MORPH file %s is not a morph grid file\n", MORPH_FILE);

    // 20. The warp's row offsets.
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        show.warp_row_table.rows[row] = row * FRAME_WIDTH;
    show.warp_row_table.height = FRAME_HEIGHT;

    // 21. Nothing missing.
    if (!every_asset_made(show))
        return false;
    show_keep_setup_state(show);
    return true;
}
