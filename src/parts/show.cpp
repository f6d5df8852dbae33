// The show object's life: what it frees, the copies of its changing state
// (the one taken after set-up and put back by a reset, and those a seek
// keeps), and the dancers' motion files.
#include "parts/show.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/names.h"

namespace {

// A kept array. Copies kept one after another share the arrays that did not
// change between them: a seek keeps several, and fresh memory is what they
// cost most.
template <typename T>
using KeptArray = std::shared_ptr<std::vector<T>>;

// Keeps the `count` items at `array` in `kept`. When `like` (a copy kept
// before) holds the same bytes, they are shared with it; otherwise `kept`'s
// own memory is used again if nothing else holds it.
template <typename T>
void keep_array(const T* array, int count, KeptArray<T>& kept, const KeptArray<T>* like)
{
    const size_t n = array && count > 0 ? static_cast<size_t>(count) : 0;
    if (like && *like && (*like)->size() == n &&
        (n == 0 || std::memcmp(static_cast<const void*>((*like)->data()), array, n * sizeof(T)) == 0)) {
        kept = *like;
        return;
    }
    if (!kept || kept.use_count() > 1)
        kept = std::make_shared<std::vector<T>>();
    kept->assign(array, array + n);
}

template <typename T>
void put_back(T* array, const KeptArray<T>& saved)
{
    if (saved && !saved->empty())
        std::memcpy(static_cast<void*>(array), saved->data(), saved->size() * sizeof(T));
}

// The arrays of a scene that animation, posing, mirroring and the mesher
// change, and the record itself (counts, the root node, the materials).
// The arrays are never reallocated, so every pointer between them stays
// good when they are copied back.
struct SceneState {
    Scene record{};
    KeptArray<Vertex> vertices;
    KeptArray<Face> faces;
    KeptArray<MeshObject> objects;
    KeptArray<Light> lights;
    KeptArray<Camera> cameras;
    KeptArray<Dummy> dummies;
};

void keep_scene(const Scene& scene, SceneState& s, const SceneState* like)
{
    s.record = scene;
    keep_array(scene.vertices, scene.vertex_capacity, s.vertices, like ? &like->vertices : nullptr);
    keep_array(scene.faces, scene.face_capacity, s.faces, like ? &like->faces : nullptr);
    keep_array(scene.objects, scene.object_capacity, s.objects, like ? &like->objects : nullptr);
    keep_array(scene.lights, scene.light_capacity, s.lights, like ? &like->lights : nullptr);
    keep_array(scene.cameras, scene.camera_capacity, s.cameras, like ? &like->cameras : nullptr);
    keep_array(scene.dummies, scene.dummy_capacity, s.dummies, like ? &like->dummies : nullptr);
}

void restore_scene(Scene& scene, const SceneState& s)
{
    scene = s.record;
    put_back(scene.vertices, s.vertices);
    put_back(scene.faces, s.faces);
    put_back(scene.objects, s.objects);
    put_back(scene.lights, s.lights);
    put_back(scene.cameras, s.cameras);
    put_back(scene.dummies, s.dummies);
}

void free_picture(Picture* picture)
{
    if (!picture)
        return;
    std::free(picture->pixels);
    std::free(picture);
}

void free_texture(TextureImage* texture)
{
    if (!texture)
        return;
    std::free(texture->pixels);
    std::free(texture);
}

} // namespace

// Everything a routine changes that outlives a frame, as it was after set-up.
struct ShowSnapshot {
    RoutineMemory memory;
    SceneState scenes[SHOW_SCENE_COUNT];
    View main_view;
    View light_view;
    Rasterizer raster;
    KeptArray<uint32_t> scratch_frames[SCRATCH_FRAME_COUNT];
    KeptArray<int32_t> depth_frame;
    // What the 2D effects carry from one call to a later one: the grid a
    // routine builds and another maps through, the texture offset one
    // distortion sets and the other reads, the lag's slots.
    MappingGrid grid;
    int32_t distortion_offset;
    KeptArray<LagSlot> lag_slots;
    bool lag_lite_started;
    Vec3 lag_lite_total;
};

Show::Show()
{
    memory.mirror = MIRROR_MEMORY_AT_START;
}

