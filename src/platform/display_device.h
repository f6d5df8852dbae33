// The screen device in the shape the display code expects of it: a device
// that is created, told to take over the screen, set to a mode (width, height,
// bits per pixel), given a primary surface, and whose surface is locked for
// writing and unlocked to be shown.
#pragma once
#include <cstdint>

bool display_device_create();
bool display_device_take_screen();
bool display_device_set_mode(int width, int height, int bits);
bool display_device_create_primary();
// The surface memory and its pitch in bytes; false when it cannot be locked
// (no surface, or the window is minimised).
bool display_device_lock(void** pixels, int* pitch_bytes);
// Ends the lock and puts the surface on the screen.
bool display_device_unlock();
// Returns when the display's next refresh has begun (SDL: presentation is
// then synchronised with the refresh).
void display_device_wait_vblank();
// Releases the surface and the device; false if there was no device.
bool display_device_release();

// What the screen surface holds, for frame capture.
struct SurfaceView {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0, bits = 0, pitch = 0;
};
bool display_device_surface(SurfaceView* view);

// Headless test hooks: which modes are accepted (bit n for the show's mode
// number n: 320x240x32, x24, x16, 640x480x32, x24, x16; default all), extra
// bytes at the end of each surface row, and lock failure.
void headless_display_accept_modes(unsigned mode_mask);
void headless_display_set_pitch_padding(int bytes);
void headless_display_fail_lock(bool fail);
