// The picture zoom: a 320 x 240 picture scattered onto the frame at any
// scale around the frame centre, added byte by byte with saturation.
#pragma once
#include <cstdint>

// The picture is drawn width x 0.75 * width pixels large (width at least 3).
void picture_zoom_add(uint32_t* destination, const uint32_t* picture, float width);
