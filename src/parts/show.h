// The show object: what the demo set-up loads and builds, the frames, views
// and rasterizer the routines draw with, and what the routines remember from
// one frame to the next. The shell makes one, the set-up fills it, and every
// routine of the script receives it with its cue.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/frame.h"
#include "engine/motion.h"
#include "engine/projected_light.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "loaders/morph.h"
#include "loaders/visibility.h"
#include "parts/catwalk.h"
#include "parts/dancefloor.h"
#include "parts/demo_assets.h"
#include "parts/effect_state.h"
#include "parts/metaball_cube.h"
#include "parts/mirror.h"
#include "parts/silhouettes.h"
#include "parts/sprite_overlays.h"
#include "parts/twisting_object.h"
#include "platform/kernel_forms.h"
#include "platform/worker_pool.h"
#include "raster/raster.h"
#include "timeline/timeline.h"

// Keyframes of the scenes' animation per second of show time.
constexpr float KEYFRAME_RATE = 22.5f;

constexpr int SCRATCH_FRAME_COUNT = 5;
constexpr int CITY_CAMERA_LISTS = 3;

// The dancers' motion files, in the order of their numbers.
constexpr int MOTION_FILE_COUNT = 5;
constexpr const char* MOTION_FILES[MOTION_FILE_COUNT] = {
    "3d\\motion01.vyn", "3d\\motion02.vyn", "3d\\motion03.vyn", "3d\\motion04.vyn",
    "3d\\motion05.vyn",
};

// What the routines remember from one frame to the next, in plain values:
// resetting the show puts back the copy taken right after set-up.
struct RoutineMemory {
    Motion motion;  // the dancers' current motion
    // The mirror's corners, shared by the mirror and the dance floor.
    Vertex mirror_quad[4];
    CatwalkMemory catwalk;
    MirrorMemory mirror;
    DanceFloorMemory dancefloor;
    SparkMemory sparks;
    DingsMemory dings;
    CubeMemory cube;
};

struct ShowSnapshot;

// The state a seek's first unseen frames left, with the work frame and the
// times of those frames: a later seek whose unseen frames begin with the
// same times goes on from here instead of from the set-up.
struct ReplayCheckpoint {
    std::shared_ptr<const ShowSnapshot> state;   // shared: its record is complete only in show.cpp
    std::vector<uint32_t> frame;
    std::vector<float> times;
};

// The replay that keeps a seek's states ahead of any seek, a slice at a
// time between the frames of a playing show (see show_prepare_seeks).
struct ReplayAhead {
    float step = 0.0f;                       // the frame step its times are for
    std::vector<uint32_t> frame;             // the replay's work frame
    std::shared_ptr<ShowSnapshot> progress;  // the replay's state where the last slice stopped
    size_t progress_frames = 0;              // the unseen frames drawn by then; 0: none kept
    std::shared_ptr<ShowSnapshot> playing;   // the playing show's state, set aside during a slice
};

struct Show {
    Show();
    ~Show();
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    // --- Loaded and built by the set-up; the routines only read them.
    Picture* picture_table[PICTURE_TABLE_SIZE] = {};
    TextureImage* texture_table[TEXTURE_TABLE_SIZE] = {};
    // The end scroller's text ("gfx\scroll1.jpg") and background layer
    // ("gfx\scroll2.jpg").
    Picture* scroller_text = nullptr;
    Picture* scroller_background = nullptr;
    MotionClip motion_clips[MOTION_FILE_COUNT];
    // The grids of the picture morph between the two portraits ("data\kshy.amf").
    MorphGrids morph_grids{};
    // The city's visibility lists of cameras 0, 1 and 4.
    VisibilityList visibility_lists[CITY_CAMERA_LISTS] = {};
    SilhouetteStore silhouettes{};
    WarpRowTable warp_row_table{};
    // The 2D effects' pictures and tables, the twisting object's lagged
    // rotation and the mapping grid.
    EffectState effects;

