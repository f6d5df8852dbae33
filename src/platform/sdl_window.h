// Private to the platform layer: the SDL window shared by the SDL back ends.
#pragma once

struct SDL_Window;

SDL_Window* sdl_main_window();

// Switches the screen between full screen (on the desktop's own mode) and a
// window; the pointer is hidden while full screen.
void sdl_display_toggle_fullscreen();
