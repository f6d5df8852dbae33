// The eight triangle walkers. The affine ones interpolate u, v and their
// extras linearly in screen space; the perspective ones interpolate u*w, v*w
// and w and divide once every 16 pixels; the flat one fills with one colour
// in 16.16 fixed point.
#include "raster/walkers.h"

#include "engine/scene.h"
#include "raster/raster.h"

namespace {

constexpr float FIXED_ONE = 65536.0f;
constexpr float DEPTH_SCALE = 1e9f;

// Corner values of the interpolants, in the walker's order.
struct Corners {
    float a[MAX_INTERPOLANTS], b[MAX_INTERPOLANTS], c[MAX_INTERPOLANTS];
};

template <int N>
void compute_gradients(Rasterizer& r, const Corners& q)
{
    const TriangleSetup& s = r.setup;
    for (int i = 0; i < N; ++i) {
        const float ab = q.b[i] - q.a[i];
        const float ac = q.c[i] - q.a[i];
        r.grad_x[i] = (ac * s.dy_ab - ab * s.dy_ac) * s.inv_area;
        r.grad_y[i] = (ab * s.dx_ac - ac * s.dx_ab) * s.inv_area;
    }
}

// Starts the left edge at corner p on `row`: x and every interpolant are
// moved from the corner down to the row along the edge.
template <int N>
void start_left(Rasterizer& r, const Vertex* p, const float* qp, int32_t row, float slope)
{
    const float pre = static_cast<float>(row) - p->screen_y;
    r.edge.left_x = p->screen_x + pre * slope;
    r.edge.left_slope = slope;
    for (int i = 0; i < N; ++i) {
        r.edge.dq[i] = slope * r.grad_x[i] + r.grad_y[i];
        r.edge.q[i] = qp[i] + pre * r.edge.dq[i];
    }
}

void start_right(Rasterizer& r, const Vertex* p, int32_t row, float slope)
{
    const float pre = static_cast<float>(row) - p->screen_y;
    r.edge.right_x = p->screen_x + pre * slope;
    r.edge.right_slope = slope;
}

// Walks the upper half (rows row_a to row_b - 1, between the long edge A-C
// and A-B) and the lower half (rows row_b to row_c - 1, between A-C and B-C)
// through the current row loop. The long edge normally carries on as
// stepped; with RECOMPUTE_LONG its x for the lower half is recomputed from
// its value on row_a.
template <int N, bool DEPTH, bool RECOMPUTE_LONG>
void walk_halves(Rasterizer& r, const Corners& q)
{
    const TriangleSetup& s = r.setup;
    const Vertex* a = r.a;
    const Vertex* b = r.b;
    const int32_t pitch = r.span.pitch;
    r.edge.row = s.row_a;
    r.edge.pixel_row = r.span.pixels + s.row_a * pitch;
    if (DEPTH)
        r.edge.depth_row = r.span.depth_buffer + s.row_a * pitch;

    if (!s.long_right) {
        start_left<N>(r, a, q.a, s.row_a, s.slope_ac);
        const float long_x = r.edge.left_x;
        if (s.row_a < s.row_b) {
            start_right(r, a, s.row_a, s.slope_ab);
            r.edge.end_row = s.row_b;
            r.row_walker(r);
        }
        if (s.row_c > s.row_b) {
            start_right(r, b, s.row_b, s.slope_bc);
            if (RECOMPUTE_LONG)
                r.edge.left_x = long_x + static_cast<float>(s.row_b - s.row_a) * s.slope_ac;
            r.edge.end_row = s.row_c;
            r.row_walker(r);
        }
    } else {
        start_right(r, a, s.row_a, s.slope_ac);
        const float long_x = r.edge.right_x;
        if (s.row_a < s.row_b) {
            start_left<N>(r, a, q.a, s.row_a, s.slope_ab);
            r.edge.end_row = s.row_b;
            r.row_walker(r);
        }
        if (s.row_c > s.row_b) {
            start_left<N>(r, b, q.b, s.row_b, s.slope_bc);
            if (RECOMPUTE_LONG)
                r.edge.right_x = long_x + static_cast<float>(s.row_b - s.row_a) * s.slope_ac;
            r.edge.end_row = s.row_c;
            r.row_walker(r);
        }
    }
}

// Interpolant order of the affine walkers: u, v, then shade, then r, g, b,
// then w, each only when the walker has it.
template <bool SHADE, bool RGB, bool DEPTH>
struct Affine {
    static constexpr int U = 0, V = 1;
    static constexpr int S = 2;
    static constexpr int R = 2 + SHADE, G = R + 1, B = R + 2;
    static constexpr int W = 2 + SHADE + 3 * RGB;
    static constexpr int N = W + DEPTH;
};

template <bool SHADE, bool RGB, bool DEPTH>
void walk_affine_triangle(Rasterizer& r)
{
    using L = Affine<SHADE, RGB, DEPTH>;
    if (setup_triangle(r))
        return;
    Corners q;
    const Vertex* corner[3] = {r.a, r.b, r.c};
    float* out[3] = {q.a, q.b, q.c};
    for (int k = 0; k < 3; ++k) {
        const Vertex* p = corner[k];
        out[k][L::U] = p->u;
        out[k][L::V] = p->v;
        if (SHADE)
            out[k][L::S] = p->shade;
        if (RGB) {
            out[k][L::R] = p->r;
            out[k][L::G] = p->g;
            out[k][L::B] = p->b;
        }
        if (DEPTH)
            out[k][L::W] = 1.0f / p->depth;
    }
    compute_gradients<L::N>(r, q);

    // Per-pixel steps, fixed for the whole triangle.
    r.span.du = static_cast<int32_t>(r.grad_x[L::U] * FIXED_ONE);
    r.span.dv = static_cast<int32_t>(r.grad_x[L::V] * FIXED_ONE);
    if (SHADE)
        r.span.dshade = static_cast<int32_t>(r.grad_x[L::S] * FIXED_ONE);
    if (RGB) {
        r.span.dr = static_cast<int32_t>(r.grad_x[L::R] * FIXED_ONE);
        r.span.dg = static_cast<int32_t>(r.grad_x[L::G] * FIXED_ONE);
        r.span.db = static_cast<int32_t>(r.grad_x[L::B] * FIXED_ONE);
    }
    if (DEPTH)
        r.span.dz = static_cast<int32_t>(r.grad_x[L::W] * DEPTH_SCALE);

    walk_halves<L::N, DEPTH, false>(r, q);
}

template <bool SHADE, bool RGB, bool DEPTH>
void rows_affine_loop(Rasterizer& r)
{
    using L = Affine<SHADE, RGB, DEPTH>;
    EdgeState& e = r.edge;
    const SpanOperation op = r.span_operation;
    const int32_t pitch = r.span.pitch;
    for (; e.row < e.end_row && e.row < r.band_end; ++e.row) {
        const int32_t x_start = ceil_int(e.left_x);
        const int32_t count = ceil_int(e.right_x) - x_start;
        if (count > 0 && e.row >= r.band_begin) {
            const float pre_x = static_cast<float>(x_start) - e.left_x;
            r.span.u = static_cast<int32_t>((e.q[L::U] + pre_x * r.grad_x[L::U]) * FIXED_ONE);
            r.span.v = static_cast<int32_t>((e.q[L::V] + pre_x * r.grad_x[L::V]) * FIXED_ONE);
            if (SHADE)
                r.span.shade =
                    static_cast<int32_t>((e.q[L::S] + pre_x * r.grad_x[L::S]) * FIXED_ONE);
            if (RGB) {
                r.span.r = static_cast<int32_t>((e.q[L::R] + pre_x * r.grad_x[L::R]) * FIXED_ONE);
                r.span.g = static_cast<int32_t>((e.q[L::G] + pre_x * r.grad_x[L::G]) * FIXED_ONE);
                r.span.b = static_cast<int32_t>((e.q[L::B] + pre_x * r.grad_x[L::B]) * FIXED_ONE);
            }
            if (DEPTH) {
                r.span.z =
                    static_cast<int32_t>((e.q[L::W] + pre_x * r.grad_x[L::W]) * DEPTH_SCALE);
                r.span.zptr = e.depth_row + x_start;
            }
            r.span.dst = e.pixel_row + x_start;
            r.span.count = count;
            op(r.span);
        }
        e.left_x += e.left_slope;
        e.right_x += e.right_slope;
        for (int i = 0; i < L::N; ++i)
            e.q[i] += e.dq[i];
        e.pixel_row += pitch;
        if (DEPTH)
            e.depth_row += pitch;
    }
}

// Interpolant order of the perspective walkers: w, u*w, v*w, then r, g, b.
constexpr int PW = 0, PU = 1, PV = 2, PR = 3, PG = 4, PB = 5;

template <bool RGB>
void walk_persp_triangle(Rasterizer& r)
{
    constexpr int N = RGB ? 6 : 3;
    if (setup_triangle(r))
        return;
    Corners q;
    const Vertex* corner[3] = {r.a, r.b, r.c};
    float* out[3] = {q.a, q.b, q.c};
    for (int k = 0; k < 3; ++k) {
        const Vertex* p = corner[k];
        const float w = 1.0f / p->depth;
        out[k][PW] = w;
        out[k][PU] = p->u * w;
        out[k][PV] = p->v * w;
        if (RGB) {
            out[k][PR] = p->r;
            out[k][PG] = p->g;
            out[k][PB] = p->b;
        }
    }
    compute_gradients<N>(r, q);
    r.span.dz = static_cast<int32_t>(r.grad_x[PW] * DEPTH_SCALE);
    if (RGB) {
        r.span.dr = static_cast<int32_t>(r.grad_x[PR] * FIXED_ONE);
        r.span.dg = static_cast<int32_t>(r.grad_x[PG] * FIXED_ONE);
        r.span.db = static_cast<int32_t>(r.grad_x[PB] * FIXED_ONE);
    }
    // Only the plain perspective walker recomputes its long edge; the colour
    // one carries it as stepped like the affine walkers.
    walk_halves<N, true, !RGB>(r, q);
}

// n / d truncated toward zero, for d from 1 to 15, by a multiplication:
// floor(|n| * m / 2^s) with m = ceil(2^s / d) and s = 32 + floor(log2 d) is
// floor(|n| / d) for every |n| <= 2^31 (the error |n| * (m * d - 2^s) stays
// below 2^s), and the product fits in 64 bits.
struct Reciprocal {
    uint64_t m;
    unsigned s;
};

constexpr Reciprocal reciprocal(unsigned d)
{
    unsigned s = 32;
    for (unsigned x = d; x > 1; x >>= 1)
        ++s;
    return {((uint64_t{1} << s) + d - 1) / d, s};
}

constexpr Reciprocal short_run_reciprocals[16] = {
    {0, 0},           reciprocal(1),  reciprocal(2),  reciprocal(3),  reciprocal(4),
    reciprocal(5),    reciprocal(6),  reciprocal(7),  reciprocal(8),  reciprocal(9),
    reciprocal(10),   reciprocal(11), reciprocal(12), reciprocal(13), reciprocal(14),
    reciprocal(15),
};

} // namespace

