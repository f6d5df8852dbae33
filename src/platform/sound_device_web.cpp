// The browser's sound card: Web Audio asks the page for sound a block at a
// time, and the page has our own mixer make it at the audio context's rate
// (a ScriptProcessor: everything runs on the page's one thread, so the
// buffers need no lock).
#include <emscripten/emscripten.h>

#include <vector>

#include "platform/sound_backend.h"
#include "platform/sound_mixer.h"

namespace {

int mix_rate = 0;
std::vector<int16_t> block;

bool web_open(int, int)
{
    mix_rate = EM_ASM_INT({ return Module.openSound ? Module.openSound() : 0; });
    return mix_rate > 0;
}

void web_close()
{
    EM_ASM({ if (Module.closeSound) Module.closeSound(); });
    mix_rate = 0;
}

void web_enter() {}
void web_leave() {}
void web_started(int) {}

int web_stream_rate()
{
    return mix_rate;
}

const SoundBackend web_backend = {web_open, web_close, web_enter, web_leave, web_started, web_stream_rate};

} // namespace

const SoundBackend& sound_backend_screen()
{
    return web_backend;
}

// Called by the page's audio callback: `frames` interleaved 16-bit stereo
// frames at the stream's rate, or null while the device is closed.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* corvane_mix_sound(int frames)
{
    if (mix_rate <= 0 || frames <= 0)
        return nullptr;
    block.resize(static_cast<size_t>(frames) * 2);
    mixer_mix(block.data(), frames, mix_rate);
    return block.data();
}
