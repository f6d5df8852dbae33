// Writing a drawn frame as a PNG, for a person to look at what a test drew.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/frame_capture.h"

// Writes the frame as <dir>/<name>.png when CORVANE_RENDER_PNG_DIR is set.
inline void save_frame_png(const uint32_t* pixels, int width, int height, int pitch, const char* name)
{
    const char* dir = std::getenv("CORVANE_RENDER_PNG_DIR");
    if (!dir)
        return;
    std::string error;
    write_frame_png(std::string(dir) + "/" + name + ".png", pixels, width, height, &error, pitch);
}
