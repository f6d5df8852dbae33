// Private to the platform layer: what each display back end provides. The
// surface memory itself is common and lives in display_device.cpp.
#pragma once
#include <cstdint>

struct DisplayBackend {
    bool (*create)();
    bool (*accepts_mode)(int width, int height, int bits);
    bool (*start_mode)(int width, int height, int bits);
    int (*pitch_padding)();
    bool (*can_lock)();
    void (*show)(const uint8_t* pixels, int pitch);
    void (*wait_vblank)();
    void (*release)();
};

// The back end of the screen build: SDL natively, a canvas in a browser.
extern const DisplayBackend display_backend_screen;
extern const DisplayBackend display_backend_headless;
