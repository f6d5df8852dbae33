// Reading the generated scenes back through the program's loaders and
// preparing them the way the show's set-up does.
#include "datagen/scenes/engine_scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/animate.h"
#include "engine/data_path.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "loaders/load_3ds.h"
#include "loaders/picture.h"
#include "raster/texture_size.h"
#include "shell/frame_capture.h"

namespace {
// Indexed by the value of ShowScene, so the order must follow the enum: Hall is 3 and picks
// "3d3\\test.3ds".
const char* const SCENE_FILES[] = {"3d\\catwalk.3ds", "3d\\box.3ds", "3d\\amoebe.3ds", "3d3\\test.3ds",
                                   "3d2\\scene3.3ds", "3d\\dings.3ds", "3d\\cube2.3ds"};

// The dancer's material set and its textures.
const char* const DANCER_SET[9][2] = {
    {"face", "textures\\face.jpg"},         {"black", "textures\\black.jpg"},
    {"hair", "textures\\black.jpg"},        {"skin", "textures\\skin.jpg"},
    {"ArmGlove", "textures\\armglove.jpg"}, {"ChestFront", "textures\\chestfnt.jpg"},
    {"ChestBack", "textures\\chestbck.jpg"}, {"HipFront", "textures\\hipfront.jpg"},
    {"HipBack", "textures\\hipback.jpg"},
};

// The city's materials and their pictures, in the show's binding order.
const char* const CITY_SET[43][2] = {
    {"Material #18", "rust2"}, {"Material #5", "sf2"}, {"Material #2", "long1"}, {"Material #6", "loft31"},
    {"Material #20", "maxel2"}, {"Material #8", "green"}, {"Material #4", "w"}, {"Material #17", "jptxt2"},
    {"Material #16", "card"}, {"Material #15", "dydo"}, {"Material #19", "pioneer"}, {"Material #30", "chick1"},
    {"Material #28", "sea2"}, {"Material #23", "jptxt3"}, {"Material #26", "orange"}, {"Material #31", "yamaha"},
    {"Material #29", "chick2"}, {"Material #27", "mitsui"}, {"Material #25", "mistio"}, {"Material #22", "jptxt5"},
    {"Material #21", "maxell"}, {"Material #13", "sea1"}, {"Material #24", "avex"}, {"Material #3", "rust3"},
    {"Material #7", "pana"}, {"Material #1", "skur"}, {"Material #9", "jptxt4"}, {"Material #10", "jptxt1"},
    {"Material #11", "olympus"}, {"Material #12", "lotte"}, {"Material #14", "lcard"}, {"Material #32", "road2"},
    {"CAR", "car1"}, {"CAR2", "car2"}, {"Material 36", "window2"}, {"window2-building", "window3"},
    {"building1", "window1"}, {"Material 32", "shi"}, {"Material 33", "25015"}, {"Material 30", "mistio"},
    {"Material 31", "com"}, {"Material 34", "neon"}, {"Material 35", "babe"},
};

// Parts whose normals load() flips, for the Catwalk scene only. A name the scene lacks is skipped
// there.
const char* const MIRRORED_PARTS[9] = {"Hand_R", "ArmLower_R", "ArmUpper_R", "Neck", "Chest",
                                       "Fot_R", "LegLower_R", "LegUpper_R", "Hip"};

// Moves every vertex of the object by minus (dx, dy, dz), as the set-up does
// with the right hand.
void move_vertices(MeshObject* object, Vec3 d)
{
    // An object owns a run of the scene's shared vertex array, starting at first_vertex, so only
    // that run is touched.
    for (int i = 0; i < object->vertex_count; ++i) {
        Vertex& v = object->scene->vertices[object->first_vertex + i];
        vec3_sub(&v.position, &d, &v.position);
    }
}
} // namespace

