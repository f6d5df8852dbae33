// Mixing the secondary buffers into the device's stereo stream: each buffer is
// stepped at its own frequency (linear interpolation between samples when the
// rates differ, the samples themselves when they match), weighted by its two
// channel gains, and its play cursor advances by exactly what it played.
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

std::vector<std::unique_ptr<SoundDeviceBuffer>> buffers;

constexpr int CHUNK_FRAMES = 1024;

float sample_at(const SoundDeviceBuffer& b, uint64_t index)
{
    if (b.bits == 16) {
        const uint8_t* p = b.data.data() + index * 2;
        return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8)));
    }
    return static_cast<float>((static_cast<int>(b.data[index]) - 128) * 256);
}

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
    for (int i = 0; i < frames; ++i) {
        uint64_t index = b.position >> 32;
        uint32_t frac = static_cast<uint32_t>(b.position);
        float v = sample_at(b, index);
        if (frac != 0) {
            uint64_t next = index + 1;
            if (next >= samples)
                next = b.looping ? 0 : index;
            float w = static_cast<float>(frac) * (1.0f / 4294967296.0f);
            v += (sample_at(b, next) - v) * w;
        }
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
    return static_cast<float>(std::pow(10.0, hundredths_db / 2000.0));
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
