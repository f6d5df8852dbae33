// Opening the screen in the chosen or first accepted mode, and the drawing
// and presenting phases of the display record.
#include "display/display.h"

#include <cstdlib>

#include "display/present.h"
#include "platform/display_device.h"

namespace {

struct ModeEntry {
    int width, height, bits;
};

const ModeEntry display_modes[6] = {
    {FRAME_WIDTH, FRAME_HEIGHT, 32}, {FRAME_WIDTH, FRAME_HEIGHT, 24}, {FRAME_WIDTH, FRAME_HEIGHT, 16},
    {DOUBLE_WIDTH, DOUBLE_HEIGHT, 32}, {DOUBLE_WIDTH, DOUBLE_HEIGHT, 24}, {DOUBLE_WIDTH, DOUBLE_HEIGHT, 16},
};

// Records the candidate in the display before asking for it, so that after
// a failed attempt the record holds the last mode tried.
bool try_mode(Display* d, int number)
{
    const ModeEntry& m = display_modes[number];
    d->screen_width = m.width;
    d->screen_depth = m.bits;
    d->screen_height = m.height;
    return display_device_set_mode(m.width, m.height, m.bits);
}

bool choose_mode(Display* d, int mode, int doubling, const DisplaySettings& settings)
{
    if (mode >= 0)
        return try_mode(d, mode);
    int chosen = -1;
    for (int n = 0; n < 6 && chosen < 0; ++n)
        if (try_mode(d, n))
            chosen = n;
    if (chosen < 0)
        return false;
    // An automatic fall-back to a 640-wide mode fills the screen.
    if (!settings.lite_build && d->screen_width == DOUBLE_WIDTH && doubling != 2)
        d->doubling_mode = 1;
    return true;
}

void free_display(Display* d)
{
    std::free(d->work_frame);
    std::free(d->double_frame);
    delete d;
}

} // namespace

Display* open_display(int mode, int doubling, int mmx_flag, const DisplaySettings& settings)
{
    // Mode numbers outside the table select nothing that could be shown:
    // refuse them rather than open a screen the frame can never reach.
    if (mode < -1 || mode > 5)
        return nullptr;
    if (!display_device_create())
        return nullptr;
    auto* d = new Display{};
    d->doubling_mode = doubling;
    d->use_mmx_copy = mmx_flag ? 1 : 0;
    d->vblank_wait = settings.vblank && !settings.lite_build;
    bool opened = display_device_take_screen() && choose_mode(d, mode, doubling, settings) &&
                  display_device_create_primary();
    if (opened) {
        d->work_frame = static_cast<uint32_t*>(std::calloc(FRAME_PIXELS, 4));
        if (d->screen_width == DOUBLE_WIDTH)
            d->double_frame = static_cast<uint32_t*>(std::calloc(DOUBLE_WIDTH * DOUBLE_HEIGHT, 4));
        opened = d->work_frame && (d->screen_width != DOUBLE_WIDTH || d->double_frame);
    }
    if (!opened) {
        // Nobody holds a failed display: what was opened is released here.
        free_display(d);
        display_device_release();
        return nullptr;
    }
    d->width = FRAME_WIDTH;
    d->height = FRAME_HEIGHT;
    d->pitch_bytes = 0;
    d->locked = 0;
    d->pixels = nullptr;
    d->present = present;
    d->begin_frame = begin_frame;
    d->end_frame = end_frame;
    return d;
}

int close_display(Display* d)
{
    if (!d)
        return 0;
    free_display(d);
    return display_device_release() ? 1 : 0;
}

int begin_frame(Display* d)
{
    if (d->locked)
        return 1;
    d->pixels = d->work_frame;
    d->locked = 1;
    d->pitch_bytes = d->width * 4;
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
