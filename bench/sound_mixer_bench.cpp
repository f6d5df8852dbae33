// The software mixer's cost per period of the audio thread: the two channel
// buffers of the music mixed into 1024 stereo frames, copied at their own
// rate or read through the resampling filter at another.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sound_mixer.h"

namespace {

void mix_two_channels(benchmark::State& state)
{
    const int buffer_rate = static_cast<int>(state.range(0));
    const int out_rate = static_cast<int>(state.range(1));
    mixer_release_all();
    for (int pan : {-10000, 10000}) {
        SoundDeviceBuffer* b = mixer_create_buffer(1638400, buffer_rate, 16, 0x100E8);
        for (size_t i = 0; i < b->data.size(); ++i)
            b->data[i] = static_cast<uint8_t>(i * 31);
        b->pan = pan;
        mixer_update_gains(b);
        b->looping = true;
        b->playing = true;
    }
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        mixer_mix(out.data(), 1024, out_rate);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
    mixer_release_all();
}

} // namespace

// The music at the card's rate (a plain copy), on a 48 kHz card, and the
// half- and quarter-rate decoding options on it (all three resampled).
BENCHMARK(mix_two_channels)->Args({44100, 44100})->Args({44100, 48000})->Args({22050, 48000})->Args({11025, 48000});
