// The drawing library of the generated pictures: colours, images, masks,
// shapes, paths, gradients, compositing, blur and tiling noise.
#include "datagen/canvas.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- colours

float clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float smoothstep(float edge0, float edge1, float x)
{
    // Edges given in descending order yield a falling step, since numerator and denominator both
    // change sign: edges 1 and 0 with x = 0.25 give t = 0.75. Equal edges would divide by zero, so
    // callers must keep them apart.
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Colour hex(uint32_t rgb)
{
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in the low byte; bits above 23 are
    // ignored.
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
            static_cast<float>(rgb & 255) / 255.0f};
}

uint32_t to_pixel(Colour c)
{
    // Adding 0.5 before the truncating cast rounds to the nearest level, so a pixel that goes
    // through hex() and back is unchanged. The clamp comes first because a channel outside 0..1
    // would spill into its neighbour's bits.
    auto level = [](float v) { return static_cast<uint32_t>(clamp01(v) * 255.0f + 0.5f); };
    return (level(c.r) << 16) | (level(c.g) << 8) | level(c.b);
}

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour screen(Colour a, Colour b)
{
    return {1 - (1 - a.r) * (1 - b.r), 1 - (1 - a.g) * (1 - b.g), 1 - (1 - a.b) * (1 - b.b)};
}

Colour hsv(float hue_turns, float saturation, float value)
{
    // Subtracting the floor wraps the hue for negative input too: -0.25 turns becomes 0.75, so h =
    // 4.5, sector 4 and f = 0.5.
    float h = (hue_turns - std::floor(hue_turns)) * 6.0f;
    int sector = static_cast<int>(h);
    float f = h - static_cast<float>(sector);
    float p = value * (1 - saturation);
    float q = value * (1 - saturation * f);
    float t = value * (1 - saturation * (1 - f));
    // For a tiny negative hue the subtraction above can round to exactly 1, giving sector 6; the
    // remainder folds it back to sector 0.
    switch (sector % 6) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
    }
}

float luminance(Colour c)
{
    // The weights sum to one, so a grey keeps its own value. They are applied to the stored
    // channel values, with no conversion to linear light.
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

Gradient::Gradient(std::initializer_list<std::pair<float, Colour>> stops) : stops_(stops) {}

Colour Gradient::at(float t) const
{
    if (stops_.empty())
        return {};
    if (t <= stops_.front().first)
        return stops_.front().second;
    // The scan expects stops in ascending position and takes the first one at or beyond t. Two
    // stops at the same position make a hard edge: with both at 0.5, t = 0.5 still gives the
    // earlier stop's colour and anything just above starts from the later one.
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].first) {
            float span = stops_[i].first - stops_[i - 1].first;
            float f = span > 0 ? (t - stops_[i - 1].first) / span : 1.0f;
            return mix(stops_[i - 1].second, stops_[i].second, f);
        }
    }
    return stops_.back().second;
}

// ---------------------------------------------------------------- images and masks

Image::Image(int w, int h, Colour fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, to_pixel(fill)) {}

static int wrap_index(int v, int n)
{
    // The remainder takes the sign of v, so negative values need n added: -1 with n = 8 gives -1,
    // then 7. n must be positive.
    int r = v % n;
    return r < 0 ? r + n : r;
}

Colour Image::get_wrapped(int x, int y) const
{
    return get(wrap_index(x, width), wrap_index(y, height));
}

Colour Image::sample(float x, float y, bool wrap) const
{
    // Pixel centres lie at half coordinates, so the shift makes x = 0.5 hit pixel 0 exactly. At x
    // = 0 the result is x0 = -1 and tx = 0.5: halfway between the last and first columns when
    // wrapping, or plain column 0 when clamping.
    float fx = x - 0.5f, fy = y - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto fetch = [&](int px, int py) {
        if (wrap)
            return get_wrapped(px, py);
        return get(std::clamp(px, 0, width - 1), std::clamp(py, 0, height - 1));
    };
    Colour top = mix(fetch(x0, y0), fetch(x0 + 1, y0), tx);
    Colour bottom = mix(fetch(x0, y0 + 1), fetch(x0 + 1, y0 + 1), tx);
    return mix(top, bottom, ty);
}

Mask::Mask(int w, int h, float fill) : width(w), height(h), cover(static_cast<size_t>(w) * h, fill) {}

