// The smear, the softener and the radial blur, each plain and fast. The
// fast forms follow the plain forms' visiting order wherever a pixel can see
// one written earlier in the same pass (the smear checks and reruns where it
// guessed), so both give the same pixels.
#include "parts/frame_filters.h"

#include <cstring>

#include "display/frame.h"
#include "fx2d/safe_convert.h"
#include "parts/frame_filters_avx2.h"
#include "parts/smear_stretches.h"
#include "timeline/blenders.h"
#include "timeline/pixel_lanes.h"

namespace {

constexpr int width = FRAME_WIDTH;
constexpr int height = FRAME_HEIGHT;
constexpr int frame_pixels = FRAME_PIXELS;

}

// ---- Smear -----------------------------------------------------------------

void smear_frame_plain(uint32_t* frame, int strength)
{
    const int32_t k = smear_strength(strength);
    SmearChannels back;
    for (int i = frame_pixels - 1; i >= 0; --i)
        frame[i] = smear_pixel(frame[i], k, back);
    SmearChannels forth;
    for (int i = 0; i < frame_pixels; ++i)
        frame[i] = smear_pixel(frame[i], k, forth);
}

namespace {

// Four stretches to a register.
struct Sse2SmearLanes {
    static constexpr int width = 4;
    using Reg = __m128i;
    using Factor = __m128;

    static Factor factor(int32_t k) { return _mm_set1_ps(static_cast<float>(k)); }
    static Reg load(const uint32_t* p) { return load4(p); }
    static void store(uint32_t* p, Reg v) { store4(p, v); }

    // k x d in single precision, which is exact here: |d| <= 255 x 512 and
    // k <= 127 keep the product below 2^24. (SSE2 has no 32-bit multiply,
    // and its 16-bit pieces take more steps.)
    static Reg move(Reg target, Reg acc, Factor k)
    {
        const Reg d = _mm_srai_epi32(_mm_sub_epi32(target, acc), 7);
        return _mm_add_epi32(acc, _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(d), k)));
    }

    // Every accumulator stays within 0 .. 255 x 65536, so its channel is
    // its third byte.
    static Reg step(Reg pixels, Reg& r, Reg& g, Reg& b, Factor k)
    {
        const Reg third = _mm_set1_epi32(0x00FF0000);
        r = move(_mm_and_si128(pixels, third), r, k);
        g = move(_mm_and_si128(_mm_slli_epi32(pixels, 8), third), g, k);
        b = move(_mm_and_si128(_mm_slli_epi32(pixels, 16), third), b, k);
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(r, third),
                                         _mm_and_si128(_mm_srli_epi32(g, 8), _mm_set1_epi32(0x0000FF00))),
                            _mm_srli_epi32(b, 16));
    }

    static void transpose(Reg (&p)[width])
    {
        const Reg ab_lo = _mm_unpacklo_epi32(p[0], p[1]), ab_hi = _mm_unpackhi_epi32(p[0], p[1]);
        const Reg cd_lo = _mm_unpacklo_epi32(p[2], p[3]), cd_hi = _mm_unpackhi_epi32(p[2], p[3]);
        p[0] = _mm_unpacklo_epi64(ab_lo, cd_lo);
        p[1] = _mm_unpackhi_epi64(ab_lo, cd_lo);
        p[2] = _mm_unpacklo_epi64(ab_hi, cd_hi);
        p[3] = _mm_unpackhi_epi64(ab_hi, cd_hi);
    }

    static int32_t lane(Reg v, int n)
    {
        alignas(16) int32_t l[width];
        _mm_store_si128(reinterpret_cast<__m128i*>(l), v);
        return l[n];
    }

    static Reg clear_first(Reg v) { return _mm_and_si128(v, _mm_set_epi32(-1, -1, -1, 0)); }
};

}

void smear_frame_mmx(uint32_t* frame, int strength)
{
    smear_stretches<Sse2SmearLanes>(frame, strength);
}

void smear_frame(const KernelForms& forms, uint32_t* frame, int strength)
{
#if CORVANE_AVX2_FORMS
    if (forms.set == InstructionSet::avx2) {
        smear_frame_avx2(frame, strength);
        return;
    }
#endif
    if (forms.fast())
        smear_frame_mmx(frame, strength);
    else
        smear_frame_plain(frame, strength);
}

// ---- Soften ----------------------------------------------------------------

