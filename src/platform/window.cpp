// The window and message queue: SDL events (or, in a browser, the page's
// events) turned into the show's messages, or, headless, only the messages
// the program posts itself.
#include "platform/window.h"

#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#else
#include <SDL.h>
#endif
#include <cstring>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <strings.h>

#include "platform/clock.h"
#include "platform/interrupt.h"

#include "platform/platform.h"
#ifndef __EMSCRIPTEN__
#include "platform/sdl_window.h"
#endif

namespace {

#ifndef __EMSCRIPTEN__
SDL_Window* main_window = nullptr;
#endif
bool quit_posted = false;
int quit_code = 0;
// Keys pressed by script, in time order, and the point their times count from.
std::vector<ScriptedKey> scripted_keys;
size_t next_scripted_key = 0;
ClockMark scripted_keys_mark;
// Set by the interrupt handler (a signal handler, or on Windows a thread of
// its own), which can reach nothing else; read and cleared by
// window_peek_message.
std::atomic<int> interrupt_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// Headless, Ctrl+C and SIGTERM become a message, so that the shell can end
// the run cleanly (a half-made video is removed). The handler is used once:
// a second signal ends the program as if none were caught.
void catch_interrupt(int signal_number)
{
    interrupt_signal = signal_number;
}

struct KeyName {
    const char* name;
    int code;
};
constexpr KeyName KEY_NAMES[] = {
    {"Escape", KEY_ESCAPE}, {"Space", KEY_SPACE},         {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},   {"PageUp", KEY_PAGE_UP},      {"PageDown", KEY_PAGE_DOWN},
    {"Home", KEY_HOME},     {"Period", KEY_PERIOD},       {"Comma", KEY_COMMA},
};

bool take_scripted_key(WindowMessage* message)
{
    if (next_scripted_key >= scripted_keys.size())
        return false;
    const ScriptedKey& key = scripted_keys[next_scripted_key];
    if (clock_seconds_since(scripted_keys_mark) < key.seconds)
        return false;
    ++next_scripted_key;
    *message = WindowMessage{};
    message->type = MessageType::key_down;
    message->key = key.key;
    return true;
}

#ifndef __EMSCRIPTEN__
// SDL key codes to the Windows virtual-key numbers the key log records.
int virtual_key(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + (key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN: return 0x0D;
    case SDLK_SPACE: return KEY_SPACE;
    case SDLK_PAGEUP: return KEY_PAGE_UP;
    case SDLK_PAGEDOWN: return KEY_PAGE_DOWN;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return KEY_HOME;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_DOWN: return 0x28;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    case SDLK_COMMA: return KEY_COMMA;
    case SDLK_PERIOD: return KEY_PERIOD;
    default: return 0;
    }
}

// Turns one SDL event into a message; false for events the show ignores.
bool translate_event(const SDL_Event& event, WindowMessage* message)
{
    switch (event.type) {
    case SDL_QUIT:
        message->type = MessageType::destroy;
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            message->type = MessageType::destroy;
            return true;
        }
        return false;
    case SDL_KEYDOWN:
        // Alt+Enter switches between the window and full screen; the show
        // never sees it.
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
            if (!event.key.repeat)
                sdl_display_toggle_fullscreen();
            return false;
        }
        message->type = MessageType::key_down;
        message->key = virtual_key(event.key.keysym.sym);
        message->repeat = event.key.repeat != 0;
        return true;
    case SDL_MOUSEMOTION:
        message->type = MessageType::set_cursor;
        return true;
    default:
        return false;
    }
}

#endif

} // namespace

#ifndef __EMSCRIPTEN__
SDL_Window* sdl_main_window()
{
    return main_window;
}
#endif

bool window_create(const char* caption)
{
    quit_posted = false;
    if (platform_backend() == Backend::headless) {
        catch_interrupts(catch_interrupt);
        return true;
    }
#ifdef __EMSCRIPTEN__
    return web_window_create(caption);
#else
    if (!main_window) {
        // A show that starts full screen gets a window that covers the
        // desktop from the start, so that it is in place even where no window
        // manager moves it there.
        SDL_Rect desktop = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720};
        if (!platform_config().windowed)
            SDL_GetDisplayBounds(0, &desktop);
        main_window = SDL_CreateWindow(caption, desktop.x, desktop.y, desktop.w, desktop.h,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    return main_window != nullptr;
#endif
}

int key_code_from_name(const std::string& name)
{
    for (const KeyName& k : KEY_NAMES)
        if (strcasecmp(name.c_str(), k.name) == 0)
            return k.code;
    return 0;
}

void window_script_keys(std::vector<ScriptedKey> keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ScriptedKey& a, const ScriptedKey& b) { return a.seconds < b.seconds; });
    scripted_keys = std::move(keys);
    next_scripted_key = 0;
    scripted_keys_mark = clock_mark();
}

bool window_peek_message(WindowMessage* message)
{
#ifdef __EMSCRIPTEN__
    if (web_take_message(message))
        return true;
#else
    if (main_window) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            *message = WindowMessage{};
            if (translate_event(event, message))
                return true;
        }
    }
#endif
    if (const int signal_number = interrupt_signal.exchange(0); signal_number != 0) {
        *message = WindowMessage{};
        message->type = MessageType::interrupt;
        message->signal_number = signal_number;
        return true;
    }
    if (take_scripted_key(message))
        return true;
    if (quit_posted) {
        quit_posted = false;
        *message = WindowMessage{};
        message->type = MessageType::quit;
        message->quit_code = quit_code;
        return true;
    }
    return false;
}

void post_quit_message(int code)
{
    quit_posted = true;
    quit_code = code;
}

void window_hide_cursor()
{
#ifndef __EMSCRIPTEN__
    if (main_window)
        SDL_ShowCursor(SDL_DISABLE);
#endif
}

void show_message_box(const char* caption, const char* text)
{
#ifdef __EMSCRIPTEN__
    // The page's form of the box: a note over the picture that does not stop the show.
    if (platform_backend() == Backend::web)
        web_show_message(caption, text);
#else
    if (platform_backend() == Backend::sdl &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, main_window) == 0)
        return;
#endif
    std::fprintf(stderr, "%s: %s%s", caption, text, (*text && text[std::strlen(text) - 1] == '\n') ? "" : "\n");
}

void window_show_status(float show_time, float length, bool paused)
{
#ifdef __EMSCRIPTEN__
    web_show_status(show_time, length, paused);
#else
    (void)show_time;
    (void)length;
    (void)paused;
#endif
}

void window_set_marks(const float* starts, int count)
{
#ifdef __EMSCRIPTEN__
    web_set_marks(starts, count);
#else
    (void)starts;
    (void)count;
#endif
}