int32_t divide_short(int32_t n, int32_t d)
{
    const Reciprocal r = short_run_reciprocals[d];
    const uint64_t magnitude = n < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(n))
                                     : static_cast<uint64_t>(n);
    const uint32_t q = static_cast<uint32_t>((magnitude * r.m) >> r.s);
    return n < 0 ? static_cast<int32_t>(0u - q) : static_cast<int32_t>(q);
}

namespace {

// Wrapping difference of two 16.16 positions, as a signed step.
inline int32_t diff(int32_t end, int32_t start)
{
    return static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(start));
}

template <bool RGB>
void rows_persp_loop(Rasterizer& r)
{
    constexpr int N = RGB ? 6 : 3;
    EdgeState& e = r.edge;
    const SpanOperation op = r.span_operation;
    const int32_t pitch = r.span.pitch;
    const float dw = r.grad_x[PW], du = r.grad_x[PU], dv = r.grad_x[PV];
    const float dw16 = 16.0f * dw, du16 = 16.0f * du, dv16 = 16.0f * dv;
    for (; e.row < e.end_row && e.row < r.band_end; ++e.row) {
        const int32_t x_start = ceil_int(e.left_x);
        int32_t left = ceil_int(e.right_x) - x_start;
        if (left > 0 && e.row >= r.band_begin) {
            const float pre_x = static_cast<float>(x_start) - e.left_x;
            float W = e.q[PW] + pre_x * dw;
            float U = e.q[PU] + pre_x * du;
            float V = e.q[PV] + pre_x * dv;
            r.span.z = static_cast<int32_t>(W * DEPTH_SCALE);
            float k = FIXED_ONE / W;  // at the row's first pixel
            int32_t u_start = static_cast<int32_t>(U * k);
            int32_t v_start = static_cast<int32_t>(V * k);
            r.span.u = u_start;
            r.span.v = v_start;
            if (RGB) {
                r.span.r = static_cast<int32_t>((e.q[PR] + pre_x * r.grad_x[PR]) * FIXED_ONE);
                r.span.g = static_cast<int32_t>((e.q[PG] + pre_x * r.grad_x[PG]) * FIXED_ONE);
                r.span.b = static_cast<int32_t>((e.q[PB] + pre_x * r.grad_x[PB]) * FIXED_ONE);
            }
            r.span.dst = e.pixel_row + x_start;
            r.span.zptr = e.depth_row + x_start;
            W += dw16;
            U += du16;
            V += dv16;
            // Exact texture positions every 16 pixels and at the row's end,
            // linear steps between. The span's running u, v are not reset
            // between runs, so they keep what the shift or division dropped.
            // The factor 65536 / W of a run's end is only needed for a full
            // run; a short run divides at its own end.
            while (left > 0) {
                int32_t u_end, v_end;
                if (left >= 16) {
                    k = FIXED_ONE / W;
                    u_end = static_cast<int32_t>(U * k);
                    v_end = static_cast<int32_t>(V * k);
                    W += dw16;
                    U += du16;
                    V += dv16;
                    r.span.count = 16;
                    r.span.du = diff(u_end, u_start) >> 4;
                    r.span.dv = diff(v_end, v_start) >> 4;
                } else {
                    const float t = static_cast<float>(16 - left);
                    const float k_end = FIXED_ONE / (W - t * dw);
                    u_end = static_cast<int32_t>((U - t * du) * k_end);
                    v_end = static_cast<int32_t>((V - t * dv) * k_end);
                    r.span.count = left;
                    r.span.du = divide_short(diff(u_end, u_start), left);
                    r.span.dv = divide_short(diff(v_end, v_start), left);
                    left = 0;
                }
                op(r.span);
                u_start = u_end;
                v_start = v_end;
                left -= 16;
            }
        }
        e.left_x += e.left_slope;
        e.right_x += e.right_slope;
        for (int i = 0; i < N; ++i)
            e.q[i] += e.dq[i];
        e.pixel_row += pitch;
        e.depth_row += pitch;
    }
}

