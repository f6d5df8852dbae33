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

extern const DisplayBackend display_backend_sdl;
extern const DisplayBackend display_backend_headless;
