// The picture zoom: a forward mapping, source pixel by source pixel, so a
// shrunken picture sums several pixels into one and glows brighter.
#include "fx2d/picture_zoom.h"

#include <cmath>

#include "display/frame.h"

#if !defined(__SSE2__)
#error "the picture zoom needs SSE2"
#endif
#include <emmintrin.h>

void picture_zoom_add(uint32_t* destination, const uint32_t* picture, float width)
{
    float w = width;
    if (!(w >= 3.0f))
        w = 3.0f;
    // Wider than a billion pixels only one source pixel could land anyway;
    // the cap keeps the fixed-point positions in range.
    if (w > 1e9f)
        w = 1e9f;
    const float h = 0.75f * w;
    const float s = w / static_cast<float>(FRAME_WIDTH);
    const float left = 160.0f - 0.5f * w;
    const float top = 120.0f - 0.5f * h;
    const float x0 = left + (std::ceil(left) - left) * s;
    const float y0 = top + (std::ceil(top) - top) * s;
    const int64_t fx0 = static_cast<int64_t>(x0 * 65536.0f);
    const int64_t fy0 = static_cast<int64_t>(y0 * 65536.0f);
    const int64_t step = static_cast<int64_t>(s * 65536.0f);

    for (int r = 0; r < FRAME_HEIGHT; ++r) {
        const int64_t y = (fy0 + r * step) >> 16;
        if (y < 0)
            continue;
        if (y > FRAME_HEIGHT - 1)
            break;
        const uint32_t* src = picture + r * FRAME_WIDTH;
        uint32_t* d = destination + y * FRAME_WIDTH;
        for (int q = 0; q < FRAME_WIDTH; ++q) {
            const int64_t x = (fx0 + q * step) >> 16;
            if (x < 0)
                continue;
            if (x > FRAME_WIDTH - 1)
                break;
            const __m128i sum = _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(d[x])),
                                              _mm_cvtsi32_si128(static_cast<int>(src[q])));
            d[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
        }
    }
}
