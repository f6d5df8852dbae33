// The program's one window and its message queue, in the shape the shell's
// message loop expects: poll one message at a time, never block.
#pragma once

enum class MessageType { quit, destroy, key_down, set_cursor };

struct WindowMessage {
    MessageType type = MessageType::quit;
    int key = 0;        // key_down: the key code (Windows virtual-key numbering)
    int quit_code = 0;  // quit: the code given to post_quit_message
};

// Key code of the Escape key.
constexpr int KEY_ESCAPE = 0x1B;

// Creates the window with the given caption (SDL: hidden until the display
// opens; headless: nothing to create). Returns false on failure.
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
