// The smear, the softener and the radial blur, each plain and fast. The
// fast forms follow the plain forms' visiting order wherever a pixel can see
// one written earlier in the same pass (the smear checks and reruns where it
// guessed), so both give the same pixels.
#include "parts/frame_filters.h"

#include <cstring>

#include "display/frame.h"
#include "fx2d/safe_convert.h"
#include "timeline/blenders.h"
#include "timeline/pixel_lanes.h"

namespace {

constexpr int width = FRAME_WIDTH;
constexpr int height = FRAME_HEIGHT;
constexpr int frame_pixels = FRAME_PIXELS;

}

// ---- Smear -----------------------------------------------------------------

namespace {

struct SmearChannels {
    int32_t r = 0, g = 0, b = 0;
};

// A channel from its accumulator, which stays within 0 .. 255 * 65536:
// rising it never passes its target, and falling it moves in whole
// multiples of k from 0, so it cannot drop below 0.
inline uint32_t smear_channel(int32_t acc)
{
    return static_cast<uint32_t>(acc >> 16) & 0xFF;
}

inline uint32_t smear_pixel(uint32_t p, int32_t k, SmearChannels& a)
{
    const int32_t r = static_cast<int32_t>((p >> 16) & 0xFF) << 16;
    const int32_t g = static_cast<int32_t>((p >> 8) & 0xFF) << 16;
    const int32_t b = static_cast<int32_t>(p & 0xFF) << 16;
    a.r += k * ((r - a.r) >> 7);
    a.g += k * ((g - a.g) >> 7);
    a.b += k * ((b - a.b) >> 7);
    return (smear_channel(a.r) << 16) | (smear_channel(a.g) << 8) | smear_channel(a.b);
}

inline int32_t smear_strength(int strength)
{
    return strength < 1 ? 1 : (strength > 127 ? 127 : strength);
}

}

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

// The fast form cuts each pass into eight stretches run side by side, one
// per 32-bit lane, so that their serial chains overlap. Every stretch but
// the first starts from a guess: the state a chain from 0 reaches over the
// pixels just before the stretch, which is almost always the true state,
// since chains fed the same pixels fall together (unless the strength is
// very low, when they take longer than the warm-up). Each stretch keeps its
// state every few pixels; afterwards the stretches are checked in order
// against the true end of the one before, and one that started wrong is
// run again from the true state, plainly, until its state meets the kept
// one (from there on it was right) or it ends. The pass reads one frame and
// writes another, so the pixels a rerun needs are still there.

namespace {

// Groups of four stretches, one register of lanes each: two groups keep
// enough chains in flight without running out of registers.
constexpr int SMEAR_GROUPS = 2;
constexpr int SMEAR_LANES = 4 * SMEAR_GROUPS;
constexpr int SMEAR_STRETCH = frame_pixels / SMEAR_LANES;
// Pixels a guessed chain runs before its stretch.
constexpr int SMEAR_WARM_UP = 512;
// Pixels between kept states.
constexpr int SMEAR_CHECK = 64;
constexpr int SMEAR_CHECKS = SMEAR_STRETCH / SMEAR_CHECK;
static_assert(SMEAR_STRETCH * SMEAR_LANES == frame_pixels && SMEAR_STRETCH % SMEAR_CHECK == 0);
static_assert(SMEAR_CHECK % 4 == 0 && SMEAR_WARM_UP % 4 == 0 && SMEAR_WARM_UP < SMEAR_STRETCH);

// The three accumulators of four stretches, one stretch per lane.
struct SmearGroup {
    __m128i r, g, b;
};
struct SmearLanes {
    SmearGroup group[SMEAR_GROUPS];
};

// k x d in single precision, which is exact here: |d| <= 255 x 512 and
// k <= 127 keep the product below 2^24. (SSE2 has no 32-bit multiply, and
// its 16-bit pieces take more steps.)
inline __m128i times_k(__m128i d, __m128 k)
{
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(d), k));
}

