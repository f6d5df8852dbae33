// Reading the presented screen surface as 0x00RRGGBB pixels, and the
// encoder's filter that lays it into a larger video picture by a
// whole-number nearest-neighbour scale.
#pragma once
#include <cstdint>
#include <string>

#include "shell/launch_options.h"

struct SurfaceView;

// Row y of a 32, 24 or 16-bit surface as 0x00RRGGBB pixels (16-bit colours
// widened by repeating their top bits; any other depth reads black).
void surface_row_xrgb(const SurfaceView& surface, int y, uint32_t* out);

// Where a picture of width x height goes in the video: the largest whole
// scale that fits, centred (the rest stays black).
struct VideoLayout {
    int scale = 0;   // 0: the picture does not fit even once
    int x = 0;
    int y = 0;
};
VideoLayout video_layout(int width, int height, VideoSize video);

// The whole surface as 0x00RRGGBB pixels, row after row without padding
// (surface.width x surface.height of them).
void surface_xrgb(const SurfaceView& surface, uint32_t* out);

// The ffmpeg filter chain that makes the video picture from a width x height
// one by the layout: the colours converted to full-resolution YUV, each
// pixel repeated `scale` times each way (nearest neighbour), centred on
// black, and each 2 x 2 block's colour taken from one of its pixels for
// the coded 4:2:0 picture. Its brightness is the same as that of a picture
// scaled before sending; its colour is one pixel's, not the block's mean.
// Empty when the picture is the video's size.
std::string video_filter(int width, int height, const VideoLayout& layout, VideoSize video);
