// Speed of presentation: the work frame onto a headless screen surface in
// each mode, beside a plain copy of the frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/display.h"
#include "display/present.h"
#include "platform/platform.h"

namespace {

void present_mode(benchmark::State& state)
{
    int mode = static_cast<int>(state.range(0));
    int doubling = static_cast<int>(state.range(1));
    int wide_copy = static_cast<int>(state.range(2));
    PlatformConfig config;
    config.backend = Backend::headless;
    platform_init(config, nullptr);
    Display* d = open_display(mode, doubling, wide_copy);
    if (!d) {
        state.SkipWithError("display did not open");
        return;
    }
    for (int i = 0; i < FRAME_PIXELS; ++i)
        d->work_frame[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFF;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d->present(d));
        benchmark::ClobberMemory();
    }
    // Pixels written to the screen: the doubled modes write four per frame pixel.
    int64_t screen_pixels = (mode >= 3 && doubling) ? 640 * 480 : 320 * 240;
    state.SetItemsProcessed(state.iterations() * screen_pixels);
    close_display(d);
}

void copy_frame_bytes(benchmark::State& state)
{
    std::vector<uint32_t> src(320 * 240, 0x00123456), dst(320 * 240);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 320 * 240);
}

} // namespace

// Arguments: mode number, doubling method, wide copy.
BENCHMARK(present_mode)
    ->ArgNames({"mode", "doubling", "wide"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({3, 1, 1})
    ->Args({3, 2, 1})
    ->Args({5, 1, 0});
BENCHMARK(copy_frame_bytes);
