// Writing presented frames to PNG files, from what the screen surface holds,
// so a 16-bit mode captures 16-bit colours.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SurfaceView;

// Converts a surface of 32, 24 or 16 bits per pixel to 8-bit RGB rows
// (top-down, 3 bytes a pixel).
std::vector<unsigned char> surface_to_rgb(const SurfaceView& surface);

// Writes 8-bit RGB pixels as a PNG file; false with a message in *error.
bool write_png_rgb(const std::string& path, const unsigned char* rgb, int width, int height, std::string* error);
// The same for 8-bit RGBA pixels (4 bytes a pixel, alpha last).
bool write_png_rgba(const std::string& path, const unsigned char* rgba, int width, int height, std::string* error);

// Writes width x height pixels of 0x00RRGGBB, rows `pitch` pixels apart (0:
// the width), as a PNG file; false with a message in *error.
bool write_frame_png(const std::string& path, const uint32_t* pixels, int width, int height,
                     std::string* error, int pitch = 0);

// Decides which frames to capture and writes them.
class FrameCapture {
public:
    FrameCapture(std::string directory, std::vector<float> times);
    bool enabled() const { return !directory_.empty(); }
    // Called after a frame has been presented at show time t.
    // Returns false (with a message) when a file cannot be written.
    bool frame_presented(int frame_number, float t, std::string* error);

private:
    std::string directory_;
    std::vector<float> times_;     // sorted; each taken once
    size_t next_time_ = 0;
};