float Mask::get(int x, int y) const
{
    // Outside the mask there is no cover. mask_grow and mask_subtract rely on this to read past
    // the border without checks of their own.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return at(x, y);
}

// ---------------------------------------------------------------- paths

Path& Path::move_to(float x, float y)
{
    contours_.push_back({{x, y}});
    return *this;
}

Path& Path::line_to(float x, float y)
{
    // Without a preceding move_to, the first point opens a contour and so acts as its start.
    if (contours_.empty())
        contours_.push_back({});
    contours_.back().push_back({x, y});
    return *this;
}

static float distance(Point a, Point b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

static int curve_steps(float length)
{
    // Aims at one segment per two units of length, within 4 to 64: a length of 50 gives 26
    // segments.
    return std::clamp(static_cast<int>(length / 2.0f) + 1, 4, 64);
}

Path& Path::quad_to(float cx, float cy, float x, float y)
{
    // The start is held by value because line_to appends to the same contour and may reallocate
    // it. With no current point, the curve starts at its own end point.
    Point p0 = contours_.empty() || contours_.back().empty() ? Point{x, y} : contours_.back().back();
    // The length of the control polygon is never less than that of the curve, so the segment count
    // errs on the fine side.
    int n = curve_steps(distance(p0, {cx, cy}) + distance({cx, cy}, {x, y}));
    // Counting starts at 1 because p0 is already in the contour; at i = n, t is exactly 1 and the
    // curve lands on its end point.
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        line_to(u * u * p0.x + 2 * u * t * cx + t * t * x, u * u * p0.y + 2 * u * t * cy + t * t * y);
    }
    return *this;
}

Path& Path::cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    Point p0 = contours_.empty() || contours_.back().empty() ? Point{x, y} : contours_.back().back();
    int n = curve_steps(distance(p0, {c1x, c1y}) + distance({c1x, c1y}, {c2x, c2y}) + distance({c2x, c2y}, {x, y}));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        // The four Bernstein weights sum to one at each t, which keeps the curve inside the hull
        // of its control points.
        float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        line_to(a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y);
    }
    return *this;
}

Path& Path::close()
{
    // The first point is repeated at the end so that mask_stroke, which joins consecutive points,
    // also draws the closing side. For mask_path it makes no difference, as the extra edge has
    // zero length and is dropped there. A later line_to continues from this repeated point.
    if (!contours_.empty() && contours_.back().size() > 1)
        contours_.back().push_back(contours_.back().front());
    return *this;
}

Path& Path::ellipse(float cx, float cy, float rx, float ry, float angle)
{
    // The point count grows with the radii: rx = ry = 20 gives 60 points, while small ellipses
    // still get 16 and huge ones stop at 256.
    int n = std::clamp(static_cast<int>((rx + ry) * 1.5f), 16, 256);
    float ca = std::cos(angle), sa = std::sin(angle);
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        float ex = rx * std::cos(a), ey = ry * std::sin(a);
        // The point is rotated about the ellipse's own centre before being moved to (cx, cy), so
        // the angle does not shift the shape.
        float px = cx + ex * ca - ey * sa, py = cy + ex * sa + ey * ca;
        if (i == 0)
            move_to(px, py);
        else
            line_to(px, py);
    }
    return close();
}

Path& Path::polygon(const std::vector<Point>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            move_to(points[i].x, points[i].y);
        else
            line_to(points[i].x, points[i].y);
    }
    return close();
}

Path Path::transformed(float scale_x, float scale_y, float angle, float dx, float dy) const
{
    Path out;
    float ca = std::cos(angle), sa = std::sin(angle);
    for (const auto& contour : contours_) {
        out.contours_.push_back({});
        for (Point p : contour) {
            // The order is scale, rotate, then translate, with the first two about the origin. For
            // example (1, 0) with scale 2, a quarter turn and dx = 5 ends at (5, 2). Negative
            // scales mirror the path.
            float x = p.x * scale_x, y = p.y * scale_y;
            out.contours_.back().push_back({x * ca - y * sa + dx, x * sa + y * ca + dy});
        }
    }
    return out;
}

// ---------------------------------------------------------------- shapes