    // --- Scenes: loaded by the set-up, animated and posed by the routines.
    Scene catwalk{};      // "3d\catwalk.3ds"
    Scene cube_room{};    // "3d\cube2.3ds"
    Scene city{};         // "3d2\scene3.3ds"
    Scene dings{};        // "3d\dings.3ds"
    Scene dance_hall{};   // "3d3\test.3ds"
    Scene box_dancer{};   // "3d\box.3ds"
    Scene mirror_room{};  // "3d\amoebe.3ds"
    Scene metaballs{};    // built empty, filled by the mesher every frame

    // --- What the routines draw with.
    // The forms of the pixel kernels in use and the workers they share rows
    // with, chosen by the set-up; every kernel call is handed `forms`.
    std::unique_ptr<WorkerPool> workers;
    KernelForms forms;
    Rasterizer raster;
    ProjectedLight projector;
    // 320 x 240 with room for 3000 faces: every 3D part draws through it.
    View main_view{};
    // 256 x 256 with room for 3000 faces: the projected light's view.
    View light_view{};
    // Five scratch layers and the depth buffer shared by the 3D parts.
    uint32_t scratch_frame[SCRATCH_FRAME_COUNT][FRAME_PIXELS] = {};
    int32_t depth_frame[FRAME_PIXELS] = {};
    CatwalkFrames catwalk_frames{};
    // The silhouette echoes' mask: which poses cover each pixel.
    uint8_t echo_mask[SILHOUETTE_PIXELS] = {};
    // The metaballs' grid and tables and its pool of chained faces. A pass
    // depends on nothing earlier passes left, so a reset need not restore it.
    MetaballMesher metaball_mesher;

    // --- What the routines remember between frames.
    RoutineMemory memory{};

    // The state right after set-up, for show_reset.
    std::unique_ptr<ShowSnapshot> after_setup;
    // States the seeks rebuilt on their way, for the next ones (see show_seek).
    std::vector<ReplayCheckpoint> replay_checkpoints;
    ReplayAhead replay_ahead;
};

// The pixels of the picture or texture in a slot, or null in a show the
// set-up has not filled (a routine then draws nothing).
inline const uint32_t* picture_pixels(const Show& show, int slot)
{
    const Picture* p = show.picture_table[slot];
    return p ? p->pixels : nullptr;
}

inline const uint32_t* texture_pixels(const Show& show, int slot)
{
    const TextureImage* t = show.texture_table[slot];
    return t ? t->pixels : nullptr;
}

// Takes the copy that show_reset puts back: the set-up calls it last.
void show_keep_setup_state(Show& show);

// Puts back what the routines change (their memory, the scenes' animated
// state, the views, the rasterizer's selection, the scratch and depth
// frames, the 2D effects' carried state) as it was right after set-up,
// without loading anything. After a reset, playing from time T gives the
// frames a fresh start at T gives.
void show_reset(Show& show);

// A copy of everything a routine changes that outlives a frame (what
// show_reset puts back), and putting such a copy back. The arrays that hold
// the same as `like`'s (an earlier copy, or null) are shared with it.
std::shared_ptr<const ShowSnapshot> show_keep_state(Show& show, const ShowSnapshot* like = nullptr);
void show_put_back(Show& show, const ShowSnapshot& state);
// The same copy into `copy` (made when null), reusing its memory (what no
// other copy shares): a copy taken between two frames of a playing show
// asks the system for nothing.
void show_keep_state_in(Show& show, std::shared_ptr<ShowSnapshot>& copy);

// Makes the motion file `path` (one of MOTION_FILES, read by the set-up) the
// dancers' current motion, every track unbound; a file that held no motion
// leaves the current one.
void motion_load(Show& show, const char* path);

// Every scene of the show, for walks over all of them.
constexpr int SHOW_SCENE_COUNT = 8;
std::array<Scene*, SHOW_SCENE_COUNT> show_scenes(Show& show);
