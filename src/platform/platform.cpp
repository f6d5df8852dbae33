// Back-end selection for the whole platform layer.
#include "platform/platform.h"

#include "platform/clock.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

namespace {
PlatformConfig current_config;
#ifndef __EMSCRIPTEN__
bool sdl_started = false;
#endif
}

bool platform_init(const PlatformConfig& config, const char** error)
{
    current_config = config;
#ifndef __EMSCRIPTEN__
    if (config.backend == Backend::sdl && !sdl_started) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            static char message[512];
            SDL_snprintf(message, sizeof message, "cannot open a display: %s", SDL_GetError());
            if (error)
                *error = message;
            return false;
        }
        sdl_started = true;
    }
#else
    (void)error;   // the page is there before the program starts
    // The real clock counts from here, as a native one counts from the
    // program's start (the bench report's start-up time).
    (void)clock_real_seconds();
#endif
    return true;
}

void platform_shutdown()
{
#ifndef __EMSCRIPTEN__
    if (sdl_started) {
        SDL_Quit();
        sdl_started = false;
    }
#endif
}

Backend platform_backend()
{
    return current_config.backend;
}

const PlatformConfig& platform_config()
{
    return current_config;
}