inline __m128i smear_step(__m128i target, __m128i acc, __m128 k)
{
    return _mm_add_epi32(acc, times_k(_mm_srai_epi32(_mm_sub_epi32(target, acc), 7), k));
}

// One pixel of each stretch of a group (a lane each): the accumulators move
// toward its channels, and the smeared pixel comes back. Every accumulator
// stays within 0 .. 255 x 65536, so its channel is its third byte.
inline __m128i smear_lanes(__m128i pixels, SmearGroup& a, __m128 k)
{
    const __m128i third = _mm_set1_epi32(0x00FF0000);
    a.r = smear_step(_mm_and_si128(pixels, third), a.r, k);
    a.g = smear_step(_mm_and_si128(_mm_slli_epi32(pixels, 8), third), a.g, k);
    a.b = smear_step(_mm_and_si128(_mm_slli_epi32(pixels, 16), third), a.b, k);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(a.r, third),
                                     _mm_and_si128(_mm_srli_epi32(a.g, 8), _mm_set1_epi32(0x0000FF00))),
                        _mm_srli_epi32(a.b, 16));
}

inline void transpose4(__m128i& a, __m128i& b, __m128i& c, __m128i& d)
{
    const __m128i ab_lo = _mm_unpacklo_epi32(a, b), ab_hi = _mm_unpackhi_epi32(a, b);
    const __m128i cd_lo = _mm_unpacklo_epi32(c, d), cd_hi = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(ab_lo, cd_lo);
    b = _mm_unpackhi_epi64(ab_lo, cd_lo);
    c = _mm_unpacklo_epi64(ab_hi, cd_hi);
    d = _mm_unpackhi_epi64(ab_hi, cd_hi);
}

int32_t lane(__m128i v, int n)
{
    alignas(16) int32_t l[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), v);
    return l[n];
}

// One pass in the order of `Forward` (first pixel to last) or backward, from
// `in` into `out` (different frames). Position q counts pixels in the order
// of the pass; stretch n holds positions n x SMEAR_STRETCH on.
template <bool Forward>
class SmearPass {
public:
    SmearPass(const uint32_t* in, uint32_t* out, int32_t k) : in_(in), out_(out), k_(k) {}

    void run()
    {
        const __m128 k = _mm_set1_ps(static_cast<float>(k_));
        SmearLanes a{};
        // The guesses: each stretch but the first from 0 over the pixels
        // before it (the first's lane runs along and is then cleared).
        int starts[SMEAR_LANES];
        for (int n = 0; n < SMEAR_LANES; ++n)
            starts[n] = (n == 0 ? SMEAR_STRETCH : n * SMEAR_STRETCH) - SMEAR_WARM_UP;
        for (int q = 0; q < SMEAR_WARM_UP; q += 4)
            four_steps(starts, q, a, k, false);
        const __m128i all_but_first = _mm_set_epi32(-1, -1, -1, 0);
        SmearGroup& first = a.group[0];
        first.r = _mm_and_si128(first.r, all_but_first);
        first.g = _mm_and_si128(first.g, all_but_first);
        first.b = _mm_and_si128(first.b, all_but_first);
        const SmearLanes guessed = a;

        for (int n = 0; n < SMEAR_LANES; ++n)
            starts[n] = n * SMEAR_STRETCH;
        for (int c = 0; c < SMEAR_CHECKS; ++c) {
            kept_[c] = a;
            for (int q = 0; q < SMEAR_CHECK; q += 4)
                four_steps(starts, c * SMEAR_CHECK + q, a, k, true);
        }

        // Each stretch's true start is the true end of the one before.
        SmearChannels truth = channels(a, 0);
        for (int n = 1; n < SMEAR_LANES; ++n) {
            const SmearChannels end = channels(a, n);
            if (!same(truth, channels(guessed, n)))
                truth = rerun(n, truth, end);
            else
                truth = end;
        }
    }

private:
    // Pixel index of position q.
    static int index(int q) { return Forward ? q : frame_pixels - 1 - q; }
    // The lowest pixel index of positions q .. q + 3.
    static int lowest(int q) { return Forward ? q : frame_pixels - 4 - q; }