// The flat fill's rows between two 16.16 edges.
void flat_rows(Rasterizer& r, int32_t left, int32_t left_step, int32_t right, int32_t right_step, int32_t rows)
{
    const uint32_t colour = r.flat_colour;
    uint32_t* row = r.edge.pixel_row;
    const int32_t pitch = r.span.pitch;
    for (; rows > 0 && r.edge.row < r.band_end; --rows) {
        const int32_t x_start = diff(left, -0xFFFF) >> 16;
        const int32_t x_end = diff(right, -0xFFFF) >> 16;
        if (r.edge.row >= r.band_begin)
            for (int32_t x = x_start; x < x_end; ++x)
                row[x] = colour;
        left = diff(left, -left_step);
        right = diff(right, -right_step);
        row += pitch;
        ++r.edge.row;
    }
    r.edge.pixel_row = row;
}

inline int32_t to_fixed(float x)
{
    return static_cast<int32_t>(x * FIXED_ONE);
}

} // namespace

void walk_flat(Rasterizer& r)
{
    if (setup_triangle(r))
        return;
    const TriangleSetup& s = r.setup;
    const Vertex* a = r.a;
    const Vertex* b = r.b;
    r.edge.pixel_row = r.span.pixels + s.row_a * r.span.pitch;
    r.edge.row = s.row_a;

    // The long edge on row_a, and on row_b recomputed from there.
    const float long_a = a->screen_x + (static_cast<float>(s.row_a) - a->screen_y) * s.slope_ac;
    const float long_b = long_a + static_cast<float>(s.row_b - s.row_a) * s.slope_ac;
    const int32_t long_step = to_fixed(s.slope_ac);
    if (s.row_a < s.row_b) {
        const float x = a->screen_x + (static_cast<float>(s.row_a) - a->screen_y) * s.slope_ab;
        const int32_t step = to_fixed(s.slope_ab);
        if (s.long_right)
            flat_rows(r, to_fixed(x), step, to_fixed(long_a), long_step, s.row_b - s.row_a);
        else
            flat_rows(r, to_fixed(long_a), long_step, to_fixed(x), step, s.row_b - s.row_a);
    }
    if (s.row_c > s.row_b) {
        const float x = b->screen_x + (static_cast<float>(s.row_b) - b->screen_y) * s.slope_bc;
        const int32_t step = to_fixed(s.slope_bc);
        if (s.long_right)
            flat_rows(r, to_fixed(x), step, to_fixed(long_b), long_step, s.row_c - s.row_b);
        else
            flat_rows(r, to_fixed(long_b), long_step, to_fixed(x), step, s.row_c - s.row_b);
    }
}

