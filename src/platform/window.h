// The program's one window and its message queue, in the shape the shell's
// message loop expects: poll one message at a time, never block.
#pragma once
#include <string>
#include <vector>

// `interrupt`: headless, the program was asked to stop by Ctrl+C (SIGINT) or
// SIGTERM; with SDL those signals come as `destroy`, as a closed window does.
// `seek`: a page's seek bar asks for a show time.
enum class MessageType { quit, destroy, key_down, set_cursor, interrupt, seek };

struct WindowMessage {
    MessageType type = MessageType::quit;
    int key = 0;        // key_down: the key code (Windows virtual-key numbering)
    bool repeat = false;  // key_down: sent again while the key is held
    int quit_code = 0;  // quit: the code given to post_quit_message
    int signal_number = 0;  // interrupt: the signal caught
    float seconds = 0.0f;   // seek: the show time asked for
};

// Key codes of the keys the show acts on.
constexpr int KEY_ESCAPE = 0x1B;
constexpr int KEY_SPACE = 0x20;
constexpr int KEY_PAGE_UP = 0x21;
constexpr int KEY_PAGE_DOWN = 0x22;
constexpr int KEY_HOME = 0x24;
constexpr int KEY_LEFT = 0x25;
constexpr int KEY_RIGHT = 0x27;
constexpr int KEY_COMMA = 0xBC;
constexpr int KEY_PERIOD = 0xBE;

// The code of a key named as SDL names it ("Escape", "Space", "Left",
// "Right", "PageUp", "PageDown", "Home", and "Period" and "Comma"), in any
// letter case; 0 for any other name.
int key_code_from_name(const std::string& name);

// A key pressed by script: `seconds` after the script was armed, on the
// show's clock (whole frames x step under fixed steps).
struct ScriptedKey {
    double seconds = 0.0;
    int key = 0;
};

// Arms the keys (in any order; equal times keep their order): from now on,
// window_peek_message hands each out as a key press once its time has come,
// one per call, before any posted quit. Replaces keys armed before.
void window_script_keys(std::vector<ScriptedKey> keys);

// Creates the window with the given caption (SDL: hidden until the display
// opens; headless: nothing to create, but Ctrl+C and SIGTERM are caught and
// handed out as an `interrupt` message; a second one ends the program at
// once). Returns false on failure.
bool window_create(const char* caption);

// Takes the next message if there is one; never waits.
bool window_peek_message(WindowMessage* message);

// Queues a quit message carrying `code`.
void post_quit_message(int code);

// Hides the mouse pointer while it is over the window.
void window_hide_cursor();

// A message box with an OK button: a real dialog with SDL, a line on standard
// error headless. Returns when it has been dismissed.
void show_message_box(const char* caption, const char* text);

// Where the show stands, for controls the platform draws around the picture
// (the web page's time and seek bar): its time, its length and whether it is
// paused. The event starts are given once, for marks on the seek bar.
// Nothing natively.
void window_show_status(float show_time, float length, bool paused);
void window_set_marks(const float* starts, int count);
