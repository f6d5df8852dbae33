// Private to the platform layer: the SDL window shared by the SDL back ends.
#pragma once

struct SDL_Window;

SDL_Window* sdl_main_window();
