// The headless screen: accepts every mode (unless a test restricts them) and
// shows nothing; the surface can still be read back for capture.
#include "platform/display_backend.h"
#include "platform/display_device.h"

namespace {

// Stands in for a real screen by answering the device's calls from three settings that the test
// hooks change. The settings live outside the device, so they outlast its release and stay until a
// hook sets them again.
unsigned accepted_modes = 0x3F;
int padding_bytes = 0;
bool lock_fails = false;

int mode_number(int width, int height, int bits)
{
    int base = (width == 320 && height == 240) ? 0 : (width == 640 && height == 480) ? 3 : -1;
    int depth = bits == 32 ? 0 : bits == 24 ? 1 : bits == 16 ? 2 : -1;
    // 640x480 at 16 bits gives 3 + 2 = 5, which accepts_mode tests as mask bit 0x20; an unknown
    // size or depth gives -1.
    return (base < 0 || depth < 0) ? -1 : base + depth;
}

bool create() { return true; }

bool accepts_mode(int width, int height, int bits)
{
    int n = mode_number(width, height, bits);
    return n >= 0 && (accepted_modes & (1u << n)) != 0;
}

bool start_mode(int, int, int) { return true; }
int pitch_padding() { return padding_bytes; }
bool can_lock() { return !lock_fails; }
void show(const uint8_t*, int) {}
void wait_vblank() {}
void release() {}

} // namespace

const DisplayBackend display_backend_headless = {
    create, accepts_mode, start_mode, pitch_padding, can_lock, show, wait_vblank, release,
};

void headless_display_accept_modes(unsigned mode_mask)
{
    accepted_modes = mode_mask;
}

void headless_display_set_pitch_padding(int bytes)
{
    // A negative count becomes 0, so the pitch is never shorter than a row's pixels.
    padding_bytes = bytes > 0 ? bytes : 0;
}

void headless_display_fail_lock(bool fail)
{
    lock_fails = fail;
}
