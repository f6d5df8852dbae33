// The headless sound card: no output, but the buffers play all the same,
// driven by the show clock, so streaming behaves as with a real card (and
// exactly reproducibly under the fixed-step clock). With a WAV path set,
// everything mixed is written there as 16-bit stereo; a tap, when set, is
// handed the same samples as they are mixed.
//
// The mix runs at the frequency of the first buffer that plays, not at the
// primary rate: buffers at that frequency are then copied sample for sample,
// so the file holds the decoded soundtrack exactly. The stream starts when
// that first buffer starts.
#include <cstdio>

#include "platform/clock.h"
#include "platform/sound_backend.h"
#include "platform/sound_mixer.h"
#include "platform/wav_file.h"

namespace {

int primary_rate = 22050;
bool running = false;
int mix_rate = 0;
ClockMark start_mark;
int64_t frames_mixed = 0;
WavFile wav;

void mix_up_to_clock()
{
    if (!running)
        return;
    int64_t target = clock_samples_since(start_mark, mix_rate);
    int16_t chunk[2 * 4096];
    const SoundTap& tap = sound_tap();
    while (frames_mixed < target) {
        int n = static_cast<int>(target - frames_mixed < 4096 ? target - frames_mixed : 4096);
        mixer_mix(chunk, n, mix_rate);
        if (wav.is_open() && !wav.write_frames(chunk, n)) {
            std::fprintf(stderr, "sound: cannot write the WAV file %s\n", sound_wav_output_path());
            wav.close();
        }
        if (tap.take)
            tap.take(tap.context, chunk, n, mix_rate);
        frames_mixed += n;
    }
}

bool headless_open(int rate, int)
{
    primary_rate = rate;
    running = false;
    mix_rate = 0;
    frames_mixed = 0;
    const char* path = sound_wav_output_path();
    if (path[0] != '\0' && !wav.create(path, 2, rate))
        std::fprintf(stderr, "sound: cannot create the WAV file %s\n", path);
    return true;
}

void headless_close()
{
    mix_up_to_clock();
    running = false;
    if (wav.is_open() && !wav.close())
        std::fprintf(stderr, "sound: cannot finish the WAV file %s\n", sound_wav_output_path());
}

void headless_enter()
{
    mix_up_to_clock();
}

void headless_leave() {}

void headless_started(int frequency)
{
    if (running)
        return;
    running = true;
    mix_rate = frequency > 0 ? frequency : primary_rate;
    start_mark = clock_mark();
    frames_mixed = 0;
    wav.set_rate(mix_rate);
}

int headless_stream_rate()
{
    return running ? mix_rate : 0;
}

const SoundBackend headless_backend = {headless_open,  headless_close,  headless_enter,
                                       headless_leave, headless_started, headless_stream_rate};

} // namespace

const SoundBackend& sound_backend_headless()
{
    return headless_backend;
}
