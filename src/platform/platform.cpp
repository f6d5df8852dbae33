// Back-end selection for the whole platform layer.
#include "platform/platform.h"

#include <SDL.h>

namespace {
PlatformConfig current_config;
bool sdl_started = false;
}

bool platform_init(const PlatformConfig& config, const char** error)
{
    current_config = config;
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
    return true;
}

void platform_shutdown()
{
    if (sdl_started) {
        SDL_Quit();
        sdl_started = false;
    }
}

Backend platform_backend()
{
    return current_config.backend;
}

const PlatformConfig& platform_config()
{
    return current_config;
}
