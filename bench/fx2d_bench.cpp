// Speed of the full-frame 2D effects, frame filters and grid mappers at
// 320 x 240, each beside a plain copy of as many bytes as the effect reads
// and writes (the "copy/..." rows: same traffic, no work).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "fx2d/distortion.h"
#include "fx2d/frame_utils.h"
#include "fx2d/mapping_grid.h"
#include "fx2d/particle_burst.h"
#include "fx2d/picture_zoom.h"
#include "fx2d/rotozoom.h"
#include "parts/frame_filters.h"
#include "parts/grid_mappers.h"
#include "platform/cpu.h"
#include "timeline/blenders.h"

namespace {

constexpr int pixels = 320 * 240;
constexpr int64_t frame_bytes = pixels * 4;

// Sources and tables shared by the benchmarks, with one frame as the common destination. The
// texture's 65536 texels make a 256 x 256 square, while picture and frame hold 320 x 240 pixels.
struct Inputs {
    std::vector<uint32_t> texture, picture, frame, scratch;
    std::unique_ptr<DistortionTables> distortion = std::make_unique<DistortionTables>();
    std::unique_ptr<ParticleBurst> burst = std::make_unique<ParticleBurst>();
    MappingGrid grid;
    Inputs() : texture(65536), picture(pixels), frame(pixels), scratch(pixels)
    {
        std::mt19937 rng(1);
        for (uint32_t& t : texture)
            t = rng() & 0x00FFFFFF;
        for (uint32_t& p : picture)
            p = rng() & 0x00FFFFFF;
        // The distortion tables and the burst are prepared here, once, so their cost stays out of
        // each timed loop.
        build_distortion_tables(*distortion);
        particle_burst_setup(*burst);
    }
};

Inputs& inputs()
{
    // The frame keeps whatever the previous benchmark left in it. A benchmark whose effect reads
    // the frame and needs a known start has to copy the picture over it first, as smear and
    // soften_in_place do.
    static Inputs in;
    return in;
}

// Bytes moved and pixels done per frame (items per second are pixels).
void report(benchmark::State& state, int64_t bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * pixels);
}

// A copy that reads and writes as many bytes as an effect moving `bytes` in all.
void copy_of(benchmark::State& state)
{
    const int64_t bytes = state.range(0);
    // The argument is the whole traffic, so each buffer needs half of it: 614400 bytes for
    // map_bytes means 307200 read and 307200 written.
    std::vector<unsigned char> a(bytes / 2 + 64), b(bytes / 2 + 64);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes / 2);
        benchmark::ClobberMemory();
    }
    report(state, bytes);
}

// Traffic of each effect: frame-sized reads and writes, plus tables.
constexpr int64_t distortion_bytes = 6 * pixels + frame_bytes + frame_bytes;  // six table windows, texels, frame
constexpr int64_t map_bytes = 2 * frame_bytes;                                 // texels or source, frame
constexpr int64_t add_bytes = 3 * frame_bytes;                                 // picture, frame read and written
constexpr int64_t smear_bytes = 4 * frame_bytes;                               // two passes
constexpr int64_t fill_bytes = frame_bytes;

void distortion_a(benchmark::State& state)
{
    Inputs& in = inputs();
    float s = 0;
    for (auto _ : state) {
        // The position moves before each call, so the first iteration draws at 1 and the timing
        // covers many positions instead of a single one.
        table_distortion_a(*in.distortion, in.frame.data(), in.texture.data(), s += 1.0f);
        benchmark::ClobberMemory();
    }
    report(state, distortion_bytes);
}

void distortion_b(benchmark::State& state)
{
    Inputs& in = inputs();
    float s = 0;
    for (auto _ : state) {
        table_distortion_b(*in.distortion, in.frame.data(), in.texture.data(), s += 0.01f, 1);
        benchmark::ClobberMemory();
    }
    report(state, distortion_bytes);
}

void rotating_zoom(benchmark::State& state)
{
    Inputs& in = inputs();
    float a = 0;
    for (auto _ : state) {
        rotozoom(in.frame.data(), in.texture.data(), a += 1.0f, 150.0f);
        benchmark::ClobberMemory();
    }
    report(state, map_bytes);
}

void picture_zoom(benchmark::State& state)
{
    Inputs& in = inputs();
    for (auto _ : state) {
        // The frame is not restored between iterations, so each call starts from the result of the
        // last. Restoring it would add a copy to the time.
        picture_zoom_add(in.frame.data(), in.picture.data(), 320.0f);
        benchmark::ClobberMemory();
    }
    report(state, add_bytes);
}

template <void (*Map)(const MappingGrid&, uint32_t*, const uint32_t*, int, int)>
void grid_texture(benchmark::State& state)
{
    Inputs& in = inputs();
    // Built once before the loop, so only the mapping through the grid is timed. The building has
    // its own benchmark, grid_builders.
    grid_build_wave(in.grid, 0, 0, 1.4f, 1.2f, 3.0f);
    for (auto _ : state) {
        Map(in.grid, in.frame.data(), in.texture.data(), 40, 30);
        benchmark::ClobberMemory();
    }
    report(state, map_bytes);
}

