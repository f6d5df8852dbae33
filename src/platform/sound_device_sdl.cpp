// The SDL sound card: SDL's audio thread runs the mixer into the device's
// stereo stream and so advances the play cursors as a card would; the main
// thread touches the buffers only under SDL's audio lock.
//
// The primary format is a request, as it is for cards that mix at the
// system's rate: the stream runs at the default device's own rate when SDL can
// tell it, otherwise at the primary rate.
#include <SDL.h>

#include "platform/sound_backend.h"
#include "platform/sound_mixer.h"

namespace {

SDL_AudioDeviceID device = 0;
int mix_rate = 0;

void SDLCALL fill_stream(void*, Uint8* stream, int length)
{
    mixer_mix(reinterpret_cast<int16_t*>(stream), length / 4, mix_rate);
}

bool sdl_open(int rate, int)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    SDL_AudioSpec preferred;
    SDL_zero(preferred);
    if (SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq >= rate)
        want.freq = preferred.freq;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill_stream;
    SDL_AudioSpec have;
    SDL_zero(have);
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_rate = have.freq;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void sdl_close()
{
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void sdl_enter()
{
    SDL_LockAudioDevice(device);
}

void sdl_leave()
{
    SDL_UnlockAudioDevice(device);
}

void sdl_started(int) {}

int sdl_stream_rate()
{
    return device != 0 ? mix_rate : 0;
}

const SoundBackend sdl_backend = {sdl_open, sdl_close, sdl_enter, sdl_leave, sdl_started, sdl_stream_rate};

} // namespace

const SoundBackend& sound_backend_screen()
{
    return sdl_backend;
}