namespace {

constexpr uint32_t quarter_mask = 0x003F3F3Fu;

inline uint32_t quarter(uint32_t p)
{
    return (p >> 2) & quarter_mask;
}

inline __m128i quarter4(__m128i p)
{
    return _mm_and_si128(_mm_srli_epi32(p, 2), _mm_set1_epi32(static_cast<int>(quarter_mask)));
}

void copy_edge_rows(uint32_t* destination, const uint32_t* source)
{
    if (destination == source)
        return;
    std::memcpy(destination, source, width * sizeof(uint32_t));
    std::memcpy(destination + (height - 1) * width, source + (height - 1) * width, width * sizeof(uint32_t));
}

// The in-place softener four pixels a step, from the end backwards; each
// pixel's channels in four 16-bit lanes, two pixels a register.
void soften_in_place_by_fours(uint32_t* frame)
{
    const __m128i zero = _mm_setzero_si128();
    // Shifts right by 2 (j + 1), as 16-bit high products: pixels 1 and 0 of
    // a group, then 3 and 2, in address order.
    const __m128i shift_1_0 = _mm_set_epi16(1 << 14, 1 << 14, 1 << 14, 1 << 14, 1 << 12, 1 << 12, 1 << 12, 1 << 12);
    const __m128i shift_3_2 = _mm_set_epi16(1 << 10, 1 << 10, 1 << 10, 1 << 10, 1 << 8, 1 << 8, 1 << 8, 1 << 8);
    // The right neighbour in both halves; the first is row 239's first pixel.
    __m128i right = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(frame[(height - 1) * width] & 0x00FFFFFFu)), zero);
    for (int i = (height - 1) * width - 4; i >= width; i -= 4) {
        // Above and left are still the source, below is already softened.
        const __m128i sum = _mm_add_epi32(_mm_add_epi32(quarter4(load4(frame + i - width)),
                                                        quarter4(load4(frame + i + width))),
                                          quarter4(load4(frame + i - 1)));
        const __m128i p_3_2 = _mm_unpacklo_epi8(sum, zero);  // pixels i, i + 1
        const __m128i p_1_0 = _mm_unpackhi_epi8(sum, zero);  // pixels i + 2, i + 3
        // The weighted sums of the pixels to the right within the group:
        // C1 = 4 P0, C2 = C1 + 16 P1, C3 = C2 + 64 P2.
        const __m128i p0 = _mm_srli_si128(p_1_0, 8);                                        // P0 | 0
        const __m128i c_1_0 = _mm_slli_epi16(p0, 2);                                        // C1 | C0
        const __m128i p0_4p1 = _mm_add_epi16(p0, _mm_slli_epi16(p_1_0, 2));                // P0 + 4 P1 | ..
        const __m128i c2 = _mm_slli_epi16(_mm_unpacklo_epi64(p0_4p1, p0_4p1), 2);          // C2 | C2
        const __m128i c_3_2 = _mm_add_epi16(c2, _mm_slli_epi16(_mm_srli_si128(p_3_2, 8), 6));  // C3 | C2
        const __m128i last_p = _mm_unpacklo_epi64(p_3_2, p_3_2);
        const __m128i last_c = _mm_unpacklo_epi64(c_3_2, c_3_2);
        const __m128i out_1_0 = _mm_add_epi16(p_1_0, _mm_mulhi_epu16(_mm_add_epi16(c_1_0, right), shift_1_0));
        const __m128i out_3_2 = _mm_add_epi16(p_3_2, _mm_mulhi_epu16(_mm_add_epi16(c_3_2, right), shift_3_2));
        right = _mm_add_epi16(last_p, _mm_srli_epi16(_mm_add_epi16(last_c, right), 8));
        store4(frame + i, _mm_packus_epi16(out_3_2, out_1_0));
    }
}

}

void soften_frame_plain(uint32_t* destination, const uint32_t* source)
{
    copy_edge_rows(destination, source);
    // In place the reads of i + 1 and i + width see what this pass wrote.
    for (int i = (height - 1) * width - 1; i >= width; --i)
        destination[i] = quarter(source[i - width]) + quarter(source[i + width]) + quarter(source[i - 1]) +
                         quarter(source[i + 1]);
}

void soften_frame_mmx(uint32_t* destination, const uint32_t* source)
{
    copy_edge_rows(destination, source);
    if (destination != source) {
        // Every read is of the untouched source: four pixels per step.
        for (int i = width; i < (height - 1) * width; i += 4) {
            const __m128i sum =
                _mm_add_epi32(_mm_add_epi32(quarter4(load4(source + i - width)), quarter4(load4(source + i + width))),
                              _mm_add_epi32(quarter4(load4(source + i - 1)), quarter4(load4(source + i + 1))));
            store4(destination + i, sum);
        }
        return;
    }
    // In place, each pixel needs its softened right neighbour: one chain
    // through the whole frame, three steps a pixel in the plain loop. Here
    // it takes four pixels at a time. Per channel, with P the sum of the
    // other three quarters and r the right neighbour, pixel j of a group
    // (0 the rightmost) is
    //   P_j + floor((4 P_0 + 16 P_1 + ... + 4^j P_(j-1) + r) / 4^(j+1)),
    // since floor((n + floor(v / 4)) / 4) = floor((4n + v) / 16). In 16-bit
    // lanes nothing overflows (P <= 189, so the sums stay below 16 000),
    // and the chain to the next group is an add, a shift and an add.
    soften_in_place_by_fours(destination);
}

