// The layered texture effects: which textures, times and parameters feed
// the distortions, the rotating zoom and the grids, and how the layers are
// combined.
#include "parts/layered_effects.h"

#include <cmath>

#include "display/frame.h"
#include "fx2d/distortion.h"
#include "fx2d/frame_utils.h"
#include "fx2d/mapping_grid.h"
#include "fx2d/particle_burst.h"
#include "fx2d/rotozoom.h"
#include "maths/exact_math.h"
#include "parts/frame_filters.h"
#include "parts/grid_mappers.h"
#include "parts/show.h"
#include "timeline/blenders.h"

namespace {

// The grid's cells across and down the frame.
constexpr int GRID_CELLS_ACROSS = grid_columns - 1;
// A cell lies between two neighbouring grid points, so there is one fewer of them than points each
// way: 40 x 30 cells of 8 pixels cover the 320 x 240 frame.
constexpr int GRID_CELLS_DOWN = grid_rows - 1;

// The set-up makes every texture the 2D layers sample 256 x 256 and every
// full-screen picture 320 x 240.

template <typename... Pixels>
bool all_there(Pixels... pixels)
{
    // The fold stops at the first null pointer and gives false, so an effect that tests all its
    // pictures up front leaves the frame untouched when one is missing.
    return ((pixels != nullptr) && ...);
}

// Two layers flowing against each other: `first` into `a`, `second` (with
// the time reversed) into `b`.
void counter_flow(Show& show, uint32_t* a, const uint32_t* first, uint32_t* b, const uint32_t* second, float d)
{
    // Both layers go through the same tables, one after the other. `a` and `b` must be different
    // buffers, since the second call would write over the first layer.
    DistortionTables& tables = show.effects.distortion;
    table_distortion_a(tables, a, first, d);
    table_distortion_a(tables, b, second, -d);
}

// The chrome tunnel: parameters 0 and 1 through table set 1, 2 through set
// 2; any other parameter draws nothing.
void chrome_tunnel(Show& show, uint32_t* frame, float t, int param)
{
    const uint32_t* cmap1 = texture_pixels(show, TEX_CMAP1);
    // Besides the range of the parameter this needs the texture, so callers cannot count on the
    // frame having been written.
    if (param < 0 || param > 2 || !cmap1)
        return;
    table_distortion_b(show.effects.distortion, frame, cmap1, t, param == 2 ? 2 : 1);
}

} // namespace

SparkBlurWeights spark_blur_weights(float t, float p)
{
    // g swings between 0 and 0.6. The factor 2p below scales it in the first half and reaches 1 at
    // p = 0.5, so the swell ends without a jump; at p = 0.25 it halves g.
    float g = 0.3f + 0.3f * exact_cos(5.0f * t);
    if (p < 0.5f)
        g *= 2.0f * p;
    // What one weight loses the other gains, so they add up to 1.3 whatever g is. At t = 0 they go
    // from 0.95 and 0.35 at p = 0 to 0.35 and 0.95 at p = 0.5.
    return {0.95f - g, 0.35f + g};
}

void texture_warp_layers(Show& show, const Cue& cue)
{
    const float d = 40.0f * cue.t;
    const float p = cue.progress;
    uint32_t* frame = cue.frame;
    uint32_t* s0 = show.scratch_frame[0];
    const uint32_t* vyn1 = texture_pixels(show, TEX_VYN1);
    const uint32_t* blobtxt1 = texture_pixels(show, TEX_BLOBTXT1);
    const uint32_t* window3 = texture_pixels(show, TEX_WINDOW3);
    // All three textures are required whatever the parameter, though window3 is used by parameter
    // 1 alone.
    if (!all_there(vyn1, blobtxt1, window3))
        return;
    switch (cue.param) {
    case 0:
    case 1:
        counter_flow(show, frame, vyn1, s0, cue.param == 0 ? blobtxt1 : window3, d);
        blend_multiply(show.forms, frame, frame, s0, FRAME_PIXELS);
        if (cue.param == 0)
            return;
        // The amount falls from 128 at half way to 0 at the end; at p = 0.75 it is 64.
        if (p > 0.5f)
            smear_frame(show.forms, frame, static_cast<int>(128.0f - (p - 0.5f) * 2.0f * 128.0f));
        // A second smear on top of the first, falling twice as fast from a later start. At p =
        // 0.875 the two amounts are 32 and 64.
        if (p > 0.75f)
            smear_frame(show.forms, frame, static_cast<int>(128.0f - (p - 0.75f) * 4.0f * 128.0f));
        // The level runs from 255 down to 0 over the last twentieth, about 127 at p = 0.975.
        if (p > 0.95f)
            blend_fade(show.forms, frame, frame, static_cast<int>(255.0f - (p - 0.95f) * 20.0f * 255.0f), FRAME_PIXELS);
        return;
    case 4: {
        uint32_t* s1 = show.scratch_frame[1];
        // Both layers are built in scratch frames because the cross-fade below still needs what
        // the frame already holds.
        counter_flow(show, s0, vyn1, s1, blobtxt1, d);
        blend_multiply(show.forms, s0, s0, s1, FRAME_PIXELS);
        blend_crossfade(show.forms, frame, frame, s0, static_cast<int>(255.0f * p), FRAME_PIXELS);
        return;
    }
    default:
        return;
    }
}

