// Speed of whole 3D frames of the show on the generated data: the city on
// its heaviest visibility record, beside the dancer scenes, the metaball
// cube and the twisting object, each as its routine draws it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_show.h"
#include "engine/animate.h"
#include "engine/render.h"
#include "engine/view.h"
#include "loaders/visibility.h"
#include "parts/catwalk.h"
#include "parts/city.h"
#include "parts/dancefloor.h"
#include "parts/demo_assets.h"
#include "parts/metaball_cube.h"
#include "parts/mirror.h"
#include "parts/show.h"
#include "parts/twisting_object.h"

namespace {

// Triangles the city lists at keyframe k of the camera, as draw_city lists them.
int city_listed_faces(Show& show, int camera, float k)
{
    View* view = &show.main_view;
    scene_animate(&show.city, k);
    view_from_camera(view, scene_camera(&show.city, camera));
    view_set_fog(view, 1);
    view_set_far(view, CITY_FOG_START, CITY_FAR);
    scene_copy_node_matrices(&show.city);
    city_list_objects(&show.city, view, &show.visibility_lists[city_list_slot(camera)], k);
    const int listed = view->face_count;
    view_clear(view);
    return listed;
}

struct HeaviestRecord {
    int camera = 0;
    float keyframe = 0.0f;
    int faces = 0;
};

// The record of the three lists whose keyframe lists the most triangles.
HeaviestRecord heaviest_city_record(Show& show)
{
    HeaviestRecord best;
    for (int camera : {0, 1, 4}) {
        const VisibilityList& list = show.visibility_lists[city_list_slot(camera)];
        for (int r = 0; r < list.record_count; ++r) {
            const float k = static_cast<float>(r) + 0.5f;
            const int faces = city_listed_faces(show, camera, k);
            if (faces > best.faces)
                best = {camera, k, faces};
        }
    }
    return best;
}

void city_frame(benchmark::State& state)
{
    Show* show = bench_show();
    if (!show) {
        state.SkipWithError("no data set");
        return;
    }
    static const HeaviestRecord heaviest = heaviest_city_record(*show);
    std::vector<uint32_t> frame(FRAME_PIXELS);
    view_set_ambient(&show->main_view, CITY_AMBIENT, CITY_AMBIENT, CITY_AMBIENT);
    for (auto _ : state)
        draw_city(*show, frame.data(), heaviest.keyframe, heaviest.camera);
    state.counters["camera"] = heaviest.camera;
    state.counters["keyframe"] = heaviest.keyframe;
    state.counters["faces"] = heaviest.faces;
}

// A routine drawing at show time t of its event.
void routine_frame(benchmark::State& state, EventRoutine routine, float start, float end, float t,
                   int param)
{
    Show* show = bench_show();
    if (!show) {
        state.SkipWithError("no data set");
        return;
    }
    std::vector<uint32_t> frame(FRAME_PIXELS);
    const Cue cue{frame.data(), t, start, end, (t - start) / (end - start), param};
    for (auto _ : state)
        routine(*show, cue);
}

} // namespace

BENCHMARK(city_frame)->Name("frame/city_heaviest_record")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_frame, catwalk, catwalk_scene, 9.68f, 12.0f, 11.0f, 1)
    ->Name("frame/catwalk")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_frame, catwalk_lights, catwalk_lights_scene, 14.0f, 22.3f, 18.0f, 4)
    ->Name("frame/catwalk_lights")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_frame, mirror, mirror_dancer_scene, 130.2f, 144.6f, 137.0f, 2)
    ->Name("frame/mirror")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_frame, dancefloor, dancefloor_scene, 202.0f, 217.0f, 210.0f, 1)
    ->Name("frame/dance_floor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_frame, cube, cube_scene, 144.6f, 166.5f, 150.0f, 0)
    ->Name("frame/metaball_cube")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_frame, dings, dings_scene, 37.0f, 56.5f, 46.0f, 0)
    ->Name("frame/twisting_object")->Unit(benchmark::kMillisecond);
