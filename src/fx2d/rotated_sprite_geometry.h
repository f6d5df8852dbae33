// Geometry of the rotated sprite: its four corners and texture corners, and
// the clipping of its triangles to the frame, so that the rasterizer (which
// neither clips at the sides nor at the bottom) only receives corners
// inside the frame.
#pragma once

// A corner in screen pixels with its texture position on the 256-texel scale.
struct ScreenCorner {
    float x, y;
    float u, v;
};

// Corner k of a w x h sprite centred on (x, y) and turned by angle radians:
// (x + 0.5 w cos(angle + k pi/2), y + 0.5 h sin(angle + k pi/2)), with
// texture corners (0, 0), (255, 0), (255, 255), (0, 255). At angle 0 they
// lie right, below, left and above the centre.
void rotated_sprite_corners(float x, float y, float w, float h, float angle, ScreenCorner corners[4]);

constexpr int max_clipped_corners = 7;

// Clips a triangle to 0 <= x <= width, 0 <= y <= height, interpolating the
// texture positions along the cut edges. Writes the resulting convex
// polygon (to be drawn as a fan from its first corner) and returns its
// corner count: 3 unchanged when the triangle lies inside, 0 when nothing
// of it does or a corner is not a finite number.
int clip_triangle_to_frame(const ScreenCorner triangle[3], float width, float height,
                           ScreenCorner out[max_clipped_corners]);