void blob_layers_with_faces(Show& show, const Cue& cue)
{
    const float t = cue.t;
    const float p = cue.progress;
    auto& s = show.scratch_frame;
    DistortionTables& tables = show.effects.distortion;
    MappingGrid& grid = show.effects.grid;
    const uint32_t* vyn1 = texture_pixels(show, TEX_VYN1);
    const uint32_t* blobtxt1 = texture_pixels(show, TEX_BLOBTXT1);
    const uint32_t* meta1 = texture_pixels(show, TEX_META1);
    const uint32_t* dark = picture_pixels(show, PIC_KFACEB);
    const uint32_t* light = picture_pixels(show, PIC_KFACEF);
    if (!all_there(vyn1, blobtxt1, meta1, dark, light))
        return;
    switch (cue.param) {
    case 0: {
        counter_flow(show, s[0], vyn1, s[1], blobtxt1, 40.0f * t);
        table_distortion_b(tables, s[3], meta1, t, 0);
        blend_multiply(show.forms, s[0], s[0], s[1], FRAME_PIXELS);
        // The grid is shared state: it stays as built here for parameter 1, which builds none, and
        // grid_warp_layers writes over the same one.
        grid_build_zoom(grid, 1.15f * p, 0.0f);
        if (p <= 0.5f) {
            // Multiply first, then add: in the other order the light picture would be multiplied
            // by the dark one as well.
            blend_multiply(show.forms, s[0], s[0], dark, FRAME_PIXELS);
            blend_add(show.forms, s[0], s[0], light, FRAME_PIXELS);
        } else {
            // The faces give way to the meta1 layer.
            const int f = static_cast<int>((p - 0.5f) * 2.0f * 255.0f);
            // f climbs from 0 at p = 0.5 to 255 at p = 1, about 127 at p = 0.75. The altered faces
            // go to scratch frames 2 and 4, so the loaded pictures stay intact for the next frame.
            blend_flash(show.forms, s[2], dark, f, FRAME_PIXELS);
            blend_fade(show.forms, s[4], light, 255 - f, FRAME_PIXELS);
            blend_multiply(show.forms, s[0], s[0], s[2], FRAME_PIXELS);
            blend_add(show.forms, s[0], s[0], s[4], FRAME_PIXELS);
            blend_crossfade(show.forms, s[0], s[0], s[3], f, FRAME_PIXELS);
        }
        break;
    }
    case 1:
        table_distortion_b(tables, s[0], meta1, t, 0);
        break;
    case 2:
        counter_flow(show, s[0], vyn1, s[1], blobtxt1, 40.0f * t);
        table_distortion_b(tables, s[2], meta1, t, 0);
        grid_build_zoom(grid, 1.0f - p, 0.0f);
        blend_multiply(show.forms, s[0], s[0], s[1], FRAME_PIXELS);
        // The weight of the meta1 layer starts at 255, which carries on from the picture of
        // parameter 1, and drops to 0 as the grid's zoom does.
        blend_crossfade(show.forms, s[0], s[0], s[2], static_cast<int>((1.0f - p) * 255.0f), FRAME_PIXELS);
        break;
    default:
        break;
    }
    // Every parameter ends here, so each case must leave its result in scratch frame 0. The
    // mapping reads source pixels away from the one it writes, hence the separate target.
    grid_map_frame(grid, cue.frame, s[0], GRID_CELLS_ACROSS, GRID_CELLS_DOWN);
}

