// Mixing the secondary buffers into the device's stereo stream: each buffer is
// stepped at its own frequency, weighted by its two channel gains, and its
// play cursor advances by exactly what it played. A buffer at the stream's
// rate is copied sample for sample; at any other rate it is read through a
// windowed-sinc filter, so neither its highs dull nor do they fold back as
// aliases.
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "maths/exact_math.h"
#include "platform/sound_resampler.h"

namespace {

std::vector<std::unique_ptr<SoundDeviceBuffer>> buffers;
// One filter for each pair of rates met so far (the music's channels share
// one), and room for the samples that one output sample reads.
std::vector<std::unique_ptr<ResampleKernel>> kernels;
std::vector<float> scratch_window;

constexpr int CHUNK_FRAMES = 1024;
constexpr uint64_t ONE = uint64_t{1} << 32;   // one sample in the 32.32 positions

float sample_at(const SoundDeviceBuffer& b, uint64_t index)
{
    if (b.bits == 16) {
        int16_t v;
        std::memcpy(&v, b.data.data() + index * 2, 2);
        return static_cast<float>(v);
    }
    return static_cast<float>((static_cast<int>(b.data[index]) - 128) * 256);
}

const ResampleKernel& kernel_for(int from_rate, int to_rate)
{
    for (const auto& k : kernels)
        if (k->from_rate == from_rate && k->to_rate == to_rate)
            return *k;
    kernels.push_back(std::make_unique<ResampleKernel>(make_resample_kernel(from_rate, to_rate)));
    if (scratch_window.size() < static_cast<size_t>(kernels.back()->taps))
        scratch_window.resize(static_cast<size_t>(kernels.back()->taps));
    return *kernels.back();
}

// The filtered value at `position`; outside a one-shot buffer there is
// silence, a looping one wraps around.
float filtered_at(const SoundDeviceBuffer& b, const ResampleKernel& k, uint64_t position, uint64_t samples,
                  float* window)
{
    const int64_t first = static_cast<int64_t>(position >> 32) - (k.taps / 2 - 1);
    const auto count = static_cast<int64_t>(samples);
    if (first >= 0 && first + k.taps <= count) {
        const uint8_t* p = b.data.data() + first * (b.bits / 8);
        if (b.bits == 16) {
            for (int j = 0; j < k.taps; ++j) {
                int16_t v;
                std::memcpy(&v, p + 2 * j, 2);
                window[j] = static_cast<float>(v);
            }
        } else {
            for (int j = 0; j < k.taps; ++j)
                window[j] = static_cast<float>((static_cast<int>(p[j]) - 128) * 256);
        }
    } else {
        for (int j = 0; j < k.taps; ++j) {
            int64_t index = first + j;
            if (index < 0 || index >= count) {
                if (!b.looping) {
                    window[j] = 0.0f;
                    continue;
                }
                index = ((index % count) + count) % count;
            }
            window[j] = sample_at(b, static_cast<uint64_t>(index));
        }
    }
    return k.apply(window, static_cast<uint32_t>(position));
}

} // namespace

void mixer_prepare_rates(int from_rate, int to_rate)
{
    if (from_rate > 0 && to_rate > 0 && from_rate != to_rate)
        kernel_for(from_rate, to_rate);
}

namespace {

// Adds up to `frames` frames of one buffer into acc; stops a one-shot buffer
// at its end.
void mix_buffer(SoundDeviceBuffer& b, float* acc, int frames, int out_rate)
{
    const uint64_t samples = b.data.size() / static_cast<uint64_t>(b.bits / 8);
    if (samples == 0 || b.frequency <= 0 || out_rate <= 0) {
        b.playing = false;
        return;
    }
    const uint64_t end = samples << 32;
    const uint64_t step = (static_cast<uint64_t>(b.frequency) << 32) / static_cast<uint64_t>(out_rate);
    const float gl = b.gain_left;
    const float gr = b.gain_right;
    const bool copy = step == ONE && static_cast<uint32_t>(b.position) == 0;
    const ResampleKernel* kernel = copy ? nullptr : &kernel_for(b.frequency, out_rate);
    for (int i = 0; i < frames; ++i) {
        float v = copy ? sample_at(b, b.position >> 32)
                       : filtered_at(b, *kernel, b.position, samples, scratch_window.data());
        acc[2 * i] += v * gl;
        acc[2 * i + 1] += v * gr;
        b.position += step;
        if (b.position >= end) {
            if (b.looping) {
                b.position %= end;
            } else {
                b.playing = false;
                b.position = 0;
                return;
            }
        }
    }
}

} // namespace

SoundDeviceBuffer* mixer_create_buffer(int bytes, int frequency, int bits, unsigned flags)
{
    auto b = std::make_unique<SoundDeviceBuffer>();
    b->data.assign(static_cast<size_t>(bytes), bits == 8 ? 0x80 : 0);
    b->bits = bits;
    b->flags = flags;
    b->frequency = frequency;
    mixer_update_gains(b.get());
    buffers.push_back(std::move(b));
    return buffers.back().get();
}

bool mixer_release_buffer(SoundDeviceBuffer* buffer)
{
    auto it = std::find_if(buffers.begin(), buffers.end(),
                           [buffer](const auto& owned) { return owned.get() == buffer; });
    if (it == buffers.end())
        return false;
    buffers.erase(it);
    return true;
}

void mixer_release_all()
{
    buffers.clear();
    kernels.clear();
}

bool mixer_owns(const SoundDeviceBuffer* buffer)
{
    return std::any_of(buffers.begin(), buffers.end(),
                       [buffer](const auto& owned) { return owned.get() == buffer; });
}

float mixer_gain(int hundredths_db)
{
    if (hundredths_db <= -10000)
        return 0.0f;
    if (hundredths_db >= 0)
        return 1.0f;
    return static_cast<float>(exact_pow(10.0, hundredths_db / 2000.0));
}

void mixer_update_gains(SoundDeviceBuffer* b)
{
    // Pan attenuates the far side only: left of centre lowers the right
    // channel, right of centre the left one.
    int left_db = b->volume + (b->pan > 0 ? -b->pan : 0);
    int right_db = b->volume + (b->pan < 0 ? b->pan : 0);
    b->gain_left = mixer_gain(left_db);
    b->gain_right = mixer_gain(right_db);
}

void mixer_mix(int16_t* out, int frames, int out_rate)
{
    float acc[2 * CHUNK_FRAMES];
    while (frames > 0) {
        int n = std::min(frames, CHUNK_FRAMES);
        std::fill(acc, acc + 2 * n, 0.0f);
        for (auto& b : buffers) {
            if (b->playing)
                mix_buffer(*b, acc, n, out_rate);
        }
        for (int i = 0; i < 2 * n; ++i) {
            long v = std::lrint(acc[i]);
            out[i] = static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
        }
        out += 2 * n;
        frames -= n;
    }
}