void grid_frame(benchmark::State& state)
{
    Inputs& in = inputs();
    grid_build_zoom(in.grid, 0.6f, 0.2f);
    for (auto _ : state) {
        // Reads the picture and writes the frame, so source and destination never overlap and the
        // input is the same on every iteration.
        grid_map_frame(in.grid, in.frame.data(), in.picture.data(), 40, 30);
        benchmark::ClobberMemory();
    }
    report(state, map_bytes);
}

void grid_builders(benchmark::State& state)
{
    // A local grid, so the shared one in inputs() is left alone.
    MappingGrid grid;
    float t = 0;
    for (auto _ : state) {
        grid_build_wave(grid, t, 2 * t, 1.4f * t, 1.7f * std::sin(1.5f * t), t);
        grid_build_zoom(grid, 0.5f, t);
        t += 0.01f;
        benchmark::ClobberMemory();
    }
    // The items are grid points here, not pixels, and each iteration builds two grids. The rate
    // cannot be set beside those of the full-frame effects.
    state.SetItemsProcessed(state.iterations() * 2 * grid_columns * grid_rows);
}

// The smear and the softener in the forms of a set, as the show picks them.
template <InstructionSet Set>
void smear_frame_in(uint32_t* frame, int strength)
{
    smear_frame(KernelForms{Set}, frame, strength);
}

// The strength is the argument. A form whose set this processor lacks is
// skipped.
template <void (*Smear)(uint32_t*, int), InstructionSet Needs = InstructionSet::plain>
void smear(benchmark::State& state)
{
    // Must come before the first call of Smear, since running instructions the processor lacks
    // would end the whole program. Forms registered without a set are checked against plain.
    if (!cpu_runs(Needs)) {
        state.SkipWithError("this processor lacks the form's instruction set");
        return;
    }
    Inputs& in = inputs();
    // Restored once per run, not per iteration, so the smear is applied again and again to its own
    // output.
    in.frame = in.picture;
    const int strength = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Smear(in.frame.data(), strength);
        benchmark::ClobberMemory();
    }
    report(state, smear_bytes);
}

// Fixes the set at compile time. soften_frame takes the forms as its first argument, and this
// wrapper gives it the two-pointer signature that soften_in_place expects.
template <InstructionSet Set>
void soften_frame_in(uint32_t* destination, const uint32_t* source)
{
    soften_frame(KernelForms{Set}, destination, source);
}

template <void (*Soften)(uint32_t*, const uint32_t*), InstructionSet Needs = InstructionSet::plain>
void soften_in_place(benchmark::State& state)
{
    if (!cpu_runs(Needs)) {
        state.SkipWithError("this processor lacks the form's instruction set");
        return;
    }
    Inputs& in = inputs();
    in.frame = in.picture;
    for (auto _ : state) {
        // The same pointer is source and destination, so each pass softens the result of the one
        // before.
        Soften(in.frame.data(), in.frame.data());
        benchmark::ClobberMemory();
    }
    report(state, map_bytes);
}

// The counterpart of soften_in_place with a separate source: the picture is never written, so each
// iteration gets the same input. There is no check of the processor, so a form that needs one
// cannot simply be registered here.
template <void (*Soften)(uint32_t*, const uint32_t*)>
void soften_apart(benchmark::State& state)
{
    Inputs& in = inputs();
    for (auto _ : state) {
        Soften(in.frame.data(), in.picture.data());
        benchmark::ClobberMemory();
    }
    report(state, map_bytes);
}

// The two calls of the show: the tunnel's sparks and the spark overlay.
template <void (*Blur)(uint32_t*, float, float, float, float, float)>
void blur(benchmark::State& state)
{
    Inputs& in = inputs();
    // Argument 0 selects the sparks of the tunnel, 1 the overlay. They differ in centre and in the
    // three factors.
    const bool overlay = state.range(0) == 1;
    for (auto _ : state) {
        // The blur changes the frame it reads, so the picture is put back before every call. The
        // pause keeps that copy out of the measured time.
        state.PauseTiming();
        in.frame = in.picture;
        state.ResumeTiming();
        if (overlay)
            Blur(in.frame.data(), 160, 120, 0.031f, 0.45f, 0.85f);
        else
            Blur(in.frame.data(), 160, 175, 0.16f, 0.85f, 0.45f);
        benchmark::ClobberMemory();
    }
    report(state, add_bytes);
}

template <void (*Fill)(void*, uint32_t, int)>
void fill(benchmark::State& state)
{
    Inputs& in = inputs();
    for (auto _ : state) {
        // 307200 is the size of the whole frame in bytes, 76800 pixels of 4 bytes, and equals
        // frame_bytes.
        Fill(in.frame.data(), 0, 307200);
        benchmark::ClobberMemory();
    }
    report(state, fill_bytes);
}

