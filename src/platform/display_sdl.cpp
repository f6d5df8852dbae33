// The SDL screen: the surface is uploaded to a texture of the mode's pixel
// format and drawn scaled to the window or the whole screen, aspect kept.
// Full screen is the desktop's own mode, so no mode is ever switched.
#include <SDL.h>

#include "platform/display_backend.h"
#include "platform/platform.h"
#include "platform/sdl_window.h"

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int mode_width = 0, mode_height = 0;
bool fullscreen = false;

// The window three times the mode's size, or the whole desktop; the pointer
// is hidden in full screen.
bool set_fullscreen(SDL_Window* window, bool on)
{
    if (on) {
        // The window is given the desktop's size first: without a window
        // manager to do it, the full-screen state alone leaves it as it was.
        SDL_Rect desktop;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &desktop) == 0) {
            SDL_SetWindowPosition(window, desktop.x, desktop.y);
            SDL_SetWindowSize(window, desktop.w, desktop.h);
        }
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            return false;
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, mode_width * 3, mode_height * 3);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    fullscreen = on;
    return true;
}

void destroy_renderer()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = nullptr;
}

Uint32 texture_format(int bits)
{
    switch (bits) {
    case 32: return SDL_PIXELFORMAT_RGB888;   // 0x00RRGGBB words
    case 24: return SDL_PIXELFORMAT_BGR24;    // bytes blue, green, red
    case 16: return SDL_PIXELFORMAT_RGB565;
    default: return SDL_PIXELFORMAT_UNKNOWN;
    }
}

bool create()
{
    return sdl_main_window() != nullptr;
}

// Any size can be shown, scaled to the window; the depth must be one the
// texture can hold.
bool accepts_mode(int width, int height, int bits)
{
    return width > 0 && height > 0 && texture_format(bits) != SDL_PIXELFORMAT_UNKNOWN;
}

bool start_mode(int width, int height, int bits)
{
    SDL_Window* window = sdl_main_window();
    destroy_renderer();
    const PlatformConfig& config = platform_config();
    mode_width = width;
    mode_height = height;
    // Shown first: a hidden window does not take its full-screen place.
    SDL_ShowWindow(window);
    if (!set_fullscreen(window, !config.windowed))
        return false;
    // Whole multiples stay sharp; a stretch to any size is smoothed so that
    // its pixels do not come out unevenly wide.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, config.stretch ? "linear" : "nearest");
    Uint32 flags = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return false;
    texture = SDL_CreateTexture(renderer, texture_format(bits), SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) {
        destroy_renderer();
        return false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    return true;
}

int pitch_padding()
{
    return 0;
}

bool can_lock()
{
    // A minimised window has no visible surface: frames are not shown.
    return texture && !(SDL_GetWindowFlags(sdl_main_window()) & SDL_WINDOW_MINIMIZED);
}

// Largest whole-number scale that fits (any scale that fits when stretching,
// or when even 1:1 does not fit); centred, aspect kept.
SDL_Rect destination_rect()
{
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    float scale = SDL_min(static_cast<float>(out_w) / mode_width, static_cast<float>(out_h) / mode_height);
    if (scale >= 1.0f && !platform_config().stretch)
        scale = SDL_floorf(scale);
    SDL_Rect rect;
    rect.w = static_cast<int>(mode_width * scale);
    rect.h = static_cast<int>(mode_height * scale);
    rect.x = (out_w - rect.w) / 2;
    rect.y = (out_h - rect.h) / 2;
    return rect;
}

void show(const uint8_t* pixels, int pitch)
{
    if (!texture)
        return;
    SDL_UpdateTexture(texture, nullptr, pixels, pitch);
    SDL_RenderClear(renderer);
    SDL_Rect rect = destination_rect();
    SDL_RenderCopy(renderer, texture, nullptr, &rect);
    SDL_RenderPresent(renderer);
}

void wait_vblank()
{
    // The renderer was created with vertical sync when the wait was asked for,
    // so the presentation that follows is held until the display's refresh.
}

void release()
{
    destroy_renderer();
    fullscreen = false;
    if (SDL_Window* window = sdl_main_window()) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_HideWindow(window);
    }
}

} // namespace

void sdl_display_toggle_fullscreen()
{
    SDL_Window* window = sdl_main_window();
    if (window && renderer)
        set_fullscreen(window, !fullscreen);
}

const DisplayBackend display_backend_screen = {
    create, accepts_mode, start_mode, pitch_padding, can_lock, show, wait_vblank, release,
};
