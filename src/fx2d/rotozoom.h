// The rotating zoom: a turned, scaled square of a repeating 256 x 256
// texture mapped onto a 320 x 240 frame.
#pragma once
#include <cstdint>

// angle in degrees; radius in texels (the square's side is radius * sqrt 2).
void rotozoom(uint32_t* destination, const uint32_t* texture, float angle, float radius);

// Texture points (column, row) that the frame's top-left, top-right and
// bottom-left pixels map to.
struct RotozoomCorners {
    double x0, y0, x1, y1, x2, y2;
};
RotozoomCorners rotozoom_corners(float angle, float radius);
