// Reading the presented screen surface as 0x00RRGGBB pixels, and laying it
// into a larger video picture by a whole-number nearest-neighbour scale.
#pragma once
#include <cstdint>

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

// Draws the surface into `out` (video.width x video.height, 0x00RRGGBB) by
// the layout; pixels outside the scaled picture are not touched.
void scale_surface(const SurfaceView& surface, const VideoLayout& layout, VideoSize video, uint32_t* out);