void colour_keyed(benchmark::State& state)
{
    Inputs& in = inputs();
    for (auto _ : state) {
        // The key is the picture's own first pixel, so at least one pixel matches. Among random
        // 24-bit colours a second match is unlikely, so nearly all pixels take the path of a
        // colour that differs from the key.
        copy_colour_keyed(in.frame.data(), in.picture.data(), in.picture[0], pixels);
        benchmark::ClobberMemory();
    }
    report(state, map_bytes);
}

// The burst is not a full-frame effect: 660 sprites of a few pixels each
// (at z around 200 about 9 x 9), as the tunnel draws it.
void particles(benchmark::State& state)
{
    Inputs& in = inputs();
    // Argument 0 forces the plain forms. Any other value takes what best_instruction_set()
    // returns, so the fast row may stand for different kernels on different machines.
    const KernelForms forms{state.range(0) ? best_instruction_set() : InstructionSet::plain};
    float t = 0;
    for (auto _ : state) {
        // The time moves on by 0.02 per iteration, which turns the burst and raises the last
        // argument by 2 each time, from 384. The frame is not cleared in between.
        particle_burst_draw(forms, *in.burst, in.frame.data(), 0.5f * t, 0, t, 0, 125, 200, 384 + 100 * t);
        t += 0.02f;
        benchmark::ClobberMemory();
    }
    // Counts particles, not pixels, and gives no byte rate, because the sprites cover only part of
    // the frame.
    state.SetItemsProcessed(state.iterations() * particle_count);
}

}

BENCHMARK(distortion_a)->Name("table_distortion_a");
BENCHMARK(distortion_b)->Name("table_distortion_b");
// The argument is 6 * 76800 + 2 * 307200 = 1075200 bytes, so this row copies 537600 bytes per
// iteration.
BENCHMARK(copy_of)->Name("copy/table_distortion")->Arg(distortion_bytes);
BENCHMARK(rotating_zoom)->Name("rotozoom");
BENCHMARK(grid_texture<grid_map_texture_plain>)->Name("grid_map_texture/plain");
BENCHMARK(grid_texture<grid_map_texture_mmx>)->Name("grid_map_texture/fast");
BENCHMARK(grid_frame)->Name("grid_map_frame");
BENCHMARK(colour_keyed)->Name("copy_colour_keyed");
BENCHMARK(soften_in_place<soften_frame_plain>)->Name("soften_frame_in_place/plain");
BENCHMARK(soften_in_place<soften_frame_mmx>)->Name("soften_frame_in_place/fast");
BENCHMARK(soften_in_place<soften_frame_in<InstructionSet::avx2>, InstructionSet::avx2>)
    ->Name("soften_frame_in_place/avx2");
BENCHMARK(soften_apart<soften_frame_plain>)->Name("soften_frame_apart/plain");
BENCHMARK(soften_apart<soften_frame_mmx>)->Name("soften_frame_apart/fast");
// The yardstick for the rows that read one frame's worth of pixels and write one: rotozoom, the
// grid maps, the colour-keyed copy and the softeners.
BENCHMARK(copy_of)->Name("copy/read_and_write_a_frame")->Arg(map_bytes);
BENCHMARK(picture_zoom)->Name("picture_zoom_add_320");
BENCHMARK(blur<radial_blur_plain>)->Name("radial_blur_sparks/plain")->Arg(0);
BENCHMARK(blur<radial_blur_mmx>)->Name("radial_blur_sparks/fast")->Arg(0);
BENCHMARK(blur<radial_blur_plain>)->Name("radial_blur_overlay/plain")->Arg(1);
BENCHMARK(blur<radial_blur_mmx>)->Name("radial_blur_overlay/fast")->Arg(1);
// Three frames of traffic, 921600 bytes, become a copy of 460800 bytes, one and a half frames.
BENCHMARK(copy_of)->Name("copy/add_a_frame")->Arg(add_bytes);
// Each Arg makes a row of its own, so every form is timed at strength 64 and at strength 12.
BENCHMARK(smear<smear_frame_plain>)->Name("smear_frame/plain")->Arg(64)->Arg(12);
BENCHMARK(smear<smear_frame_mmx>)->Name("smear_frame/fast")->Arg(64)->Arg(12);
BENCHMARK(smear<smear_frame_in<InstructionSet::avx2>, InstructionSet::avx2>)
    ->Name("smear_frame/avx2")
    ->Arg(64)
    ->Arg(12);
BENCHMARK(copy_of)->Name("copy/smear")->Arg(smear_bytes);
BENCHMARK(fill<fill_buffer32_plain>)->Name("fill_buffer32/plain");
BENCHMARK(fill<fill_buffer32_mmx>)->Name("fill_buffer32/fast");
// A fill only writes. Doubling the argument makes copy_of write the same 307200 bytes as the fill,
// with as many read besides.
BENCHMARK(copy_of)->Name("copy/fill")->Arg(2 * fill_bytes);
BENCHMARK(grid_builders)->Name("grid_build_wave_and_zoom");
BENCHMARK(particles)->Name("particle_burst_draw/plain")->Arg(0);
BENCHMARK(particles)->Name("particle_burst_draw/fast")->Arg(1);
