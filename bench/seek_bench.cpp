// What a seek costs: the show's state rebuilt by its unseen frames (and
// those states kept ahead, between the frames of a playing show), the
// music restarted at the target (through the decoder's frame index), and the
// two together as a seek does them, each on its own thread, for targets
// early, in the middle and at the end of the show; the show's state both
// from the set-up and from the states kept along the script.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "bench_show.h"
#include "display/frame.h"
#include "music/music.h"
#include "parts/show.h"
#include "parts/show_seek.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "shell/shell.h"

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
    // 1: no state kept, every unseen frame drawn from the set-up's state;
    // 0: the states kept along the script by a seek to its end.
    const bool cold = state.range(1) != 0;
    // 1: the seek keeps states on its way (into fresh memory); 0: it keeps
    // none, as on the real clock, where they are kept between frames.
    const bool keeps = state.range(2) != 0;
    show->replay_checkpoints.clear();
    if (!cold)
        show_seek(*show, frame.data(), last_event_end(timeline_events, TIMELINE_EVENT_COUNT), FRAME_STEP);
    for (auto _ : state) {
        if (cold)
            show->replay_checkpoints.clear();
        show_seek(*show, frame.data(), target, FRAME_STEP, keeps);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["unseen_frames"] =
        static_cast<double>(replay_times(timeline_events, TIMELINE_EVENT_COUNT, target, FRAME_STEP).size());
}

// The states kept ahead of any seek by a playing show on the real clock, in
// slices between its frames: the time they take in all, how many slices,
// and the longest, which a frame waits for.
void prepare_seeks(benchmark::State& state)
{
    Show* show = bench_show();
    if (!show) {
        state.SkipWithError("the data set could not be loaded");
        return;
    }
    const double slice_seconds = static_cast<double>(state.range(0)) / 1000.0;
    double slices = 0.0;
    double longest = 0.0;
    for (auto _ : state) {
        show->replay_checkpoints.clear();
        show->replay_ahead.progress_frames = 0;
        bool more = true;
        while (more) {
            const double before = clock_real_seconds();
            more = show_prepare_seeks(*show, FRAME_STEP, slice_seconds);
            longest = std::max(longest, clock_real_seconds() - before);
            slices += 1.0;
        }
    }
    state.counters["slices"] = slices / static_cast<double>(state.iterations());
    state.counters["longest_ms"] = longest * 1000.0;
}

// The soundtrack opened on the headless device for a benchmark's run.
bool open_bench_music(benchmark::State& state)
{
    PlatformConfig config;
    config.backend = Backend::headless;
    platform_init(config, nullptr);
    clock_set_fixed_step(60);
    if (!open_music(nullptr, MusicOptions{})) {
        state.SkipWithError("the soundtrack could not be opened");
        return false;
    }
    start_music();
    return true;
}

void close_bench_music()
{
    stop_music();
    clock_set_fixed_step(0);
}

void restart_music(benchmark::State& state)
{
    if (!open_bench_music(state))
        return;
    const float target = static_cast<float>(state.range(0));
    for (auto _ : state)
        seek_music(target);
    close_bench_music();
}

void whole_seek(benchmark::State& state)
{
    Show* show = bench_show();
    if (!show) {
        state.SkipWithError("the data set could not be loaded");
        return;
    }
    if (!open_bench_music(state))
        return;
    std::vector<uint32_t> frame(FRAME_PIXELS);
    const float target = static_cast<float>(state.range(0));
    // After a seek to the end has kept states along the script.
    show->replay_checkpoints.clear();
    show_seek(*show, frame.data(), last_event_end(timeline_events, TIMELINE_EVENT_COUNT), FRAME_STEP);
    for (auto _ : state) {
        seek_show_and_music(*show, frame.data(), target, FRAME_STEP, true, true);
        benchmark::DoNotOptimize(frame.data());
    }
    close_bench_music();
}

// Each target from nothing kept, keeping states or not, and from the states
// kept along the script.
void seek_state_cases(benchmark::internal::Benchmark* b)
{
    for (int t : {0, 20, 131, 200, 265})
        for (const auto& [cold, keeps] : {std::pair{1, 1}, std::pair{1, 0}, std::pair{0, 1}})
            b->Args({t, cold, keeps});
}

} // namespace

BENCHMARK(rebuild_show_state)->Name("seek/show_state")->ArgNames({"t", "cold", "keeps"})
    ->Apply(seek_state_cases)->Unit(benchmark::kMillisecond);
BENCHMARK(prepare_seeks)->Name("seek/prepare")->ArgName("slice_ms")->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(restart_music)->Name("seek/music")->Arg(0)->Arg(131)->Arg(265)->Unit(benchmark::kMillisecond);
BENCHMARK(whole_seek)->Name("seek/whole")->Arg(0)->Arg(20)->Arg(131)->Arg(200)->Arg(265)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