namespace {

// Calls f(x, y, px, py) for every pixel of the mask within the box, with the
// pixel centre (px, py); f returns the coverage, which unites with the mask.
template <typename F>
void cover_box(Mask& m, float x0, float y0, float x1, float y1, F f)
{
    // The box is clipped to the mask, so shapes may lie partly or wholly outside; in the latter
    // case the loops do not run. Rounding outwards may visit a few uncovered pixels, for which f
    // returns zero.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(m.width - 1, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(m.height - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            float c = f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float& dst = m.at(x, y);
            // Taking the maximum instead of a sum means overlapping shapes do not build up cover
            // along soft edges, and drawing the same shape twice changes nothing.
            if (c > dst)
                dst = c;
        }
    }
}

float edge_cover(float signed_distance, float feather)
{
    // Distances are negative inside the shape. Cover is 0.5 on the outline and ramps over a band
    // of width feather centred on it: with feather 1, a distance of -0.5 gives 1 and +0.5 gives 0.
    // The lower limit keeps a zero feather from dividing by zero and leaves a nearly hard edge.
    return clamp01(0.5f - signed_distance / std::max(feather, 1e-3f));
}

} // namespace

void mask_circle(Mask& m, float cx, float cy, float r, float feather)
{
    float pad = r + feather;
    cover_box(m, cx - pad, cy - pad, cx + pad, cy + pad, [&](float px, float py) {
        float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r;
        return edge_cover(d, feather);
    });
}

void mask_ring(Mask& m, float cx, float cy, float r, float width, float feather)
{
    float pad = r + width + feather;
    cover_box(m, cx - pad, cy - pad, cx + pad, cy + pad, [&](float px, float py) {
        // r is the radius of the band's centre line, and width is split evenly on both sides: r =
        // 10 with width 4 covers radii 8 to 12.
        float d = std::fabs(std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - r) - 0.5f * width;
        return edge_cover(d, feather);
    });
}

void mask_ellipse(Mask& m, float cx, float cy, float rx, float ry, float feather)
{
    cover_box(m, cx - rx - feather, cy - ry - feather, cx + rx + feather, cy + ry + feather, [&](float px, float py) {
        float dx = px - cx, dy = py - cy;
        // An exact distance to an ellipse has no simple formula, so this divides the implicit
        // function by its gradient length. For a circle it is exact: with radii 10 and dx = 15, k0
        // = 1.5 and k1 = 0.15 give d = 5. Both radii must be non-zero.
        float k0 = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        float k1 = std::sqrt((dx / (rx * rx)) * (dx / (rx * rx)) + (dy / (ry * ry)) * (dy / (ry * ry)));
        // At the exact centre k1 is zero, so the distance to the nearest side is used instead of
        // dividing.
        float d = k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
        return edge_cover(d, feather);
    });
}

void mask_rect(Mask& m, float x0, float y0, float x1, float y1)
{
    cover_box(m, x0, y0, x1, y1, [&](float px, float py) {
        // Cover is the exact area shared by the unit pixel square and the rectangle, so there is
        // no feather. With x0 = 2.25, pixel 2 spans 2 to 3 and gets a width of 0.75.
        float w = std::max(0.0f, std::min(px + 0.5f, x1) - std::max(px - 0.5f, x0));
        float h = std::max(0.0f, std::min(py + 0.5f, y1) - std::max(py - 0.5f, y0));
        return w * h;
    });
}

void mask_rounded_rect(Mask& m, float x0, float y0, float x1, float y1, float radius, float feather)
{
    float cx = 0.5f * (x0 + x1), cy = 0.5f * (y0 + y1);
    // These are the half sizes of the inner rectangle that remains once the corner radius is taken
    // off; the shape is all points within radius of it. The radius should not exceed half the
    // shorter side, or they turn negative.
    float hx = 0.5f * (x1 - x0) - radius, hy = 0.5f * (y1 - y0) - radius;
    cover_box(m, x0 - feather, y0 - feather, x1 + feather, y1 + feather, [&](float px, float py) {
        float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The square root measures points beyond the inner rectangle, corners included; the min
        // term supplies a negative distance for points within it, where ox and oy are both zero.
        float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
        return edge_cover(d, feather);
    });
}

