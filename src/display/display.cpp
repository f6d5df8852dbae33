// Opening the screen in the chosen or first accepted mode, and the drawing
// and presenting phases of the display record.
#include "display/display.h"

#include <cstdlib>
#include <cstring>

#include "display/present.h"
#include "platform/display_device.h"
#include "shell/build_variant.h"

int screen_width = 0;
int doubling_mode = 0;
int use_mmx_copy = 0;
uint32_t* work_frame = nullptr;
uint32_t* double_frame = nullptr;

namespace {

Display the_display;
int screen_depth_state = 0;
int screen_height_state = 0;
bool device_created = false;

struct ModeEntry {
    int width, height, bits;
};

const ModeEntry display_modes[6] = {
    {320, 240, 32}, {320, 240, 24}, {320, 240, 16},
    {640, 480, 32}, {640, 480, 24}, {640, 480, 16},
};

bool try_mode(int number)
{
    const ModeEntry& m = display_modes[number];
    screen_width = m.width;
    screen_depth_state = m.bits;
    screen_height_state = m.height;
    return display_device_set_mode(m.width, m.height, m.bits);
}

} // namespace

Display* open_display(int mode, int doubling, int mmx_flag)
{
    doubling_mode = doubling;
    if (mmx_flag)
        use_mmx_copy = 1;
    // Mode numbers outside the table select nothing that could be shown:
    // refuse them rather than open a screen the frame can never reach.
    if (mode < -1 || mode > 5)
        return nullptr;
    if (!display_device_create())
        return nullptr;
    device_created = true;
    if (!display_device_take_screen())
        return nullptr;

    if (mode >= 0) {
        if (!try_mode(mode))
            return nullptr;
    } else {
        int chosen = -1;
        for (int n = 0; n < 6 && chosen < 0; ++n)
            if (try_mode(n))
                chosen = n;
        if (chosen < 0)
            return nullptr;
        // An automatic fall-back to a 640-wide mode fills the screen.
        if (!lite_build() && screen_width == 640 && doubling != 2)
            doubling_mode = 1;
    }

    if (!display_device_create_primary())
        return nullptr;
    if (!work_frame) {
        work_frame = static_cast<uint32_t*>(std::malloc(WORK_WIDTH * WORK_HEIGHT * 4));
        if (!work_frame)
            return nullptr;
    }
    if (screen_width == 640 && !double_frame) {
        double_frame = static_cast<uint32_t*>(std::calloc(640 * 480, 4));
        if (!double_frame)
            return nullptr;
    }

    Display& d = the_display;
    d.width = WORK_WIDTH;
    d.height = WORK_HEIGHT;
    d.screen_depth = screen_depth_state;
    d.pitch_bytes = 0;
    d.pitch_pixels = 0;
    d.locked = 0;
    d.pixels = nullptr;
    d.clear = clear;
    d.present = present;
    d.begin_frame = begin_frame;
    d.end_frame = end_frame;
    d.screen_height = screen_height_state;
    return &d;
}

int close_display(Display*)
{
    if (!device_created)
        return 0;
    device_created = false;
    return display_device_release() ? 1 : 0;
}

int begin_frame(Display* d)
{
    if (d->locked)
        return 1;
    d->pixels = work_frame;
    d->locked = 1;
    d->pitch_bytes = d->width * 4;
    d->pitch_pixels = d->width;
    return 1;
}

int end_frame(Display* d)
{
    if (!d->locked)
        return 0;
    d->locked = 0;
    return 1;
}

int lock_screen(Display* d)
{
    if (d->locked)
        return 1;
    void* surface = nullptr;
    int pitch = 0;
    if (!display_device_lock(&surface, &pitch))
        return 0;
    d->pixels = static_cast<uint32_t*>(surface);
    d->pitch_bytes = pitch;
    d->locked = 1;
    d->pitch_pixels = pitch / (d->screen_depth / 8);
    return 1;
}

int unlock_screen(Display* d)
{
    if (!d->locked)
        return 0;
    if (!display_device_unlock())
        return 0;
    d->locked = 0;
    return 1;
}

int clear(Display* d, uint32_t colour)
{
    int count = d->width * d->height;
    if (use_mmx_copy) {
        // Two pixels per 64-bit store.
        uint64_t pair = (static_cast<uint64_t>(colour) << 32) | colour;
        for (int i = 0; i + 1 < count; i += 2)
            std::memcpy(work_frame + i, &pair, 8);
        if (count & 1)
            work_frame[count - 1] = colour;
    } else {
        for (int i = 0; i < count; ++i)
            work_frame[i] = colour;
    }
    return 1;
}