// A missing file is reported by message and by a size_code of 0, which bind() turns into a
// failure.
TextureData load_texture(const char* path)
{
    TextureData t;
    if (!std::filesystem::exists(data_path(path))) {
        std::printf("datagen: %s is missing\n", path);
        return t;
    }
    const LoadedPicture source = load_picture(path);
    const int w = source.width, h = source.height;
    t.width = texture_side(w);
    t.height = texture_side(h);
    // The buffer is sized from the rounded sides, not from the picture's own, because
    // resample_texture writes its result there.
    t.pixels.resize(static_cast<size_t>(t.width) * t.height);
    t.size_code = resample_texture(source.pixels.data(), t.pixels.data(), w, h);
    return t;
}

bool EngineScene::bind(const char* material, const char* file, int32_t mode)
{
    TextureData t = load_texture(file);
    if (!t.size_code)
        return false;
    // The pixels move into textures_ before their address is handed to the material. When
    // textures_ grows, its inner vectors are moved and keep their heap buffers, so pointers bound
    // earlier stay valid. Removing or resizing an entry would leave a material pointing at freed
    // memory.
    textures_.push_back(std::move(t.pixels));
    material_bind_texture(&scene_, material, textures_.back().data(), mode, 0, t.size_code);
    return true;
}

// Works in two stages: geometry first (read, link, move the hand, flip normals), then textures by
// material name. Any failure returns null, and the unique_ptr then frees whatever had been loaded.
std::unique_ptr<EngineScene> EngineScene::load(ShowScene which, bool textured)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<EngineScene> s(new EngineScene());
    const char* path = SCENE_FILES[static_cast<int>(which)];
    if (!std::filesystem::exists(data_path(path))) {
        std::printf("datagen: %s is missing\n", path);
        return nullptr;
    }
    // The short circuit matters: the hierarchy is linked only once the file has loaded.
    if (!load_3ds(&s->scene_, path, 1.0f) || !scene_link_hierarchy(&s->scene_)) {
        std::printf("datagen: %s: out of memory\n", path);
        return nullptr;
    }
    Scene* scene = &s->scene_;
    // Decides who gets DANCER_SET. Hall is included here although its hand is not moved and its
    // normals are not flipped below.
    const bool dancer = which == ShowScene::Catwalk || which == ShowScene::Box || which == ShowScene::Hall;
    if (which == ShowScene::Catwalk || which == ShowScene::Box)
        if (MeshObject* hand = scene_find_object(scene, "Hand_R"))
            move_vertices(hand, {-HAND_R_STARTUP_MOVE.x, -HAND_R_STARTUP_MOVE.y, -HAND_R_STARTUP_MOVE.z});
    if (which == ShowScene::Catwalk)
        for (const char* name : MIRRORED_PARTS)
            if (MeshObject* part = scene_find_object(scene, name))
                object_flip_normals(part);
    // An untextured scene still has its geometry prepared, which is enough for draw_shading and
    // draw_coverage, since they substitute their own material.
    if (!textured)
        return s;
    // Each later bind is guarded by ok, so the first failure stops further loading and leads to
    // the null return at the end.
    bool ok = true;
    if (dancer)
        for (const auto& entry : DANCER_SET)
            ok = ok && s->bind(entry[0], entry[1], 512);
    switch (which) {
    case ShowScene::Catwalk:
        ok = ok && s->bind("ovik_defmat", "textures\\face.jpg", 512) && s->bind("Cat_Side", "textures\\cat_side.jpg", 512) &&
             s->bind("Gold", "textures\\gold.tga", 512) && s->bind("Pole", "textures\\pole.tga", 512) &&
             s->bind("Rope", "textures\\rope.jpg", 512) && s->bind("Cat_Floor", "textures\\cat_flr.jpg", 512) &&
             s->bind("Mik", "textures\\mik.jpg", 512);
        break;
    case ShowScene::Box:
    case ShowScene::Mirror:
        ok = ok && s->bind("ovik_defmat", "textures\\cubetxt3.jpg", 768);
        if (which == ShowScene::Mirror) {
            // The material has to be added first, because the bind and the colour call below both
            // refer to it by name.
            scene_add_material(scene, "mymat");
            ok = ok && s->bind("mymat", "3d3\\danceflr.jpg", 864);
            material_set_colour(scene, "mymat", 1, 1, 1, 0.7f);
        }
        break;
    case ShowScene::Hall:
        ok = ok && s->bind("ovik_defmat", "textures\\cmap1.jpg", 768) && s->bind("gradient", "3d3\\gradient.jpg", 768) &&
             s->bind("floor", "3d3\\floor.jpg", 768) && s->bind("step", "3d3\\step.jpg", 768) &&
             s->bind("dancefloor", "3d3\\danceflr.jpg", 768) && s->bind("stone", "3d3\\stone.jpg", 768);
        scene_add_material(scene, "mymat");
        // The same picture was bound to "dancefloor" above with another mode. Each bind loads its
        // own copy, so the two materials do not share pixels.
        ok = ok && s->bind("mymat", "3d3\\danceflr.jpg", 864);
        material_set_colour(scene, "mymat", 1, 1, 1, 0.7f);
        break;
    case ShowScene::City:
        ok = ok && s->bind("ovik_defmat", "3d2\\maps\\rust2.jpg", 770);
        for (const auto& entry : CITY_SET) {
            // An entry such as "rust2" becomes "3d2\\maps\\rust2.jpg". A picture listed twice,
            // like "mistio", is loaded twice.
            std::string file = std::string("3d2\\maps\\") + entry[1] + ".jpg";
            ok = ok && s->bind(entry[0], file.c_str(), 770);
        }
        break;
    case ShowScene::Dings:
        ok = ok && s->bind("ovik_defmat", "textures\\cmap1.jpg", 514);
        break;
    case ShowScene::Cube:
        ok = ok && s->bind("ovik_defmat", "textures\\cubetxt3.jpg", 1792) &&
             s->bind("MATERIAL #1", "textures\\cubetxt3.jpg", 768);
        break;
    }
    if (!ok)
        return nullptr;
    return s;
}

