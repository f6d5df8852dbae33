// Corners of the rotated sprite and the screen-space clip of its triangles.
#include "fx2d/rotated_sprite_geometry.h"

#include <cmath>

#include "maths/exact_math.h"

// Places the four corners of a turned sprite, each with its texture coordinates, and cuts
// triangles of such corners to the frame. The clip interpolates u and v together with x and y, so
// the picture does not shift at a cut, and returns the corners in order, ready to be drawn as a
// fan.
void rotated_sprite_corners(float x, float y, float w, float h, float angle, ScreenCorner corners[4])
{
    const float hw = 0.5f * w, hh = 0.5f * h;
    const float offsets[4] = {0.0f, 1.57079632675f, 3.1415926535f, 4.71238898025f};
    const float texture[4][2] = {{0.0f, 0.0f}, {255.0f, 0.0f}, {255.0f, 255.0f}, {0.0f, 255.0f}};
    for (int k = 0; k < 4; ++k) {
        // The corners sit a quarter turn apart on an ellipse with half axes hw and hh: at angle 0
        // and w = 100, corner 0 is at (x + 50, y).
        corners[k].x = x + hw * exact_cos(angle + offsets[k]);
        corners[k].y = y + hh * exact_sin(angle + offsets[k]);
        corners[k].u = texture[k][0];
        corners[k].v = texture[k][1];
    }
}

namespace {

// Distance inside one edge of the frame: >= 0 inside.
float inside(const ScreenCorner& c, int edge, float width, float height)
{
    // The edge numbers must match the switch that snaps the cut point in clip_triangle_to_frame.
    switch (edge) {
    case 0: return c.x;
    case 1: return width - c.x;
    case 2: return c.y;
    default: return height - c.y;
    }
}

}

int clip_triangle_to_frame(const ScreenCorner triangle[3], float width, float height,
                           ScreenCorner out[max_clipped_corners])
{
    // One NaN or infinite corner drops the whole triangle, as no cut point could be interpolated
    // from it.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(triangle[k].x) || !std::isfinite(triangle[k].y))
            return 0;
    ScreenCorner a[max_clipped_corners], b[max_clipped_corners];
    int n = 3;
    for (int k = 0; k < 3; ++k)
        a[k] = triangle[k];
    ScreenCorner* polygon = a;
    ScreenCorner* next = b;
    // One edge of the frame at a time (Sutherland-Hodgman): a triangle cut by
    // four lines has at most seven corners.
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ScreenCorner& p = polygon[i];
            const ScreenCorner& q = polygon[(i + 1) % n];
            const float dp = inside(p, edge, width, height);
            const float dq = inside(q, edge, width, height);
            if (dp >= 0.0f)
                next[m++] = p;
            // The signs differ, so dp - dq cannot be zero. With dp = 30 and dq = -10, f is 0.75,
            // and a u going from 0 to 255 becomes 191.25.
            if ((dp >= 0.0f) != (dq >= 0.0f)) {
                const float f = dp / (dp - dq);
                ScreenCorner c{p.x + f * (q.x - p.x), p.y + f * (q.y - p.y), p.u + f * (q.u - p.u),
                               p.v + f * (q.v - p.v)};
                // Land exactly on the cut line, whatever the rounding.
                switch (edge) {
                case 0: c.x = 0.0f; break;
                case 1: c.x = width; break;
                case 2: c.y = 0.0f; break;
                default: c.y = height; break;
                }
                next[m++] = c;
            }
        }
        // With no corner left inside, n is 0, the loop ends and the caller gets an empty polygon.
        n = m;
        ScreenCorner* t = polygon;
        polygon = next;
        next = t;
    }
    for (int i = 0; i < n; ++i)
        out[i] = polygon[i];
    return n;
}
