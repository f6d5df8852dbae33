// Surface pixels to 0x00RRGGBB and the encoder's whole-multiple
// nearest-neighbour scale.
#include "shell/video_frame.h"

#include <algorithm>
#include <cstring>

#include "platform/display_device.h"

// Turns the drawn screen into what the encoder is fed: surface_xrgb packs the surface row by row
// into 0x00RRGGBB words through surface_row_xrgb, leaving out the padding that the pitch allows.
// For the same width and height, video_layout picks a whole scale and the margins, and
// video_filter writes those down as an ffmpeg filter chain. The scaling is thus left to ffmpeg,
// and pixels are converted here only at the drawn size. No state is kept between calls.
void surface_row_xrgb(const SurfaceView& s, int y, uint32_t* out)
{
    const uint8_t* row = s.pixels + static_cast<size_t>(y) * s.pitch;
    switch (s.bits) {
    case 32:
        for (int x = 0; x < s.width; ++x) {
            uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            out[x] = p & 0x00FFFFFF;
        }
        break;
    case 24:
        for (int x = 0; x < s.width; ++x) {
            const uint8_t* p = row + 3 * x;
            out[x] = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
        }
        break;
    case 16:
        for (int x = 0; x < s.width; ++x) {
            uint16_t p;
            std::memcpy(&p, row + 2 * x, 2);
            uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
            // Widen 5 and 6 bits to 8 by repeating their top bits.
            out[x] = ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
        }
        break;
    default:
        std::fill(out, out + s.width, 0u);
        break;
    }
}

VideoLayout video_layout(int width, int height, VideoSize video)
{
    VideoLayout layout;
    if (width <= 0 || height <= 0)
        return layout;
    // For 320 x 240 in 1280 x 720 the divisions give 4 and 3, so the scale is 3 and the margins
    // are (1280 - 960) / 2 = 160 and 0.
    layout.scale = std::min(video.width / width, video.height / height);
    layout.x = (video.width - layout.scale * width) / 2;
    layout.y = (video.height - layout.scale * height) / 2;
    return layout;
}

void surface_xrgb(const SurfaceView& s, uint32_t* out)
{
    for (int y = 0; y < s.height; ++y)
        surface_row_xrgb(s, y, out + static_cast<size_t>(y) * s.width);
}

std::string video_filter(int width, int height, const VideoLayout& layout, VideoSize video)
{
    // The layout needs a scale of at least 1 here; a 0 from video_layout has to be refused first.
    if (layout.scale == 1 && width == video.width && height == video.height)
        return std::string();
    auto text = [](int n) { return std::to_string(n); };
    // The colours are converted once per drawn pixel, not once per scaled
    // one: a quarter of the encoder's time at 960 x 720 went there.
    return "format=yuv444p,scale=" + text(width * layout.scale) + ":" + text(height * layout.scale) +
           ":flags=neighbor,pad=" + text(video.width) + ":" + text(video.height) + ":" + text(layout.x) + ":" +
           text(layout.y) + ":black,scale=flags=neighbor,format=yuv420p";
}
