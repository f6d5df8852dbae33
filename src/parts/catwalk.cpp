// The catwalk scenes: the scene pass they share, the single moving spot,
// and the two tinted sweeping spots.
#include "parts/catwalk.h"

#include <cmath>

#include "engine/animate.h"
#include "engine/projected_light.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "maths/exact_math.h"
#include "parts/show.h"
#include "timeline/blenders.h"

namespace {

// Grey 60 everywhere: what no spot reaches keeps about a quarter.
constexpr uint32_t LIGHT_FRAME_BASE = 0x3C3C3C3C;

// The scene pass of both routines: keyframes at k, camera j, motion at m.
// Returns 0 (nothing drawn) when the scene lacks the camera.
int scene_pass(Show& show, uint32_t* frame, float k, int j, float m, bool copy_node_matrices)
{
    // Looked up before anything is changed, so a return of 0 leaves the frame, the light frame and
    // the depth frame untouched.
    const Camera* camera = scene_camera(&show.catwalk, j);
    if (!camera)
        return 0;
    Motion& motion = show.memory.motion;
    motion_unbind(&motion);
    uint32_t* light_frame = show.catwalk_frames.light_frame;
    // Refilled on each pass, or spots cast earlier would stay in the light frame. The size is
    // taken from the array member, because sizeof the local pointer would give only the pointer's
    // size.
    fill_buffer32(show.forms, light_frame, LIGHT_FRAME_BASE, sizeof show.catwalk_frames.light_frame);
    fill_buffer32(show.forms, show.depth_frame, 0, sizeof show.depth_frame);
    view_set_cull(&show.main_view, CULL_BACK);
    view_set_cull(&show.light_view, CULL_BACK);
    view_set_target(&show.main_view, frame, show.depth_frame, FRAME_ROW_BYTES);
    scene_animate(&show.catwalk, k);
    view_from_camera(&show.main_view, camera);
    // The lights scene leaves the props where the last call put them and
    // lets the motion place the dancer.
    if (copy_node_matrices)
        scene_copy_node_matrices(&show.catwalk);
    // Applied after the keyframes and the optional matrix copy, so that the motion has the last
    // word on what it poses before the objects are transformed.
    motion_apply(&motion, &show.catwalk, m);
    view_clear(&show.main_view);
    scene_transform(&show.catwalk, &show.main_view);
    view_sort(&show.main_view, 1);
    view_draw(&show.main_view, show.raster);
    // Emptied again after drawing, so that the spot casting that follows starts with a clear view.
    view_clear(&show.main_view);
    return 1;
}

// The spot's picture cast by `spot` into the light frame.
void cast_spot(Show& show, const Light* spot, uint32_t* picture)
{
    // The picture has to be in the light view before the load, which passes it to the projector
    // that the draw call uses.
    show.light_view.projector_image = picture;
    view_load_projector_image(&show.light_view, show.projector);
    draw_projected_light(show.projector, show.raster, spot, &show.catwalk, &show.main_view,
                         &show.light_view, 1.0f);
}

float first_lens(const Show& show)
{
    // Taken from camera 0 whichever camera is drawing, so the spots keep their width when a cue
    // picks another view. Without a camera 0 the result is 0.
    const Camera* camera = scene_camera(&show.catwalk, 0);
    return camera ? camera->lens : 0.0f;
}

// The spots cast into the light frame, which then multiplies the frame.
void light_the_frame(Show& show, uint32_t* frame, float m, const Light* first,
                     uint32_t* first_picture, const Light* second, uint32_t* second_picture)
{
    // m must be the value scene_pass was given, so that the light falls on the same pose that was
    // drawn.
    motion_apply(&show.memory.motion, &show.catwalk, m);
    // Only the colour target changes: the depth frame still holds the scene pass's depths. The
    // main view is left aimed at the light frame, which is harmless here because scene_pass sets
    // the target anew.
    view_set_target(&show.main_view, show.catwalk_frames.light_frame, show.depth_frame,
                    FRAME_ROW_BYTES);
    // The first spot is skipped when its picture is null, the second when its light is null. The
    // multiply runs either way, so with no spot at all the whole frame darkens to the base grey.
    if (first_picture)
        cast_spot(show, first, first_picture);
    if (second)
        cast_spot(show, second, second_picture);
    blend_multiply(show.forms, frame, frame, show.catwalk_frames.light_frame, FRAME_PIXELS);
}

} // namespace

void tint_picture(uint32_t* destination, const uint32_t* source, int r, int g, int b, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = source[i];
        // Factors of 0-255 keep the product within a byte and slightly darken even at full scale:
        // 200 * 255 >> 8 = 199.
        const uint32_t blue = (static_cast<uint32_t>(b) * (s & 0xFF)) >> 8;
        const uint32_t green = (static_cast<uint32_t>(g) * ((s >> 8) & 0xFF)) >> 8;
        const uint32_t red = (static_cast<uint32_t>(r) * ((s >> 16) & 0xFF)) >> 8;
        destination[i] = (destination[i] & 0xFF000000u) | ((red & 0xFF) << 16) |
                         ((green & 0xFF) << 8) | (blue & 0xFF);
    }
}

