// The page's side of the window: keys from Emscripten's html5 callbacks,
// named as the SDL back end names them, the controls' seeks, and what the
// page's control bar reads of the show.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/web_page.h"

namespace {

std::deque<WindowMessage> queued;
// What the control bar shows, as of the last frame.
float status_time = 0.0f;
float status_length = 0.0f;
bool status_paused = false;
std::vector<float> marks;

struct DomKey {
    const char* code;   // KeyboardEvent.code
    int key;            // the virtual-key number the SDL back end gives the same key
};
constexpr DomKey DOM_KEYS[] = {
    {"Escape", KEY_ESCAPE}, {"Space", KEY_SPACE},       {"ArrowLeft", KEY_LEFT}, {"ArrowRight", KEY_RIGHT},
    {"ArrowUp", 0x26},      {"ArrowDown", 0x28},        {"PageUp", KEY_PAGE_UP}, {"PageDown", KEY_PAGE_DOWN},
    {"Home", KEY_HOME},     {"End", 0x23},              {"Period", KEY_PERIOD},  {"Comma", KEY_COMMA},
    {"NumpadDecimal", KEY_PERIOD}, {"Backspace", 0x08}, {"Tab", 0x09},           {"Enter", 0x0D},
    {"Insert", 0x2D},       {"Delete", 0x2E},           {"ShiftLeft", 0x10},     {"ShiftRight", 0x10},
    {"ControlLeft", 0x11},  {"ControlRight", 0x11},     {"AltLeft", 0x12},       {"AltRight", 0x12},
};

int virtual_key(const EmscriptenKeyboardEvent& event)
{
    const char* code = event.code;
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return code[3];
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return code[5];
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        const int n = code[2] == '\0' ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
        if (n >= 1 && n <= 12)
            return 0x70 + n - 1;
    }
    for (const DomKey& k : DOM_KEYS)
        if (std::strcmp(code, k.code) == 0)
            return k.key;
    return 0;
}

EM_BOOL key_down(int, const EmscriptenKeyboardEvent* event, void*)
{
    // The browser keeps its own shortcuts (Ctrl+R, Ctrl+W, ...), and Alt+Enter
    // is the page's full-screen switch.
    if (event->ctrlKey || event->metaKey || event->altKey)
        return EM_FALSE;
    const int key = virtual_key(*event);
    if (key == 0)
        return EM_FALSE;
    WindowMessage message;
    message.type = MessageType::key_down;
    message.key = key;
    message.repeat = event->repeat != 0;
    queued.push_back(message);
    return EM_TRUE;   // no scrolling on Space or the arrows
}

} // namespace

bool web_window_create(const char*)
{
    queued.clear();
    return emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key_down) ==
           EMSCRIPTEN_RESULT_SUCCESS;
}

bool web_take_message(WindowMessage* message)
{
    if (queued.empty())
        return false;
    *message = queued.front();
    queued.pop_front();
    return true;
}

void web_show_message(const char* caption, const char* text)
{
    EM_ASM({ if (Module.showMessage) Module.showMessage(UTF8ToString($0), UTF8ToString($1)); }, caption, text);
}

void web_show_status(float show_time, float length, bool paused)
{
    status_time = show_time;
    status_length = length;
    status_paused = paused;
}

void web_set_marks(const float* starts, int count)
{
    marks.assign(starts, starts + count);
}

// What the page's controls call.
extern "C" {

EMSCRIPTEN_KEEPALIVE void corvane_press_key(int key)
{
    WindowMessage message;
    message.type = MessageType::key_down;
    message.key = key;
    queued.push_back(message);
}

EMSCRIPTEN_KEEPALIVE void corvane_seek(float seconds)
{
    WindowMessage message;
    message.type = MessageType::seek;
    message.seconds = seconds;
    queued.push_back(message);
}

EMSCRIPTEN_KEEPALIVE float corvane_show_time() { return status_time; }
EMSCRIPTEN_KEEPALIVE float corvane_show_length() { return status_length; }
EMSCRIPTEN_KEEPALIVE int corvane_paused() { return status_paused ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int corvane_mark_count() { return static_cast<int>(marks.size()); }
EMSCRIPTEN_KEEPALIVE float corvane_mark(int i)
{
    return i >= 0 && i < static_cast<int>(marks.size()) ? marks[static_cast<size_t>(i)] : 0.0f;
}

}
