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
    std::vector<unsigned char> rgb(static_cast<size_t>(width * height * 3));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * pitch + x];
            unsigned char* o = &rgb[static_cast<size_t>((y * width + x) * 3)];
            o[0] = static_cast<unsigned char>(p >> 16);
            o[1] = static_cast<unsigned char>(p >> 8);
            o[2] = static_cast<unsigned char>(p);
        }
    std::string error;
    write_png_rgb(std::string(dir) + "/" + name + ".png", rgb.data(), width, height, &error);
}