void catwalk_scene(Show& show, const Cue& cue)
{
    CatwalkMemory& memory = show.memory.catwalk;
    const float t = cue.t;
    float speed = 1.0f, origin = 0.0f;
    int j = cue.param;
    // Parameters 5 and 6 count their keyframes from the cue's start; the others keep origin 0 and
    // follow t directly. Each of the two has its own flag, so each loads the motion on its own
    // first call.
    if (cue.param == 6) {
        if (!memory.dance_loaded_6) {
            memory.dance_loaded_6 = true;
            motion_load(show, "3d\\motion02.vyn");
        }
        speed = 2.0f;
        origin = cue.start;
        show.memory.motion.frame_length = 1.0f;
    } else if (cue.param == 5) {
        if (!memory.dance_loaded_5) {
            memory.dance_loaded_5 = true;
            motion_load(show, "3d\\motion02.vyn");
            show.memory.motion.frame_length = 1.0f;
        }
        origin = cue.start;
        // Parameter 5 is not a camera number here, so the camera is replaced; parameter 6 keeps
        // its own value as the camera.
        j = 3;
    }
    // Two seconds into a parameter 6 cue this gives 4 * KEYFRAME_RATE. The motion time m below
    // ignores origin and speed, so the dance runs on through a cue change.
    const float k = (t - origin) * KEYFRAME_RATE * speed;
    const float m = t * KEYFRAME_RATE;
    if (!scene_pass(show, cue.frame, k, j, m, true))
        return;

    // The spot follows the model down the catwalk and rests at the front
    // from 10 s on.
    Light& spot = memory.spot_a;
    spot.projector_fov = first_lens(show) * 2.0f / 3.0f;
    spot.projector_roll = 0.0f;
    float z = -100.0f, ty = 0.0f, tz = 0.0f;
    if (t < 10.0f) {
        // f loses one eleventh a second: at t = 5.5 it is about 0.5, putting the spot at z = 150
        // and its target at height 50, z = 675. The clock is t itself, not the time since the cue
        // began.
        const float f = 1.0f - t * 0.09090909f;
        z = 500.0f * f - 100.0f;
        ty = 100.0f * f;
        tz = 1350.0f * f;
    }
    spot.position = {0.0f, 500.0f, z};
    spot.target = {0.0f, ty, tz};

    const TextureImage* phong = show.texture_table[TEX_PHONG];
    // A missing texture gives a null picture, and so no spot.
    light_the_frame(show, cue.frame, m, &spot, phong ? phong->pixels : nullptr, nullptr, nullptr);
}

void catwalk_lights_scene(Show& show, const Cue& cue)
{
    CatwalkMemory& memory = show.memory.catwalk;
    CatwalkFrames& frames = show.catwalk_frames;
    const float t = cue.t;
    // The tinting and loading are done once; later calls reuse the pictures kept in the show's
    // frames.
    if (!memory.lights_ready) {
        memory.lights_ready = true;
        if (const TextureImage* phong = show.texture_table[TEX_PHONG]) {
            tint_picture(frames.red_spot, phong->pixels, 200, 40, 65, SPOT_PIXELS);
            tint_picture(frames.blue_spot, phong->pixels, 55, 40, 200, SPOT_PIXELS);
        }
        motion_load(show, "3d\\motion02.vyn");
        show.memory.motion.frame_length = 1.0f;
    }
    const float m = t * KEYFRAME_RATE;
    // The keyframes restart with the cue while the motion follows t.
    if (!scene_pass(show, cue.frame, (t - cue.start) * KEYFRAME_RATE, cue.param, m, false))
        return;

    // The factor is 10/21, so a lens of 1.05 gives 0.5.
    const float fov = static_cast<float>(first_lens(show) * 0.47619047619047616);
    Light& a = memory.spot_a;
    Light& b = memory.spot_b;
    a.projector_fov = b.projector_fov = fov;
    a.projector_roll = b.projector_roll = 0.0f;
    a.position = {-20.0f, 200.0f, -400.0f};
    // Sine here and cosine below keep the two sweeps out of step: at t = 0 this spot aims at x = 0
    // and the other at x = 140.
    a.target = {140.0f * exact_sin(t), 0.0f, 0.0f};
    b.position = {20.0f, 400.0f, -400.0f};
    b.target = {140.0f * exact_cos(t), 100.0f, 0.0f};
    light_the_frame(show, cue.frame, m, &a, frames.blue_spot, &b, frames.red_spot);
}
