// The browser's screen: the page's canvas, at the mode's size; the page
// scales it (no smoothing). It offers the 32-bit modes, whose pixels the
// canvas takes as they are, with the alpha byte set.
#include <emscripten/emscripten.h>

#include "platform/display_backend.h"
#include "platform/display_device.h"

namespace {

constexpr int CANVAS_BITS = 32;

bool create() { return true; }

bool accepts_mode(int width, int height, int bits)
{
    return bits == CANVAS_BITS && ((width == 320 && height == 240) || (width == 640 && height == 480));
}

bool start_mode(int width, int height, int)
{
    EM_ASM({ if (Module.startMode) Module.startMode($0, $1); }, width, height);
    return true;
}

int pitch_padding() { return 0; }
bool can_lock() { return true; }

void show(const uint8_t* pixels, int pitch)
{
    // 0x00RRGGBB words, little-endian: B, G, R, 0 in memory.
    EM_ASM({ Module.showFrame($0, $1); }, pixels, pitch);
}

void wait_vblank() {}
void release() {}

} // namespace

const DisplayBackend display_backend_screen = {
    create, accepts_mode, start_mode, pitch_padding, can_lock, show, wait_vblank, release,
};

// The screen surface as it was last shown, for the page's tests: a pointer
// to width x height words of 0x00RRGGBB (rows `pitch` bytes apart), or null.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* corvane_surface(int* width, int* height, int* pitch)
{
    SurfaceView view;
    if (!display_device_surface(&view) || view.bits != CANVAS_BITS)
        return nullptr;
    *width = view.width;
    *height = view.height;
    *pitch = view.pitch;
    return view.pixels;
}