void mask_line(Mask& m, float x0, float y0, float x1, float y1, float width, float feather)
{
    float pad = 0.5f * width + feather;
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    cover_box(m, std::min(x0, x1) - pad, std::min(y0, y1) - pad, std::max(x0, x1) + pad, std::max(y0, y1) + pad,
              [&](float px, float py) {
                  // The pixel is projected onto the segment and clamped to its ends, which gives
                  // round caps. A segment of zero length keeps t = 0 and draws a dot.
                  float t = len2 > 0 ? clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0.0f;
                  float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
                  return edge_cover(std::sqrt(ex * ex + ey * ey) - 0.5f * width, feather);
              });
}

void mask_path(Mask& m, const Path& path)
{
    // Edges are stored with y0 below y1 in value; dir remembers the original direction, which the
    // winding count needs.
    struct Edge {
        float x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    float top = 1e30f, bottom = -1e30f;
    for (const auto& contour : path.contours()) {
        size_t n = contour.size();
        for (size_t i = 0; i < n; ++i) {
            // The modulo joins the last point to the first, so open contours are filled as if
            // closed.
            Point a = contour[i], b = contour[(i + 1) % n];
            // Horizontal edges cross no scanline, and dropping them also guarantees that the slope
            // division further down never has a zero divisor.
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            top = std::min(top, std::min(a.y, b.y));
            bottom = std::max(bottom, std::max(a.y, b.y));
        }
    }
    if (edges.empty())
        return;
    // Each pixel row is sampled by 16 scanlines. Cover is exact along x on each of them, so just
    // the vertical direction is quantised.
    const int sub = 16;
    const float weight = 1.0f / sub;
    int row0 = std::max(0, static_cast<int>(std::floor(top)));
    int row1 = std::min(m.height - 1, static_cast<int>(std::ceil(bottom)));
    // Spans are clamped to m.width inclusive, so a span ending at the right border indexes one
    // slot past the last pixel. The spare slots absorb that write and are never copied to the
    // mask.
    std::vector<float> acc(static_cast<size_t>(m.width) + 2);
    std::vector<std::pair<float, int>> crossings;
    for (int y = row0; y <= row1; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        bool any = false;
        for (int k = 0; k < sub; ++k) {
            float sy = static_cast<float>(y) + (static_cast<float>(k) + 0.5f) * weight;
            crossings.clear();
            for (const Edge& e : edges) {
                // The range is half open, so a vertex shared by two stacked edges counts once.
                // Counting it twice or not at all would upset the winding for the rest of the
                // scanline.
                if (sy < e.y0 || sy >= e.y1)
                    continue;
                float x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
                crossings.push_back({x, e.dir});
            }
            if (crossings.empty())
                continue;
            std::sort(crossings.begin(), crossings.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            int winding = 0;
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                // Non-zero rule: a span is filled while the running sum differs from zero.
                // Overlapping contours of the same direction merge, whereas an inner contour of
                // opposite direction cuts a hole.
                winding += crossings[i].second;
                if (winding == 0)
                    continue;
                // Clamping happens after the winding update, so edges left of the mask still count
                // towards what lies inside it.
                float xa = std::clamp(crossings[i].first, 0.0f, static_cast<float>(m.width));
                float xb = std::clamp(crossings[i + 1].first, 0.0f, static_cast<float>(m.width));
                if (xb <= xa)
                    continue;
                any = true;
                int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
                if (ia == ib) {
                    acc[ia] += (xb - xa) * weight;
                    continue;
                }
                // A span over several pixels gives partial cover at both ends and full cover
                // between. From 2.25 to 4.5, pixel 2 gets 0.75, pixel 3 gets 1 and pixel 4 gets
                // 0.5, each times the scanline weight.
                acc[ia] += (static_cast<float>(ia + 1) - xa) * weight;
                for (int x = ia + 1; x < ib; ++x)
                    acc[x] += weight;
                acc[ib] += (xb - static_cast<float>(ib)) * weight;
            }
        }
        if (!any)
            continue;
        for (int x = 0; x < m.width; ++x) {
            float c = std::min(1.0f, acc[x]);
            float& dst = m.at(x, y);
            if (c > dst)
                dst = c;
        }
    }
}

void mask_stroke(Mask& m, const Path& path, float width, float feather)
{
    // Joints need no special handling: each segment has round caps and the cover is united by
    // maximum. Open contours stay open, and a contour with a single point draws nothing.
    for (const auto& contour : path.contours())
        for (size_t i = 0; i + 1 < contour.size(); ++i)
            mask_line(m, contour[i].x, contour[i].y, contour[i + 1].x, contour[i + 1].y, width, feather);
}

// ---------------------------------------------------------------- blur

namespace {

// One running-sum box pass of half-width r along a line of n values that
// lie `stride` apart; wrapped or clamped at the ends.
void box_pass(float* line, int n, int stride, int r, bool wrap, std::vector<float>& tmp)
{
    tmp.resize(n);
    // The line is copied out first because results are written back in place while the window
    // still needs the old values.
    for (int i = 0; i < n; ++i)
        tmp[i] = line[static_cast<size_t>(i) * stride];
    auto fetch = [&](int i) { return wrap ? tmp[wrap_index(i, n)] : tmp[std::clamp(i, 0, n - 1)]; };
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += fetch(i);
    float scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int i = 0; i < n; ++i) {
        line[static_cast<size_t>(i) * stride] = sum * scale;
        // Slides the window from i to i + 1 by adding the entering value and dropping the leaving
        // one, so the cost does not depend on r. With r = 1 at i = 0, value 2 enters and value -1
        // leaves, both resolved by wrapping or clamping.
        sum += fetch(i + r + 1) - fetch(i - r);
    }
}

void blur_plane(float* plane, int w, int h, float radius, bool wrap)
{
    // The radius is rounded to whole pixels, so anything below 0.5 leaves the plane untouched.
    int r = static_cast<int>(radius + 0.5f);
    if (r < 1)
        return;
    std::vector<float> tmp;
    // Three box passes in a row come close to a Gaussian; a value therefore spreads up to 3 * r
    // pixels each way, not r.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            box_pass(plane + static_cast<size_t>(y) * w, w, 1, r, wrap, tmp);
        for (int x = 0; x < w; ++x)
            box_pass(plane + x, h, w, r, wrap, tmp);
    }
}

} // namespace