void walk_affine(Rasterizer& r) { walk_affine_triangle<false, false, false>(r); }
void walk_affine_depth(Rasterizer& r) { walk_affine_triangle<false, false, true>(r); }
void walk_affine_shade(Rasterizer& r) { walk_affine_triangle<true, false, false>(r); }
void walk_affine_shade_depth(Rasterizer& r) { walk_affine_triangle<true, false, true>(r); }
void walk_affine_rgb_depth(Rasterizer& r) { walk_affine_triangle<false, true, true>(r); }
void walk_persp_depth(Rasterizer& r) { walk_persp_triangle<false>(r); }
void walk_persp_rgb_depth(Rasterizer& r) { walk_persp_triangle<true>(r); }

void rows_affine(Rasterizer& r) { rows_affine_loop<false, false, false>(r); }
void rows_affine_depth(Rasterizer& r) { rows_affine_loop<false, false, true>(r); }
void rows_affine_shade(Rasterizer& r) { rows_affine_loop<true, false, false>(r); }
void rows_affine_shade_depth(Rasterizer& r) { rows_affine_loop<true, false, true>(r); }
void rows_affine_rgb_depth(Rasterizer& r) { rows_affine_loop<false, true, true>(r); }
void rows_persp_depth(Rasterizer& r) { rows_persp_loop<false>(r); }
void rows_persp_rgb_depth(Rasterizer& r) { rows_persp_loop<true>(r); }