void cmap_tunnel(Show& show, const Cue& cue)
{
    chrome_tunnel(show, cue.frame, cue.t, cue.param);
}

void cmap_tunnel_with_sparks(Show& show, const Cue& cue)
{
    const float t = cue.t;
    uint32_t* frame = cue.frame;
    uint32_t* sparks = show.scratch_frame[1];
    const uint32_t* top = picture_pixels(show, PIC_KTOPB);
    if (!top)
        return;
    // When the tunnel draws nothing, the steps below still work on what the frame held.
    chrome_tunnel(show, frame, t, cue.param);
    blend_multiply(show.forms, frame, frame, top, FRAME_PIXELS);
    // The scratch frame may hold another effect's layer, which would be blurred and added along
    // with the sparks. The size is in bytes, four to a pixel.
    fill_buffer32(show.forms, sparks, 0, FRAME_PIXELS * sizeof(uint32_t));
    particle_burst_draw(show.forms, show.effects.burst, sparks, 0.5f * t, 0.0f, t, 0.0f, 125.0f, 200.0f, 384.0f);
    const SparkBlurWeights w = spark_blur_weights(t, cue.progress);
    radial_blur(show.forms, sparks, 160.0f, 175.0f, 0.16f, w.self, w.inner);
    // The sparks are added after the multiply, so the top picture does not darken them.
    blend_add(show.forms, frame, frame, sparks, FRAME_PIXELS);
}

void texture_plane(Show& show, const Cue& cue)
{
    const float t = cue.t;
    const float p = cue.progress;
    uint32_t* plane = show.scratch_frame[0];
    const uint32_t* blobtxt1 = texture_pixels(show, TEX_BLOBTXT1);
    const uint32_t* meta1 = texture_pixels(show, TEX_META1);
    const uint32_t* meta2 = texture_pixels(show, TEX_META2);
    if (!all_there(blobtxt1, meta1, meta2))
        return;
    // The sine takes the progress in radians and so ends at sin 1, about 0.84, not at 1. Over the
    // event the last argument goes from 28 to about 196, from 228 to about 102, and from 148 to
    // about 165.
    switch (cue.param) {
    case 0:
        rotozoom(plane, blobtxt1, 30.0f * t, 200.0f * exact_sin(p) + 28.0f);
        break;
    case 1:
        rotozoom(plane, meta1, -20.0f * t, 228.0f - 150.0f * exact_sin(p));
        break;
    case 2:
        rotozoom(plane, meta2, 80.0f * t, 20.0f * exact_sin(p) + 148.0f);
        break;
    default:
        break;
    }
    blend_multiply(show.forms, cue.frame, cue.frame, plane, FRAME_PIXELS);
}

void grid_warp_layers(Show& show, const Cue& cue)
{
    const float t = cue.t;
    MappingGrid& grid = show.effects.grid;
    uint32_t* s0 = show.scratch_frame[0];
    const uint32_t* vyn1 = texture_pixels(show, TEX_VYN1);
    const uint32_t* blobtxt1 = texture_pixels(show, TEX_BLOBTXT1);
    if (!all_there(vyn1, blobtxt1))
        return;
    // One grid serves both layers, so each build must be followed by its own mapping before the
    // next build replaces it.
    grid_build_wave(grid, t, 2.0f * t, 1.4f * t, 1.7f * exact_sin(1.5f * (t - 103.0f)), t);
    grid_map_texture(show.forms, grid, cue.frame, vyn1, GRID_CELLS_ACROSS, GRID_CELLS_DOWN);
    grid_build_wave(grid, t, t, 2.1f * t, 1.1f * exact_sin(1.5f * (t + 103.0f)), -t);
    grid_map_texture(show.forms, grid, s0, blobtxt1, GRID_CELLS_ACROSS, GRID_CELLS_DOWN);
    blend_multiply(show.forms, cue.frame, cue.frame, s0, FRAME_PIXELS);
}