void mask_blur(Mask& m, float radius, bool wrap)
{
    blur_plane(m.cover.data(), m.width, m.height, radius, wrap);
}

void blur(Image& img, float radius, bool wrap)
{
    size_t n = img.pixels.size();
    // The channels are blurred as floats and rounded to 8 bits once at the end, so rounding errors
    // do not pile up over the passes.
    std::vector<float> planes[3];
    for (auto& p : planes)
        p.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Colour c = hex(img.pixels[i]);
        planes[0][i] = c.r;
        planes[1][i] = c.g;
        planes[2][i] = c.b;
    }
    for (auto& p : planes)
        blur_plane(p.data(), img.width, img.height, radius, wrap);
    for (size_t i = 0; i < n; ++i)
        img.pixels[i] = to_pixel({planes[0][i], planes[1][i], planes[2][i]});
}

Mask mask_grow(const Mask& m, float radius)
{
    Mask out(m.width, m.height);
    int r = static_cast<int>(std::ceil(radius));
    struct Tap {
        int dx, dy;
        float w;
    };
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // Each tap is weighted by a disc with a soft rim one pixel wide. For radius 1.5,
            // direct neighbours weigh 1, diagonal ones about 0.59, and those at distance 2 drop to
            // zero and are left out.
            float w = clamp01(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)));
            if (w > 0)
                taps.push_back({dx, dy, w});
        }
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // Growing takes the largest weighted cover in reach. The result goes to a separate
            // mask, since writing in place would let grown pixels grow again. Cost is pixels times
            // taps, so it rises with the square of the radius.
            float best = 0;
            for (const Tap& t : taps)
                best = std::max(best, m.get(x + t.dx, y + t.dy) * t.w);
            out.at(x, y) = best;
        }
    return out;
}

void mask_scale(Mask& m, float factor)
{
    for (float& c : m.cover)
        c = clamp01(c * factor);
}

void mask_subtract(Mask& m, const Mask& cut)
{
    // Both masks are aligned at their top left corners. Where cut is smaller, it reads as zero and
    // leaves m as it was.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            m.at(x, y) *= 1 - clamp01(cut.get(x, y));
}

// ---------------------------------------------------------------- painting

static Colour blend_colour(Colour dst, Colour src, Blend mode, float a)
{
    switch (mode) {
    case Blend::Normal: return mix(dst, src, a);
    case Blend::Add: return dst + src * a;
    // The amount fades the source towards white, which is neutral for multiplying: a source of 0.5
    // at a = 0.5 scales the destination by 0.75, and a = 0 leaves it alone.
    case Blend::Multiply: return dst * mix({1, 1, 1}, src, a);
    case Blend::Screen: return mix(dst, screen(dst, src), a);
    }
    return dst;
}

