// What a seek costs: the show's state rebuilt by its unseen frames, and the
// music decoded again from the start of the soundtrack to the target, for
// targets early, in the middle and at the end of the show.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_show.h"
#include "display/frame.h"
#include "music/music.h"
#include "parts/show.h"
#include "parts/show_seek.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace {

constexpr float FRAME_STEP = 1.0f / 60.0f;

void rebuild_show_state(benchmark::State& state)
{
    Show* show = bench_show();
    if (!show) {
        state.SkipWithError("the data set could not be loaded");
        return;
    }
    std::vector<uint32_t> frame(FRAME_PIXELS);
    const float target = static_cast<float>(state.range(0));
    for (auto _ : state) {
        show_seek(*show, frame.data(), target, FRAME_STEP);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["unseen_frames"] =
        static_cast<double>(replay_times(timeline_events, TIMELINE_EVENT_COUNT, target, FRAME_STEP).size());
}

void restart_music(benchmark::State& state)
{
    PlatformConfig config;
    config.backend = Backend::headless;
    platform_init(config, nullptr);
    clock_set_fixed_step(60);
    if (!open_music(nullptr, MusicOptions{})) {
        state.SkipWithError("the soundtrack could not be opened");
        return;
    }
    start_music();
    const float target = static_cast<float>(state.range(0));
    for (auto _ : state)
        seek_music(target);
    stop_music();
    clock_set_fixed_step(0);
}

} // namespace

BENCHMARK(rebuild_show_state)->Name("seek/show_state")->Arg(0)->Arg(20)->Arg(131)->Arg(200)->Arg(265)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(restart_music)->Name("seek/music")->Arg(0)->Arg(131)->Arg(265)->Unit(benchmark::kMillisecond);
