// Speed of the picture routines and the layered 2D effects, each at one
// moment of its row of the script, over the generated data set and with the
// fast kernels (as the show runs them), beside a copy of one frame: the
// figure a routine is weighed against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_show.h"
#include "display/frame.h"
#include "parts/dancer_echoes.h"
#include "parts/end_scroller.h"
#include "parts/layered_effects.h"
#include "parts/picture_parts.h"
#include "parts/show.h"
#include "parts/sprite_overlays.h"

namespace {

struct Moment {
    const char* name;
    EventRoutine routine;
    float start, end;
    int param;
    float t;
};

// Each routine where the script runs it; several at their costliest branch.
const Moment MOMENTS[] = {
    {"title_overlay", title_overlay, 0.0f, 3.85f, 1, 2.0f},
    {"picture_zoom_in/growing", picture_zoom_in, 29.3f, 32.0f, 0, 30.0f},
    {"texture_warp_layers/fade_in", texture_warp_layers, 31.5f, 32.0f, 4, 31.7f},
    {"texture_warp_layers", texture_warp_layers, 32.0f, 39.3f, 0, 35.0f},
    {"face_crossfade", face_crossfade, 32.0f, 35.5f, 0, 33.0f},
    {"blob_layers_with_faces/faces", blob_layers_with_faces, 35.5f, 37.0f, 0, 36.6f},
    {"blob_layers_with_faces/meta", blob_layers_with_faces, 37.0f, 58.0f, 1, 45.0f},
    {"blob_layers_with_faces/back", blob_layers_with_faces, 56.5f, 58.0f, 2, 57.0f},
    {"kshy_picture/in", kshy_picture, 58.0f, 65.35f, 1, 60.0f},
    {"kshy_picture/smeared", kshy_picture, 66.2f, 72.6f, 0, 72.5f},
    {"kshy_morph", kshy_morph, 65.25f, 66.2f, 0, 65.7f},
    {"credits_caption", credits_caption, 58.0f, 59.5f, 0, 58.5f},
    {"corner_logo", corner_logo, 165.5f, 166.5f, 0, 166.0f},
    {"blue_picture", blue_picture, 166.5f, 173.6f, 0, 170.0f},
    {"cmap_tunnel_with_sparks", cmap_tunnel_with_sparks, 173.6f, 180.6f, 0, 177.0f},
    {"cmap_tunnel", cmap_tunnel, 180.6f, 181.5f, 0, 181.0f},
    {"texture_plane", texture_plane, 180.6f, 181.5f, 0, 181.0f},
    {"silhouette_echoes", silhouette_echoes, 183.6f, 184.5f, 0, 184.0f},
    {"grid_warp_layers", grid_warp_layers, 185.5f, 186.4f, 0, 186.0f},
    {"flower_sprites", flower_sprites, 187.3f, 190.9f, 0, 189.0f},
    {"spark_overlay", spark_overlay, 180.6f, 195.0f, 0, 190.0f},
    {"end_picture/fade_in", end_picture, 238.0f, 239.0f, 1, 238.5f},
    {"end_scroller", end_scroller, 252.2f, 266.0f, 0, 259.0f},
};

void routine(benchmark::State& state)
{
    const Moment& m = MOMENTS[state.range(0)];
    Show* s = bench_show();
    if (!s) {
        state.SkipWithError("the data set could not be loaded");
        return;
    }
    std::vector<uint32_t> frame(FRAME_PIXELS, 0x00406080u);
    const Cue cue{frame.data(), m.t, m.start, m.end, (m.t - m.start) / (m.end - m.start), m.param};
    for (auto _ : state) {
        m.routine(*s, cue);
        benchmark::ClobberMemory();
    }
    state.SetLabel(m.name);
    state.SetItemsProcessed(state.iterations() * FRAME_PIXELS);
}

void frame_copy(benchmark::State& state)
{
    std::vector<uint32_t> a(FRAME_PIXELS, 1), b(FRAME_PIXELS);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), FRAME_PIXELS * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FRAME_PIXELS);
}

} // namespace

BENCHMARK(frame_copy)->Name("copy/one_frame");
BENCHMARK(routine)->Name("routine")->DenseRange(0, static_cast<int>(std::size(MOMENTS)) - 1);
