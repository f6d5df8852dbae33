// Private to the platform layer: what the web back ends share with the page
// around the canvas (web/). Only built for the browser.
#pragma once
#include "platform/window.h"

// Listens to the page's keys (Emscripten's html5 callbacks).
bool web_window_create(const char* caption);
// Takes the next key or seek the page has queued.
bool web_take_message(WindowMessage* message);
// Shows a message box's text over the picture, without stopping the show.
void web_show_message(const char* caption, const char* text);
void web_show_status(float show_time, float length, bool paused);
void web_set_marks(const float* starts, int count);
