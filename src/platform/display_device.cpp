// The portable half of the screen device: the primary surface's memory and the
// device's life cycle; the back end shows the surface.
#include "platform/display_device.h"

#include <cstddef>
#include <vector>

#include "platform/display_backend.h"
#include "platform/platform.h"

namespace {

// Holds the one display device of the program and passes the mode, lock and display work to a back
// end chosen at creation. The calls build on each other: create, take the screen, set a mode,
// create the primary surface, then lock and unlock for each frame. Each step checks the state left
// by the earlier ones and returns false when it is missing. Pixels written under a lock reach the
// back end's show on unlock.
struct DeviceState {
    const DisplayBackend* backend = nullptr;
    bool screen_taken = false;
    int width = 0, height = 0, bits = 0, pitch = 0;
    bool has_surface = false;
    bool locked = false;
    std::vector<uint8_t> surface;
};

DeviceState device;

} // namespace

bool display_device_create()
{
    if (device.backend)
        return true;
    const DisplayBackend* backend =
        platform_backend() == Backend::headless ? &display_backend_headless : &display_backend_screen;
    if (!backend->create())
        return false;
    // The state is filled only after the back end's create succeeds, so a failed attempt leaves no
    // device and can be repeated.
    device = DeviceState{};
    device.backend = backend;
    return true;
}

bool display_device_take_screen()
{
    if (!device.backend)
        return false;
    device.screen_taken = true;
    return true;
}

bool display_device_set_mode(int width, int height, int bits)
{
    if (!device.backend || !device.screen_taken)
        return false;
    if (!device.backend->accepts_mode(width, height, bits))
        return false;
    if (!device.backend->start_mode(width, height, bits))
        return false;
    device.width = width;
    device.height = height;
    device.bits = bits;
    return true;
}

bool display_device_create_primary()
{
    if (!device.backend || device.bits == 0)
        return false;
    // With padding 8, a 320x240 mode at 24 bits has 960-byte rows, a pitch of 968 and 232320
    // zeroed bytes.
    int row_bytes = device.width * (device.bits / 8);
    device.pitch = row_bytes + device.backend->pitch_padding();
    device.surface.assign(static_cast<size_t>(device.pitch) * device.height, 0);
    device.has_surface = true;
    return true;
}

bool display_device_lock(void** pixels, int* pitch_bytes)
{
    if (!device.has_surface || !device.backend->can_lock())
        return false;
    device.locked = true;
    *pixels = device.surface.data();
    *pitch_bytes = device.pitch;
    return true;
}

bool display_device_unlock()
{
    if (!device.has_surface || !device.locked)
        return false;
    device.locked = false;
    device.backend->show(device.surface.data(), device.pitch);
    return true;
}

void display_device_wait_vblank()
{
    if (device.backend)
        device.backend->wait_vblank();
}

bool display_device_release()
{
    if (!device.backend)
        return false;
    device.backend->release();
    // This frees the pixel memory, so pointers obtained from a lock or a SurfaceView are invalid
    // afterwards.
    device = DeviceState{};
    return true;
}

bool display_device_surface(SurfaceView* view)
{
    if (!device.has_surface)
        return false;
    view->pixels = device.surface.data();
    view->width = device.width;
    view->height = device.height;
    view->bits = device.bits;
    view->pitch = device.pitch;
    return true;
}