    // Positions starts[n] + at .. + 3 for each lane n: loaded four by four,
    // turned so that a register holds one position of four lanes, smeared,
    // turned back and stored.
    inline void four_steps(const int (&starts)[SMEAR_LANES], int at, SmearLanes& a, __m128 k, bool store)
    {
        __m128i p[SMEAR_GROUPS][4];
        for (int g = 0; g < SMEAR_GROUPS; ++g) {
            for (int l = 0; l < 4; ++l)
                p[g][l] = load4(in_ + lowest(starts[4 * g + l] + at));
            transpose4(p[g][0], p[g][1], p[g][2], p[g][3]);
        }
        // In a backward pass the lowest address is the last position.
        for (int m = 0; m < 4; ++m)
            for (int g = 0; g < SMEAR_GROUPS; ++g) {
                __m128i& v = p[g][Forward ? m : 3 - m];
                v = smear_lanes(v, a.group[g], k);
            }
        if (!store)
            return;
        for (int g = 0; g < SMEAR_GROUPS; ++g) {
            transpose4(p[g][0], p[g][1], p[g][2], p[g][3]);
            for (int l = 0; l < 4; ++l)
                store4(out_ + lowest(starts[4 * g + l] + at), p[g][l]);
        }
    }

    static SmearChannels channels(const SmearLanes& a, int n)
    {
        const SmearGroup& g = a.group[n / 4];
        SmearChannels c;
        c.r = lane(g.r, n % 4);
        c.g = lane(g.g, n % 4);
        c.b = lane(g.b, n % 4);
        return c;
    }

    static bool same(const SmearChannels& x, const SmearChannels& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    }

    // Stretch n again from its true start, until its state meets the state
    // kept at a check (the rest of the stretch then stands) or it ends.
    // Returns the stretch's true end.
    SmearChannels rerun(int n, SmearChannels truth, const SmearChannels& guessed_end)
    {
        const int first = n * SMEAR_STRETCH;
        for (int c = 0; c < SMEAR_CHECKS; ++c) {
            if (c > 0 && same(truth, channels(kept_[c], n)))
                return guessed_end;
            for (int q = first + c * SMEAR_CHECK; q < first + (c + 1) * SMEAR_CHECK; ++q)
                out_[index(q)] = smear_pixel(in_[index(q)], k_, truth);
        }
        return truth;
    }

    const uint32_t* in_;
    uint32_t* out_;
    int32_t k_;
    SmearLanes kept_[SMEAR_CHECKS];
};

}

void smear_frame_mmx(uint32_t* frame, int strength)
{
    const int32_t k = smear_strength(strength);
    alignas(16) uint32_t backward[frame_pixels];
    SmearPass<false>(frame, backward, k).run();
    SmearPass<true>(backward, frame, k).run();
}

void smear_frame(const KernelForms& forms, uint32_t* frame, int strength)
{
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
    // In place, each pixel needs its softened right neighbour, a chain
    // through the whole frame. The three other neighbours of a row (above
    // and left still as they were, below already softened) are summed four
    // at a time first; the chain then adds the right neighbour kept in a
    // register.
    uint32_t* frame = destination;
    alignas(16) uint32_t partial[width];
    for (int y = height - 2; y >= 1; --y) {
        uint32_t* row = frame + y * width;
        for (int x = 0; x < width; x += 4) {
            const __m128i sum =
                _mm_add_epi32(_mm_add_epi32(quarter4(load4(row + x - width)), quarter4(load4(row + x + width))),
                              quarter4(load4(row + x - 1)));
            _mm_store_si128(reinterpret_cast<__m128i*>(partial + x), sum);
        }
        uint32_t right = row[width];  // first pixel of the row below
        for (int x = width - 1; x >= 0; --x) {
            right = partial[x] + quarter(right);
            row[x] = right;
        }
    }
}

void soften_frame(const KernelForms& forms, uint32_t* destination, const uint32_t* source)
{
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