void soften_frame(const KernelForms& forms, uint32_t* destination, const uint32_t* source)
{
#if CORVANE_AVX2_FORMS
    if (forms.set == InstructionSet::avx2 && destination == source) {
        soften_in_place_avx2(destination);
        return;
    }
#endif
    if (forms.fast())
        soften_frame_mmx(destination, source);
    else
        soften_frame_plain(destination, source);
}

// ---- Radial blur -----------------------------------------------------------

namespace {

// What one pass needs: levels, the clamped centre, and for every column and
// row the column and row of the pixel it takes from.
struct BlurSetup {
    int self_level, inner_level;
    int cx, cy;
    int source_x[width];
    int source_y[height];
};

void blur_setup(BlurSetup* s, float centre_x, float centre_y, float step, float self_weight, float inner_weight)
{
    s->self_level = clamped_trunc(255.0f * self_weight, 0, 255);
    s->inner_level = clamped_trunc(255.0f * inner_weight, 0, 255);
    // A centre off the frame is visited from the nearest edge outward.
    s->cx = clamped_trunc(centre_x, -1, width - 1);
    s->cy = clamped_trunc(centre_y, -1, height - 1);
    if (!(step > 0.0f))
        step = 0.0f;
    // Steps above 1 or centres off the frame would reach past the edges:
    // such taps are held to the frame.
    for (int x = 0; x < width; ++x) {
        const int dx = clamped_trunc(step * (centre_x - static_cast<float>(x)), -2 * width, 2 * width);
        const int sx = x + dx;
        s->source_x[x] = sx < 0 ? 0 : (sx > width - 1 ? width - 1 : sx);
    }
    for (int y = 0; y < height; ++y) {
        const int dy = clamped_trunc(step * (centre_y - static_cast<float>(y)), -2 * height, 2 * height);
        const int sy = y + dy;
        s->source_y[y] = sy < 0 ? 0 : (sy > height - 1 ? height - 1 : sy);
    }
}

inline uint32_t min255(uint32_t v)
{
    return v > 255 ? 255 : v;
}

inline void blur_pixel(uint32_t* frame, const BlurSetup& s, int x, int y)
{
    const int32_t* self = product_table.data() + s.self_level * 256;
    const int32_t* inner = product_table.data() + s.inner_level * 256;
    const uint32_t p = frame[y * width + x];
    const uint32_t q = frame[s.source_y[y] * width + s.source_x[x]];
    const uint32_t r = min255((self[(p >> 16) & 0xFF] & 0xFF) + (inner[(q >> 16) & 0xFF] & 0xFF));
    const uint32_t g = min255((self[(p >> 8) & 0xFF] & 0xFF) + (inner[(q >> 8) & 0xFF] & 0xFF));
    const uint32_t b = min255((self[p & 0xFF] & 0xFF) + (inner[q & 0xFF] & 0xFF));
    frame[y * width + x] = (r << 16) | (g << 8) | b;
}

// Calls visit(x, y) in the pass's order: outward from the centre, quadrant
// by quadrant, rows before columns.
template <typename Visit>
void blur_quadrant_rows(const BlurSetup& s, Visit visit)
{
    for (int y = s.cy; y >= 0; --y)
        visit(y, s.cx, -1);
    for (int y = s.cy; y >= 0; --y)
        visit(y, s.cx + 1, +1);
    for (int y = s.cy + 1; y < height; ++y)
        visit(y, s.cx, -1);
    for (int y = s.cy + 1; y < height; ++y)
        visit(y, s.cx + 1, +1);
}

}

void radial_blur_plain(uint32_t* frame, float centre_x, float centre_y, float step, float self_weight,
                       float inner_weight)
{
    BlurSetup s;
    blur_setup(&s, centre_x, centre_y, step, self_weight, inner_weight);
    blur_quadrant_rows(s, [&](int y, int first, int direction) {
        if (direction < 0)
            for (int x = first; x >= 0; --x)
                blur_pixel(frame, s, x, y);
        else
            for (int x = first; x < width; ++x)
                blur_pixel(frame, s, x, y);
    });
}

