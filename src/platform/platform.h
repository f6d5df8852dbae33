// The platform layer: the one place that talks to the window system, the
// screen, the sound card and the clock. Each device has a small interface of
// its own (window.h, clock.h, display_device.h, sound_device.h, cpu.h) with an
// SDL back end, a web back end (a page in a browser) and a headless back end;
// the back end is chosen once here.
#pragma once

enum class Backend { sdl, headless, web };

// The back end that shows the show on this build's screen: SDL natively, the
// page's canvas in a browser.
constexpr Backend screen_backend()
{
#ifdef __EMSCRIPTEN__
    return Backend::web;
#else
    return Backend::sdl;
#endif
}

struct PlatformConfig {
    Backend backend = Backend::sdl;
    bool windowed = false;   // SDL: start in a window three times the mode's size instead of full screen
    bool stretch = false;    // SDL: fill the screen with the aspect kept, not only by whole multiples
    bool vsync = false;      // SDL: presentation waits for the display's refresh
};

// Starts the chosen back end. For SDL this initialises the video subsystem;
// on failure it returns false and says why in *error.
bool platform_init(const PlatformConfig& config, const char** error);
void platform_shutdown();

Backend platform_backend();
const PlatformConfig& platform_config();
