// PNG capture of the screen surface through libpng.
#include "shell/frame_capture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "platform/display_device.h"
#include "shell/video_frame.h"

// Each row is first unpacked to 0x00RRGGBB by surface_row_xrgb, so the loop here is the same for
// every surface depth. The buffer is sized for exactly three bytes a pixel; 0x00FF8040 is stored
// as 255, 128, 64.
std::vector<unsigned char> surface_to_rgb(const SurfaceView& s)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(s.width) * s.height * 3);
    std::vector<uint32_t> row(static_cast<size_t>(s.width));
    unsigned char* out = rgb.data();
    for (int y = 0; y < s.height; ++y) {
        surface_row_xrgb(s, y, row.data());
        for (uint32_t p : row) {
            *out++ = static_cast<unsigned char>(p >> 16);
            *out++ = static_cast<unsigned char>(p >> 8);
            *out++ = static_cast<unsigned char>(p);
        }
    }
    return rgb;
}

bool write_frame_png(const std::string& path, const uint32_t* pixels, int width, int height,
                     std::string* error, int pitch)
{
    if (pitch <= 0)
        pitch = width;
    // The pitch parameter counts pixels but SurfaceView's counts bytes, at 4 a pixel: 320 becomes
    // 1280.
    const SurfaceView frame{reinterpret_cast<const uint8_t*>(pixels), width, height, 32, pitch * 4};
    const std::vector<unsigned char> rgb = surface_to_rgb(frame);
    return write_png_rgb(path, rgb.data(), width, height, error);
}

namespace {

// 8-bit rows of `channels` bytes a pixel (3: RGB, 4: RGBA) as a PNG file.
bool write_png_rows(const std::string& path, const unsigned char* bytes, int width, int height, int channels,
                    std::string* error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        *error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so a
    // failure in any png call below ends in this cleanup. The null tests must come first, as
    // png_jmpbuf needs a valid png. Both pointers are set before the setjmp and not changed until
    // they are destroyed, so they still hold after the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        *error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed with no padding between them; the size_t cast comes first so that the offset
    // is not computed in int.
    for (int y = 0; y < height; ++y)
        png_write_row(png, bytes + static_cast<size_t>(y) * width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    if (std::fclose(file) != 0) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool write_png_rgb(const std::string& path, const unsigned char* rgb, int width, int height, std::string* error)
{
    return write_png_rows(path, rgb, width, height, 3, error);
}

bool write_png_rgba(const std::string& path, const unsigned char* rgba, int width, int height, std::string* error)
{
    return write_png_rows(path, rgba, width, height, 4, error);
}

FrameCapture::FrameCapture(std::string directory, std::vector<float> times)
    : directory_(std::move(directory)), times_(std::move(times))
{
    // frame_presented walks the times with one index that only moves forward, which needs them in
    // ascending order.
    std::sort(times_.begin(), times_.end());
}

// Without a directory nothing is written; with a directory and no times every presented frame is.
// With times 1.0 and 1.01, a frame at 1.02 moves next_time_ past both and writes one file. The
// index does not go back when the show does, so a time once passed is not captured again.
bool FrameCapture::frame_presented(int frame_number, float t, std::string* error)
{
    if (directory_.empty())
        return true;
    if (!times_.empty()) {
        if (next_time_ >= times_.size() || t < times_[next_time_])
            return true;
        // One frame serves every requested time it has reached.
        while (next_time_ < times_.size() && t >= times_[next_time_])
            ++next_time_;
    }
    SurfaceView surface;
    if (!display_device_surface(&surface))
        return true;
    char name[64];
    // Zero padding makes the names sort in frame order: frame 12 at 1.5 seconds is
    // frame_000012_t0001.500.png.
    std::snprintf(name, sizeof name, "/frame_%06d_t%08.3f.png", frame_number, static_cast<double>(t));
    std::vector<unsigned char> rgb = surface_to_rgb(surface);
    return write_png_rgb(directory_ + name, rgb.data(), surface.width, surface.height, error);
}
