// The two builders of the mapping grid.
#include "fx2d/mapping_grid.h"

#include <cmath>

#include "fx2d/safe_convert.h"
#include "maths/exact_math.h"

// Fills a grid, one point per 8 pixels, with the 16.16 texture coordinates to sample there. The
// wave builder swirls each point about two moving centres in turn, by angles that ripple with
// distance. The zoom builder rotates the grid and bends it through a spherical projection. Neither
// reads the grid's earlier contents, and only the zoom writes extra.
void grid_build_wave(MappingGrid& grid, float, float, float phase, float amplitude, float time)
{
    const float p = phase, a = amplitude, t = time;
    const float c1x = 40.0f * exact_cos(1.5f * t) + 20.0f;
    const float c1y = 80.0f * exact_sin(1.5f * t) + 70.0f;
    const float c2x = 40.0f + 34.0f * exact_cos(t + 123.0f);
    const float c2y = 25.0f - 50.0f * exact_sin((t + 123.0f) * 0.5f);
    for (int j = 0; j < grid_rows; ++j)
        for (int i = 0; i < grid_columns; ++i) {
            const float x0 = 8.0f * static_cast<float>(i - 20);
            const float y0 = 8.0f * static_cast<float>(j - 15);
            const float x1 = x0 + c1x;
            const float y1 = y0 + c1y;
            // The swirl angle stays within plus or minus a. With a = 0 both turns vanish and the
            // centres cancel out, leaving u = 0.625 * x0 + 256 and v = y0 + 128, so the first
            // point samples (156, 8).
            const float t1 = a * exact_cos(0.5f * std::sqrt(x1 * x1 + y1 * y1) / 25.0f + p);
            float s1, k1;
            exact_sincos(t1, &s1, &k1);
            // Rotates about the first centre, then re-bases the point on the second.
            const float x2 = x1 * k1 - y1 * s1 - c1x + c2x;
            const float y2 = x1 * s1 + y1 * k1 - c1y + c2y;
            const float t2 = a * exact_sin(0.5f * std::sqrt(x2 * x2 + y2 * y2) / 25.0f - p);
            float s2, k2;
            exact_sincos(t2, &s2, &k2);
            const float u = 0.625f * (x2 * k2 - y2 * s2 - c2x) + 256.0f;
            const float v = 128.0f + (x2 * s2 + y2 * k2 - c2y);
            GridPoint& g = grid.points[j * grid_columns + i];
            g.u = saturating_trunc(u * 65536.0f);
            g.v = saturating_trunc(v * 65536.0f);
        }
}

void grid_build_zoom(MappingGrid& grid, float amount, float angle)
{
    // Written as a negation so that a NaN also becomes 0.
    if (!(amount > 0.0f))
        amount = 0.0f;
    if (amount > 1.0f)
        amount = 1.0f;
    const float m = 1000.0f - 950.0f * amount;
    // 40000 is 200 squared, the squared distance from the centre to (160, 120). Points at radius
    // 200 therefore keep their distance, as o * l is 1 there, while those further in are pushed
    // outwards, more strongly as m shrinks from 1000 to 50.
    const float o = std::sqrt(m * m + 40000.0f);
    const float g = 1.0f - 0.1f * amount;
    float st, ct;
    exact_sincos(angle, &st, &ct);
    for (int j = 0; j < grid_rows; ++j)
        for (int i = 0; i < grid_columns; ++i) {
            const float x = g * static_cast<float>(8 * i - 160);
            const float y = g * static_cast<float>(8 * j - 120);
            const float k = ct * x - st * y;
            const float jj = st * x + ct * y;
            const float l = 1.0f / std::sqrt(jj * jj + k * k + m * m);
            const float u = 160.0f + o * k * l;
            const float v = 120.0f + o * jj * l;
            GridPoint& p = grid.points[j * grid_columns + i];
            // The limits are 1 to 318 for u and 1 to 238 for v in 16.16.
            p.u = clamped_trunc(u * 65536.0f, 65536, 20840448);
            p.v = clamped_trunc(v * 65536.0f, 65536, 15597568);
            p.extra = 0;
        }
}
