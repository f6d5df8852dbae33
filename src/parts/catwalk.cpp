// The catwalk scenes: the scene pass they share, the single moving spot,
// and the two tinted sweeping spots.
#include "parts/catwalk.h"

#include <cmath>

#include "engine/animate.h"
#include "engine/projected_light.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "fx2d/motion.h"
#include "parts/demo_assets.h"
#include "timeline/blenders.h"

namespace {

constexpr int SPOT_PIXELS = LIGHT_BUFFER_SIDE * LIGHT_BUFFER_SIDE;

uint32_t light_frame[FRAME_PIXELS];
Light spot_a;
Light spot_b;
uint32_t red_spot[SPOT_PIXELS];
uint32_t blue_spot[SPOT_PIXELS];

bool lights_ready = false;
bool dance_loaded_5 = false;
bool dance_loaded_6 = false;

// Grey 60 everywhere: what no spot reaches keeps about a quarter.
constexpr uint32_t LIGHT_FRAME_BASE = 0x3C3C3C3C;

// The scene pass of both routines: keyframes at k, camera j, motion at m.
// Returns 0 (nothing drawn) when the scene lacks the camera.
int scene_pass(uint32_t* frame, float k, int j, float m, bool copy_node_matrices)
{
    const Camera* camera = scene_camera(&catwalk, j);
    if (!camera)
        return 0;
    motion_unbind();
    fill_buffer32(light_frame, LIGHT_FRAME_BASE, FRAME_PIXELS * 4);
    fill_buffer32(depth_frame, 0, FRAME_PIXELS * 4);
    view_set_cull(&main_view, CULL_BACK);
    view_set_cull(&light_view, CULL_BACK);
    view_set_target(&main_view, frame, depth_frame, 1280);
    scene_animate(&catwalk, k);
    view_from_camera(&main_view, camera);
    // The lights scene leaves the props where the last call put them and
    // lets the motion place the dancer.
    if (copy_node_matrices)
        scene_copy_node_matrices(&catwalk);
    motion_apply(&catwalk, m);
    view_clear(&main_view);
    scene_transform(&catwalk, &main_view);
    view_sort(&main_view, 1);
    view_draw(&main_view);
    view_clear(&main_view);
    return 1;
}

// The spot's picture cast by `spot` into the light frame.
void cast_spot(const Light* spot, uint32_t* picture)
{
    light_view.projector_image = picture;
    view_load_projector_image(&light_view);
    draw_projected_light(spot, &catwalk, &main_view, &light_view, 1.0f);
}

float first_lens()
{
    const Camera* camera = scene_camera(&catwalk, 0);
    return camera ? camera->lens : 0.0f;
}

} // namespace

void tint_picture(uint32_t* destination, const uint32_t* source, int r, int g, int b, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint32_t s = source[i];
        const uint32_t blue = (static_cast<uint32_t>(b) * (s & 0xFF)) >> 8;
        const uint32_t green = (static_cast<uint32_t>(g) * ((s >> 8) & 0xFF)) >> 8;
        const uint32_t red = (static_cast<uint32_t>(r) * ((s >> 16) & 0xFF)) >> 8;
        destination[i] = (destination[i] & 0xFF000000u) | ((red & 0xFF) << 16) |
                         ((green & 0xFF) << 8) | (blue & 0xFF);
    }
}

int catwalk_scene(uint32_t* frame, float t, float start, float, float, int param)
{
    float speed = 1.0f, origin = 0.0f;
    int j = param;
    if (param == 6) {
        if (!dance_loaded_6) {
            dance_loaded_6 = true;
            motion_load_required("3d\\motion02.vyn");
        }
        speed = 2.0f;
        origin = start;
        motion_frame_length = 1.0f;
    } else if (param == 5) {
        if (!dance_loaded_5) {
            dance_loaded_5 = true;
            motion_load_required("3d\\motion02.vyn");
            motion_frame_length = 1.0f;
        }
        origin = start;
        j = 3;
    }
    const float k = (t - origin) * 22.5f * speed;
    const float m = t * 22.5f;
    if (!scene_pass(frame, k, j, m, true))
        return 0;

    // The spot follows the model down the catwalk and rests at the front
    // from 10 s on.
    spot_a.projector_fov = first_lens() * 2.0f / 3.0f;
    spot_a.projector_roll = 0.0f;
    float z = -100.0f, ty = 0.0f, tz = 0.0f;
    if (t < 10.0f) {
        const float f = 1.0f - t * 0.09090909f;
        z = 500.0f * f - 100.0f;
        ty = 100.0f * f;
        tz = 1350.0f * f;
    }
    spot_a.position = {0.0f, 500.0f, z};
    spot_a.target = {0.0f, ty, tz};

    motion_apply(&catwalk, m);
    view_set_target(&main_view, light_frame, depth_frame, 1280);
    if (TextureImage* phong = texture_table[TEX_PHONG])
        cast_spot(&spot_a, phong->pixels);
    blend_multiply(frame, frame, light_frame, FRAME_PIXELS);
    return 0;
}

int catwalk_lights_scene(uint32_t* frame, float t, float start, float, float, int param)
{
    if (!lights_ready) {
        lights_ready = true;
        if (const TextureImage* phong = texture_table[TEX_PHONG]) {
            tint_picture(red_spot, phong->pixels, 200, 40, 65, SPOT_PIXELS);
            tint_picture(blue_spot, phong->pixels, 55, 40, 200, SPOT_PIXELS);
        }
        motion_load_required("3d\\motion02.vyn");
        motion_frame_length = 1.0f;
    }
    const float m = t * 22.5f;
    if (!scene_pass(frame, (t - start) * 22.5f, param, m, false))
        return 0;

    const float fov = static_cast<float>(first_lens() * 0.47619047619047616);
    spot_a.projector_fov = spot_b.projector_fov = fov;
    spot_a.projector_roll = spot_b.projector_roll = 0.0f;
    spot_a.position = {-20.0f, 200.0f, -400.0f};
    spot_a.target = {140.0f * std::sin(t), 0.0f, 0.0f};
    spot_b.position = {20.0f, 400.0f, -400.0f};
    spot_b.target = {140.0f * std::cos(t), 100.0f, 0.0f};

    motion_apply(&catwalk, m);
    view_set_target(&main_view, light_frame, depth_frame, 1280);
    cast_spot(&spot_a, blue_spot);
    cast_spot(&spot_b, red_spot);
    blend_multiply(frame, frame, light_frame, FRAME_PIXELS);
    return 0;
}

const uint32_t* catwalk_light_frame()
{
    return light_frame;
}
