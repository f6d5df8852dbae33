// Speed of the frame blenders over one 320 x 240 frame, plain against fast,
// beside a plain copy of the same bytes.
#include "timeline/blenders.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int frame_pixels = 320 * 240;

// Two random sources and one destination, each of 76800 pixels. The fixed seed gives the same
// pixels on every run, so the plain and the fast form of a blender are timed on equal data.
struct Frames {
    std::vector<uint32_t> a, b, d;
    Frames() : a(frame_pixels), b(frame_pixels), d(frame_pixels)
    {
        std::mt19937 rng(1);
        for (int i = 0; i < frame_pixels; ++i) {
            a[i] = rng() & 0x00FFFFFF;
            b[i] = rng() & 0x00FFFFFF;
        }
    }
};

Frames& frames()
{
    // Built on the first call, before the caller's timed loop begins, then shared. The benchmarks
    // write only to d, so a and b keep their values throughout.
    static Frames f;
    return f;
}

void count_pixels(benchmark::State& state, int frames_read)
{
    state.SetItemsProcessed(state.iterations() * frame_pixels);
    // The frames read plus the one written. A crossfade reads two, so it counts 76800 * 4 * 3 =
    // 921600 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * frame_pixels * 4 * (frames_read + 1));
}

template <void (*Blend)(uint32_t*, const uint32_t*, int, int)>
void level_blender(benchmark::State& state)
{
    Frames& f = frames();
    for (auto _ : state) {
        Blend(f.d.data(), f.a.data(), 100, frame_pixels);
        // Makes the compiler treat memory as observed here, so the pixels written to d cannot be
        // optimised away.
        benchmark::ClobberMemory();
    }
    count_pixels(state, 1);
}

template <void (*Blend)(uint32_t*, const uint32_t*, const uint32_t*, int, int)>
void crossfade_blender(benchmark::State& state)
{
    Frames& f = frames();
    for (auto _ : state) {
        Blend(f.d.data(), f.a.data(), f.b.data(), 100, frame_pixels);
        benchmark::ClobberMemory();
    }
    count_pixels(state, 2);
}

template <void (*Blend)(uint32_t*, const uint32_t*, const uint32_t*, int, int, int)>
void mix_blender(benchmark::State& state)
{
    Frames& f = frames();
    for (auto _ : state) {
        Blend(f.d.data(), f.a.data(), f.b.data(), 200, 150, frame_pixels);
        benchmark::ClobberMemory();
    }
    count_pixels(state, 2);
}

template <void (*Blend)(uint32_t*, const uint32_t*, const uint32_t*, int)>
void pair_blender(benchmark::State& state)
{
    Frames& f = frames();
    for (auto _ : state) {
        Blend(f.d.data(), f.a.data(), f.b.data(), frame_pixels);
        benchmark::ClobberMemory();
    }
    count_pixels(state, 2);
}

// The envelope's case: the frame blended onto itself.
template <void (*Blend)(uint32_t*, const uint32_t*, int, int)>
void level_blender_in_place(benchmark::State& state)
{
    Frames& f = frames();
    // Copied once, outside the timing. From the second iteration on, the blender works on what the
    // one before it left in d, not on a fresh copy of a.
    f.d = f.a;
    for (auto _ : state) {
        Blend(f.d.data(), f.d.data(), 255, frame_pixels);
        benchmark::ClobberMemory();
    }
    // Source and destination are the same memory, so its 307200 bytes are counted once, as the
    // frame written. The bytes per second are therefore not on the same footing as in the rows
    // that read a separate source.
    count_pixels(state, 0);
}

void frame_copy(benchmark::State& state)
{
    Frames& f = frames();
    for (auto _ : state) {
        std::memcpy(f.d.data(), f.a.data(), frame_pixels * 4);
        benchmark::ClobberMemory();
    }
    count_pixels(state, 1);
}

}

BENCHMARK(frame_copy)->Name("memcpy");
BENCHMARK(level_blender<blend_fade_plain>)->Name("fade/plain");
BENCHMARK(level_blender<blend_fade_mmx>)->Name("fade/fast");
BENCHMARK(level_blender_in_place<blend_fade_plain>)->Name("fade_in_place/plain");
BENCHMARK(level_blender_in_place<blend_fade_mmx>)->Name("fade_in_place/fast");
BENCHMARK(level_blender<blend_flash_plain>)->Name("flash/plain");
BENCHMARK(level_blender<blend_flash_mmx>)->Name("flash/fast");
BENCHMARK(crossfade_blender<blend_crossfade_plain>)->Name("crossfade/plain");
BENCHMARK(crossfade_blender<blend_crossfade_mmx>)->Name("crossfade/fast");
BENCHMARK(mix_blender<blend_mix_plain>)->Name("mix/plain");
BENCHMARK(mix_blender<blend_mix_mmx>)->Name("mix/fast");
BENCHMARK(pair_blender<blend_multiply_plain>)->Name("multiply/plain");
BENCHMARK(pair_blender<blend_multiply_mmx>)->Name("multiply/fast");
BENCHMARK(pair_blender<blend_add_plain>)->Name("add/plain");
BENCHMARK(pair_blender<blend_add_mmx>)->Name("add/fast");