EngineScene::~EngineScene() { scene_free(&scene_); }

void EngineScene::pose(const Pose& pose)
{
    // What the motion playback writes: the twelve elements of each part's
    // object-to-world matrix.
    for (int part = 0; part < PART_COUNT; ++part) {
        // Parts are matched by name, and one that this scene lacks is skipped, so posing a scene
        // without the dancer changes nothing.
        MeshObject* object = scene_find_object(&scene_, PART_NAMES[part]);
        if (!object)
            continue;
        Matrix4 m = part_matrix(pose, part);
        // Indices 3, 7, 11 and 15 are left out, so those elements keep the values they already
        // had.
        for (int n : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14})
            object->world_matrix[n] = m[n];
    }
}

bool EngineScene::is_dancer(const MeshObject* object) const
{
    // The comparison is exact and case-sensitive, against the same PART_NAMES that pose() uses.
    for (int part = 0; part < PART_COUNT; ++part)
        if (std::strcmp(object->name, PART_NAMES[part]) == 0)
            return true;
    return false;
}

EngineFrame::EngineFrame(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height), depth_(pixels_.size())
{
    view_create(&view_, 3000, width, height);
    // The view keeps raw pointers into the two vectors, so neither may be resized during the
    // frame's life. The last argument is the row length in bytes, four per pixel: 1280 for a width
    // of 320.
    view_set_target(&view_, pixels_.data(), depth_.data(), width * 4);
}

// Only the face list needs freeing by hand; the pixel and depth buffers belong to their vectors.
EngineFrame::~EngineFrame() { std::free(view_.face_list); }

// Leaves the depth values alone; a fresh depth-tested picture also needs clear_depth().
void EngineFrame::clear(uint32_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void EngineFrame::clear_depth() { std::fill(depth_.begin(), depth_.end(), 0); }

// Changes only the camera matrix and field of view, so call it before the pass that should use
// them.
void EngineFrame::look(Vec3 eye, Vec3 target, float fov)
{
    mat_look_at(&eye, &target, 0, &view_.camera_matrix);
    view_set_fov(&view_, fov);
}

bool EngineFrame::save_png(const std::string& path) const
{
    std::string error;
    return write_frame_png(path, pixels_.data(), width_, height_, &error);
}