Show::~Show()
{
    // The set-up shares some records between table entries (the marker of an
    // entry no load replaced); each is freed once.
    std::vector<const void*> freed;
    const auto once = [&freed](const void* p) {
        for (const void* q : freed)
            if (q == p)
                return false;
        freed.push_back(p);
        return true;
    };
    for (Picture* p : picture_table)
        if (p && p->pixels && once(p))
            free_picture(p);
    for (TextureImage* t : texture_table)
        if (t && t->pixels && once(t))
            free_texture(t);
    free_picture(scroller_text);
    free_picture(scroller_background);
    for (Scene* scene : show_scenes(*this))
        scene_free(scene);
    for (VisibilityList& list : visibility_lists)
        for (VisibilityRecord& record : list.records)
            std::free(record.indices);
    std::free(main_view.face_list);
    std::free(light_view.face_list);
}

std::array<Scene*, SHOW_SCENE_COUNT> show_scenes(Show& show)
{
    return {&show.catwalk,    &show.cube_room,  &show.city,        &show.dings,
            &show.dance_hall, &show.box_dancer, &show.mirror_room, &show.metaballs};
}

namespace {

void keep_state(Show& show, ShowSnapshot& snapshot, const ShowSnapshot* like)
{
    snapshot.memory = show.memory;
    const auto scenes = show_scenes(show);
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i)
        keep_scene(*scenes[i], snapshot.scenes[i], like ? &like->scenes[i] : nullptr);
    snapshot.main_view = show.main_view;
    snapshot.light_view = show.light_view;
    snapshot.raster = show.raster;
    for (int i = 0; i < SCRATCH_FRAME_COUNT; ++i)
        keep_array(show.scratch_frame[i], FRAME_PIXELS, snapshot.scratch_frames[i], like ? &like->scratch_frames[i] : nullptr);
    keep_array(show.depth_frame, FRAME_PIXELS, snapshot.depth_frame, like ? &like->depth_frame : nullptr);
    const EffectState& effects = show.effects;
    snapshot.grid = effects.grid;
    snapshot.distortion_offset = effects.distortion.texture_offset;
    keep_array(effects.lag.slots.get(), effects.lag.slot_count, snapshot.lag_slots, like ? &like->lag_slots : nullptr);
    snapshot.lag_lite_started = effects.lag.lite_started;
    snapshot.lag_lite_total = effects.lag.lite_total;
}

} // namespace

std::shared_ptr<const ShowSnapshot> show_keep_state(Show& show, const ShowSnapshot* like)
{
    auto snapshot = std::make_shared<ShowSnapshot>();
    keep_state(show, *snapshot, like);
    return snapshot;
}

void show_keep_state_in(Show& show, std::shared_ptr<ShowSnapshot>& copy)
{
    if (!copy)
        copy = std::make_shared<ShowSnapshot>();
    keep_state(show, *copy, nullptr);
}

void show_put_back(Show& show, const ShowSnapshot& s)
{
    show.memory = s.memory;
    const auto scenes = show_scenes(show);
    for (int i = 0; i < SHOW_SCENE_COUNT; ++i)
        restore_scene(*scenes[i], s.scenes[i]);
    show.main_view = s.main_view;
    show.light_view = s.light_view;
    show.raster = s.raster;
    for (int i = 0; i < SCRATCH_FRAME_COUNT; ++i)
        put_back(show.scratch_frame[i], s.scratch_frames[i]);
    put_back(show.depth_frame, s.depth_frame);
    EffectState& effects = show.effects;
    effects.grid = s.grid;
    effects.distortion.texture_offset = s.distortion_offset;
    put_back(effects.lag.slots.get(), s.lag_slots);
    effects.lag.lite_started = s.lag_lite_started;
    effects.lag.lite_total = s.lag_lite_total;
}

void show_keep_setup_state(Show& show)
{
    show.after_setup = std::make_unique<ShowSnapshot>();
    keep_state(show, *show.after_setup, nullptr);
    // A replay kept from another set-up's state would not be this one's.
    show.replay_checkpoints.clear();
    show.replay_ahead.progress_frames = 0;
}

void show_reset(Show& show)
{
    if (show.after_setup)
        show_put_back(show, *show.after_setup);
}

void motion_load(Show& show, const char* path)
{
    for (int i = 0; i < MOTION_FILE_COUNT; ++i)
        if (name_equal_nocase(path, MOTION_FILES[i]))
            motion_select(&show.memory.motion, &show.motion_clips[i]);
}