namespace {

// One pixel of a row that taps itself, in the visiting order. The pixel
// written last is kept at hand: the next one often taps it, and taking it
// from the register rather than the frame shortens the chain through the row.
struct SerialTap {
    uint32_t last = 0;
    int last_x = -1000;
};

inline void blur_pixel_serial(uint32_t* row, const BlurSetup& s, const int32_t* self, const int32_t* inner, int x,
                              SerialTap& chain)
{
    const int sx = s.source_x[x];
    uint32_t q;
    if (__builtin_expect(sx == chain.last_x, 1))
        q = chain.last;
    else
        q = row[sx];
    const uint32_t p = row[x];
    const uint32_t r = min255((self[(p >> 16) & 0xFF] & 0xFF) + (inner[(q >> 16) & 0xFF] & 0xFF));
    const uint32_t g = min255((self[(p >> 8) & 0xFF] & 0xFF) + (inner[(q >> 8) & 0xFF] & 0xFF));
    const uint32_t b = min255((self[p & 0xFF] & 0xFF) + (inner[q & 0xFF] & 0xFF));
    const uint32_t out = (r << 16) | (g << 8) | b;
    row[x] = out;
    chain.last = out;
    chain.last_x = x;
}

}

// The fast form blends four pixels per step: own pixels loaded together,
// the four taps fetched one by one, both scaled in 16-bit lanes and added
// with saturation. A row whose taps lie in another row can be done in any
// order, since that row is not touched meanwhile. A row that taps itself
// runs in groups of four in the visiting order; a group where one pixel
// taps another pixel of the group written before it goes pixel by pixel.
void radial_blur_mmx(uint32_t* frame, float centre_x, float centre_y, float step, float self_weight,
                     float inner_weight)
{
    BlurSetup s;
    blur_setup(&s, centre_x, centre_y, step, self_weight, inner_weight);
    const __m128i self_lanes = colour_lanes(s.self_level);
    const __m128i inner_lanes = colour_lanes(s.inner_level);
    // Blends the four pixels from column x0 up, in one step.
    auto blend4 = [&](int x0, int y) {
        const uint32_t* taps = frame + s.source_y[y] * width;
        uint32_t* own = frame + y * width + x0;
        const __m128i q =
            _mm_set_epi32(static_cast<int>(taps[s.source_x[x0 + 3]]), static_cast<int>(taps[s.source_x[x0 + 2]]),
                          static_cast<int>(taps[s.source_x[x0 + 1]]), static_cast<int>(taps[s.source_x[x0]]));
        store4(own, _mm_adds_epu8(scale_bytes(load4(own), self_lanes), scale_bytes(q, inner_lanes)));
    };
    // Whether column x taps one of the three pixels visited just before it
    // in the given direction.
    bool taps_recent_right[width], taps_recent_left[width];
    for (int x = 0; x < width; ++x) {
        const int d = s.source_x[x] - x;
        taps_recent_right[x] = d >= -3 && d <= -1;
        taps_recent_left[x] = d >= 1 && d <= 3;
    }

    const int32_t* self = product_table.data() + s.self_level * 256;
    const int32_t* inner = product_table.data() + s.inner_level * 256;
    blur_quadrant_rows(s, [&](int y, int first, int direction) {
        if (s.source_y[y] != y) {
            int x = direction > 0 ? first : first - 3;
            if (direction > 0) {
                for (; x + 4 <= width; x += 4)
                    blend4(x, y);
                for (; x < width; ++x)
                    blur_pixel(frame, s, x, y);
            } else {
                for (; x >= 0; x -= 4)
                    blend4(x, y);
                for (x += 3; x >= 0; --x)
                    blur_pixel(frame, s, x, y);
            }
            return;
        }
        uint32_t* row = frame + y * width;
        SerialTap chain;
        if (direction > 0) {
            int x = first;
            for (; x + 4 <= width; x += 4) {
                if (taps_recent_right[x] || taps_recent_right[x + 1] || taps_recent_right[x + 2] ||
                    taps_recent_right[x + 3]) {
                    for (int k = 0; k < 4; ++k)
                        blur_pixel_serial(row, s, self, inner, x + k, chain);
                } else {
                    blend4(x, y);
                    chain.last_x = -1000;
                }
            }
            for (; x < width; ++x)
                blur_pixel_serial(row, s, self, inner, x, chain);
        } else {
            int x = first;
            for (; x - 3 >= 0; x -= 4) {
                if (taps_recent_left[x] || taps_recent_left[x - 1] || taps_recent_left[x - 2] ||
                    taps_recent_left[x - 3]) {
                    for (int k = 0; k < 4; ++k)
                        blur_pixel_serial(row, s, self, inner, x - k, chain);
                } else {
                    blend4(x - 3, y);
                    chain.last_x = -1000;
                }
            }
            for (; x >= 0; --x)
                blur_pixel_serial(row, s, self, inner, x, chain);
        }
    });
}

void radial_blur(const KernelForms& forms, uint32_t* frame, float centre_x, float centre_y, float step, float self_weight, float inner_weight)
{
    if (forms.fast())
        radial_blur_mmx(frame, centre_x, centre_y, step, self_weight, inner_weight);
    else
        radial_blur_plain(frame, centre_x, centre_y, step, self_weight, inner_weight);
}