void paint(Image& img, const Mask& m, const std::function<Colour(int x, int y)>& shader, Blend mode, float opacity,
           int ox, int oy)
{
    for (int y = 0; y < m.height; ++y) {
        int iy = y + oy;
        if (iy < 0 || iy >= img.height)
            continue;
        for (int x = 0; x < m.width; ++x) {
            int ix = x + ox;
            float a = m.at(x, y) * opacity;
            if (ix < 0 || ix >= img.width || a <= 0)
                continue;
            // The shader gets image coordinates, not mask coordinates, so a pattern stays fixed to
            // the picture when the mask is moved by ox and oy. Cover times opacity is capped at 1
            // because opacity may be larger to strengthen soft edges.
            img.set(ix, iy, blend_colour(img.get(ix, iy), shader(ix, iy), mode, std::min(a, 1.0f)));
        }
    }
}

void paint(Image& img, const Mask& m, Colour c, Blend mode, float opacity, int ox, int oy)
{
    paint(img, m, [c](int, int) { return c; }, mode, opacity, ox, oy);
}

void fill(Image& img, const std::function<Colour(float x, float y)>& f)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.set(x, y, f(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

void fill_linear(Image& img, float x0, float y0, float x1, float y1, const Gradient& g)
{
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    // The projection is not clamped; Gradient::at holds the end colours beyond both points.
    // Coinciding points give the gradient's colour at 0 throughout.
    fill(img, [&](float x, float y) { return g.at(len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0f); });
}

void fill_radial(Image& img, float cx, float cy, float radius, const Gradient& g)
{
    fill(img, [&](float x, float y) { return g.at(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / radius); });
}

void map_colours(Image& img, const std::function<Colour(Colour)>& f)
{
    for (uint32_t& p : img.pixels)
        p = to_pixel(f(hex(p)));
}

void composite(Image& dst, const Image& src, int x, int y, Blend mode, float opacity)
{
    for (int sy = 0; sy < src.height; ++sy) {
        int dy = sy + y;
        if (dy < 0 || dy >= dst.height)
            continue;
        for (int sx = 0; sx < src.width; ++sx) {
            int dx = sx + x;
            if (dx < 0 || dx >= dst.width)
                continue;
            // Source pixels carry no alpha, so each one blends with the same opacity.
            dst.set(dx, dy, blend_colour(dst.get(dx, dy), src.get(sx, sy), mode, opacity));
        }
    }
}

// ---------------------------------------------------------------- resampling

namespace {

// Resamples n_in values (stride apart) to n_out: an area average when
// shrinking, linear interpolation when enlarging.
void resample_line(const float* in, int n_in, int in_stride, float* out, int n_out, int out_stride)
{
    float ratio = static_cast<float>(n_in) / static_cast<float>(n_out);
    for (int i = 0; i < n_out; ++i) {
        float v = 0;
        if (ratio > 1) {
            float a = static_cast<float>(i) * ratio, b = a + ratio;
            float total = 0;
            // Each input value is weighted by its overlap with the output cell. Going from 5 to 2
            // values, the first cell spans 0 to 2.5 and uses weights 1, 1 and 0.5.
            for (int s = static_cast<int>(a); s < n_in && static_cast<float>(s) < b; ++s) {
                float w = std::min(b, static_cast<float>(s + 1)) - std::max(a, static_cast<float>(s));
                v += in[static_cast<size_t>(s) * in_stride] * w;
                total += w;
            }
            // Dividing by the weights actually gathered, not by ratio, keeps the level right when
            // rounding cuts the last cell short at the end of the input.
            v /= total;
        } else {
            // Maps output centres to input centres. Going from 2 to 4 values, the first lands at
            // -0.25 and clamps to input 0, the second at 0.25 and mixes 0.75 to 0.25. With equal
            // sizes p equals i, so values are copied.
            float p = (static_cast<float>(i) + 0.5f) * ratio - 0.5f;
            int s = static_cast<int>(std::floor(p));
            float t = p - static_cast<float>(s);
            int s0 = std::clamp(s, 0, n_in - 1), s1 = std::clamp(s + 1, 0, n_in - 1);
            v = in[static_cast<size_t>(s0) * in_stride] * (1 - t) + in[static_cast<size_t>(s1) * in_stride] * t;
        }
        out[static_cast<size_t>(i) * out_stride] = v;
    }
}

} // namespace

Image resize(const Image& img, int w, int h)
{
    Image out(w, h);
    // The width is resampled first, so mid holds w columns by the old height; the second pass then
    // walks its columns with stride w.
    std::vector<float> src(img.pixels.size()), mid(static_cast<size_t>(w) * img.height), dst(static_cast<size_t>(w) * h);
    for (int channel = 0; channel < 3; ++channel) {
        int shift = 16 - 8 * channel;
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<float>((img.pixels[i] >> shift) & 255);
        for (int y = 0; y < img.height; ++y)
            resample_line(&src[static_cast<size_t>(y) * img.width], img.width, 1, &mid[static_cast<size_t>(y) * w], w, 1);
        for (int x = 0; x < w; ++x)
            resample_line(&mid[x], img.height, w, &dst[x], h, w);
        for (size_t i = 0; i < dst.size(); ++i) {
            uint32_t level = static_cast<uint32_t>(std::clamp(dst[i] + 0.5f, 0.0f, 255.0f));
            // Channels are merged by OR, which relies on out starting with all colour bits zero.
            out.pixels[i] |= level << shift;
        }
    }
    return out;
}

Image crop(const Image& img, int x, int y, int w, int h)
{
    Image out(w, h);
    // Coordinates are clamped to the source, so a box reaching past the border repeats the edge
    // pixels.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out.at(i, j) = img.at(std::clamp(x + i, 0, img.width - 1), std::clamp(y + j, 0, img.height - 1));
    return out;
}

static float pixel_step(uint32_t a, uint32_t b)
{
    float d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d += std::fabs(static_cast<float>((a >> shift) & 255) - static_cast<float>((b >> shift) & 255));
    return d;
}

float seam_ratio(const Image& img)
{
    // Images this small give too few samples to judge, so they report the neutral ratio.
    if (img.width < 8 || img.height < 8)
        return 1;
    double inner = 0, seam = 0;
    long inner_count = 0, seam_count = 0;
    for (int y = 0; y < img.height; ++y) {
        // The reference is the mean step between neighbours at the quarter lines, such as x = 64,
        // 128 and 192 for a width of 256. The wrap from last to first pixel is measured the same
        // way, so a ratio near 1 means the seam stands out no more than the interior does.
        for (int q = 1; q < 4; ++q, ++inner_count) {
            int x = img.width * q / 4;
            inner += pixel_step(img.at(x - 1, y), img.at(x, y));
        }
        seam += pixel_step(img.at(img.width - 1, y), img.at(0, y));
        ++seam_count;
    }
    for (int x = 0; x < img.width; ++x) {
        for (int q = 1; q < 4; ++q, ++inner_count) {
            int y = img.height * q / 4;
            inner += pixel_step(img.at(x, y - 1), img.at(x, y));
        }
        seam += pixel_step(img.at(x, img.height - 1), img.at(x, 0));
        ++seam_count;
    }
    double inner_mean = inner / static_cast<double>(inner_count);
    double seam_mean = seam / static_cast<double>(seam_count);
    // With no steps at the reference lines there is nothing to divide by: a seam without steps
    // counts as matching, any other as extremely visible.
    if (inner_mean <= 0)
        return seam_mean <= 0 ? 1.0f : 1e9f;
    return static_cast<float>(seam_mean / inner_mean);
}

// ---------------------------------------------------------------- noise

float Noise::hash(int x, int y, int salt) const
{
    // Unsigned arithmetic wraps by definition, so the same seed, coordinates and salt give the
    // same value everywhere, negative coordinates included.
    uint32_t h = seed_ * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<uint32_t>(salt) * 0x27D4EB2Fu;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    // The upper 24 bits fit a float exactly, so the result reaches 0 but stays strictly below 1.
    // Noise::perlin and Noise::cells build on that range.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

static float fade(float t)
{
    // First and second derivatives are zero at 0 and 1, so neighbouring lattice cells join without
    // visible creases.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float Noise::value(float x, float y, int period) const
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    // Wrapping the lattice corners, not the position, makes the noise repeat: x and x + period
    // hash the same corners with the same fractions. period must be positive.
    int x0 = wrap_index(ix, period), x1 = wrap_index(ix + 1, period);
    int y0 = wrap_index(iy, period), y1 = wrap_index(iy + 1, period);
    float a = hash(x0, y0), b = hash(x1, y0), c = hash(x0, y1), d = hash(x1, y1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Noise::perlin(float x, float y, int period) const
{
    return perlin(x, y, period, period);
}

float Noise::perlin(float x, float y, int period_x, int period_y) const
{
    // Sixteen fixed gradient directions (no trigonometry per lattice point).
    static const float gx[16] = {1.0f, 0.9239f, 0.7071f, 0.3827f, 0.0f, -0.3827f, -0.7071f, -0.9239f,
                                 -1.0f, -0.9239f, -0.7071f, -0.3827f, 0.0f, 0.3827f, 0.7071f, 0.9239f};
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float rx = x - fx, ry = y - fy;
    auto grad = [&](int cx, int cy, float dx, float dy) {
        int k = static_cast<int>(hash(wrap_index(cx, period_x), wrap_index(cy, period_y), 7) * 16.0f) & 15;
        // The entry four places on is a quarter turn away, so the pair forms a unit vector from a
        // single table.
        return gx[k] * dx + gx[(k + 4) & 15] * dy;
    };
    float n00 = grad(ix, iy, rx, ry), n10 = grad(ix + 1, iy, rx - 1, ry);
    float n01 = grad(ix, iy + 1, rx, ry - 1), n11 = grad(ix + 1, iy + 1, rx - 1, ry - 1);
    float tx = fade(rx), ty = fade(ry);
    float top = n00 + (n10 - n00) * tx, bottom = n01 + (n11 - n01) * tx;
    // With unit gradients the blend stays within about 0.707 either way; the factor stretches that
    // to roughly -1..1.
    return (top + (bottom - top) * ty) * 1.41f;
}

float Noise::fbm(float x, float y, float size, int cells, int octaves, float gain) const
{
    float sum = 0, amplitude = 1, total = 0;
    int period = cells;
    for (int o = 0; o < octaves; ++o) {
        // size is the tile's extent in the units of x and y. With size 256 and 4 cells, x = 256
        // maps to lattice position 4, which wraps to 0, so the tile closes. Doubling the period
        // with each octave keeps that true for the finer layers.
        float scale = static_cast<float>(period) / size;
        sum += amplitude * perlin(x * scale, y * scale, period);
        total += amplitude;
        amplitude *= gain;
        period *= 2;
    }
    // Dividing by the summed amplitudes keeps the range of a single layer whatever the gain.
    // octaves must be at least 1, or this is zero by zero.
    return sum / total;
}

float Noise::fbm(float x, float y, float size, int cells_x, int cells_y, int octaves, float gain) const
{
    float sum = 0, amplitude = 1, total = 0;
    // Separate counts per axis stretch the features, such as 2 by 16 for streaks along x, while
    // both axes still tile.
    int px = cells_x, py = cells_y;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * perlin(x * static_cast<float>(px) / size, y * static_cast<float>(py) / size, px, py);
        total += amplitude;
        amplitude *= gain;
        px *= 2;
        py *= 2;
    }
    return sum / total;
}

void Noise::cells(float x, float y, int period, float* f1, float* f2, float* id) const
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float best = 1e9f, second = 1e9f, best_id = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = wrap_index(ix + dx, period), cy = wrap_index(iy + dy, period);
            // The hash uses the wrapped cell so the pattern tiles, but the position uses the
            // unwrapped one; otherwise distances across the tile border would span the whole tile.
            // Different salts make the two offsets and the id independent.
            float px = static_cast<float>(ix + dx) + hash(cx, cy, 11);
            float py = static_cast<float>(iy + dy) + hash(cx, cy, 12);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < best) {
                // The old nearest moves down to second before it is replaced, so f2 belongs to a
                // different feature point than f1. The difference f2 - f1 falls to zero on the
                // border between two cells.
                second = best;
                best = d;
                best_id = hash(cx, cy, 13);
            } else if (d < second) {
                second = d;
            }
        }
    }
    *f1 = best;
    // f2 and id are optional and may be null; f1 is written unconditionally.
    if (f2)
        *f2 = second;
    if (id)
        *id = best_id;
}
