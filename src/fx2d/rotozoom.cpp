// The rotating zoom: corner points from the angle and radius, then a 16.16
// walk across the frame with the texture repeating in both directions.
#include "fx2d/rotozoom.h"

#include <cmath>

#include "display/frame.h"
#include "fx2d/safe_convert.h"
#include "maths/exact_math.h"

RotozoomCorners rotozoom_corners(float angle, float radius)
{
    const double pi = 3.141592;
    const double a = angle * pi / 180.0;
    const double quarter = 90.0 * pi / 180.0;
    const double m = 127.5 + 1024.0;
    const double r = radius;
    RotozoomCorners c;
    c.x0 = m + r * exact_cos(a);
    c.y0 = m + r * exact_sin(a);
    c.x1 = m + r * exact_cos(a + quarter);
    c.y1 = m + r * exact_sin(a + quarter);
    c.x2 = m + r * exact_cos(a + 3.0 * quarter);
    c.y2 = m + r * exact_sin(a + 3.0 * quarter);
    return c;
}

void rotozoom(uint32_t* destination, const uint32_t* texture, float angle, float radius)
{
    const RotozoomCorners c = rotozoom_corners(angle, radius);
    // Only bits 16..23 of a position pick the texel, so positions are kept
    // modulo 2^32: any radius walks the same repeating texture.
    uint32_t row_u = wrapping_trunc(c.x0 * 65536.0);
    uint32_t row_v = wrapping_trunc(c.y0 * 65536.0);
    const double width = FRAME_WIDTH, height = FRAME_HEIGHT;
    const uint32_t du = wrapping_trunc((c.x1 - c.x0) * 65536.0 / width);
    const uint32_t dv = wrapping_trunc((c.y1 - c.y0) * 65536.0 / width);
    const uint32_t row_du = wrapping_trunc((c.x2 - c.x0) * 65536.0 / height);
    const uint32_t row_dv = wrapping_trunc((c.y2 - c.y0) * 65536.0 / height);
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        uint32_t u = row_u, v = row_v;
        uint32_t* d = destination + y * FRAME_WIDTH;
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            d[x] = texture[((v >> 8) & 0xFF00) | ((u >> 16) & 0xFF)];
            u += du;
            v += dv;
        }
        row_u += row_du;
        row_v += row_dv;
    }
}
