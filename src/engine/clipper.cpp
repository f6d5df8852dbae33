// Sutherland-Hodgman clipping in camera space with a fixed ring of vertices,
// projection, the two back-face tests and fan drawing through the rasterizer.
#include "engine/clipper.h"

#include <algorithm>
#include <cstring>

#include "engine/scene.h"
#include "engine/view.h"
#include "raster/raster.h"

namespace {
Vertex clip_ring[CLIP_RING_SIZE];
unsigned ring_next = 0;
// The polygon being clipped and its partner; the clipper alternates.
Vertex* clip_list[CLIP_LIST_SIZE];
Vertex* clip_partner[CLIP_LIST_SIZE];

inline float lerp(float p, float q, float f)
{
    return p + f * (q - p);
}

// A new ring vertex on the edge P-Q at fraction f.
Vertex* intersect(const Vertex* p, const Vertex* q, float f)
{
    Vertex* r = &clip_ring[ring_next++ % CLIP_RING_SIZE];
    r->view_position.x = lerp(p->view_position.x, q->view_position.x, f);
    r->view_position.y = lerp(p->view_position.y, q->view_position.y, f);
    r->view_position.z = lerp(p->view_position.z, q->view_position.z, f);
    r->view_normal.x = lerp(p->view_normal.x, q->view_normal.x, f);
    r->view_normal.y = lerp(p->view_normal.y, q->view_normal.y, f);
    r->view_normal.z = lerp(p->view_normal.z, q->view_normal.z, f);
    r->camera_position.x = lerp(p->camera_position.x, q->camera_position.x, f);
    r->camera_position.y = lerp(p->camera_position.y, q->camera_position.y, f);
    r->camera_position.z = lerp(p->camera_position.z, q->camera_position.z, f);
    r->u = lerp(p->u, q->u, f);
    r->v = lerp(p->v, q->v, f);
    r->shade = lerp(p->shade, q->shade, f);
    r->r = lerp(p->r, q->r, f);
    r->g = lerp(p->g, q->g, f);
    r->b = lerp(p->b, q->b, f);
    return r;
}

// Pulls a projected corner back onto the target. The clip planes put corners
// within [-0.5, width - 0.5]; only what rounding at large coordinates,
// overflowing scenes (inf, NaN) or planes that do not bound the screen put
// further out is moved. A quarter pixel of slack beyond the planes' range is
// kept so that the walkers' stepping can never reach a column outside.
void keep_on_target(const View* view, Vertex* v)
{
    const float x_lo = -0.75f;
    const float x_hi = static_cast<float>(view->width) - 0.25f;
    if (!(v->screen_x >= x_lo))
        v->screen_x = x_lo;
    else if (!(v->screen_x <= x_hi))
        v->screen_x = x_hi;
    // Rows above the top are squashed onto row 0 by the set-up anyway.
    const float y_hi = static_cast<float>(view->height);
    if (!(v->screen_y >= 0.0f))
        v->screen_y = 0.0f;
    else if (!(v->screen_y <= y_hi))
        v->screen_y = y_hi;
}
} // namespace

void project_vertex(const View* view, Vertex* v)
{
    const Vec3& p = v->view_position;
    const float a = p.z == 0.0f ? 1.0f : 1.0f / p.z;
    v->screen_x = p.x * view->scale_x * a + view->centre_x;
    v->screen_y = view->centre_y - a * (p.y * view->scale_y);
    v->depth = p.z;
}

int cull_screen(const View* view, const Vertex* a, const Vertex* b, const Vertex* c)
{
    if (view->cull_mode == CULL_NONE)
        return 0;
    const float s = (a->screen_y - c->screen_y) * (a->screen_x - b->screen_x) -
                    (a->screen_y - b->screen_y) * (a->screen_x - c->screen_x);
    return view->cull_mode == CULL_BACK ? s > 0.0f : (view->cull_mode == CULL_FRONT && s < 0.0f);
}

int cull_camera(const View* view, const Vertex* a, const Vertex* b, const Vertex* c)
{
    if (view->cull_mode == CULL_NONE)
        return 0;
    const Vec3& A = a->view_position;
    const Vec3& B = b->view_position;
    const Vec3& C = c->view_position;
    const float s = (A.z * B.y - A.y * B.z) * C.x + (B.z * A.x - A.z * B.x) * C.y +
                    (A.y * B.x - B.y * A.x) * C.z;
    return view->cull_mode == CULL_BACK ? s > 0.0f : (view->cull_mode == CULL_FRONT && s < 0.0f);
}

int clip_polygon(const View* view, Vertex* const* polygon, int count, uint32_t clip_mask,
                 Vertex* const** result)
{
    count = std::clamp(count, 0, CLIP_LIST_SIZE);
    Vertex** in = clip_list;
    Vertex** out = clip_partner;
    if (polygon != in)
        std::memmove(in, polygon, static_cast<size_t>(count) * sizeof *in);

    const int planes = std::min(view->plane_count, MAX_CLIP_PLANES);
    float dots[CLIP_LIST_SIZE];
    for (int i = 0; i < planes && count > 0; ++i) {
        if (!(clip_mask & (1u << i)))
            continue;
        const Plane& plane = view->planes[i];
        const float d = plane.d;
        bool all_inside = true;
        for (int k = 0; k < count; ++k) {
            dots[k] = plane_dot(in[k]->view_position, plane);
            all_inside = all_inside && dots[k] >= d;
        }
        if (all_inside)
            continue;  // every edge would give back its first vertex

        // A convex polygon gains at most one vertex per plane; the list's
        // room is only a limit for the non-convex shapes that rounding or a
        // caller's polygon can give.
        int n = 0;
        for (int k = 0; k < count; ++k) {
            const int next = k + 1 == count ? 0 : k + 1;
            Vertex* p = in[k];
            Vertex* q = in[next];
            const float dp = dots[k], dq = dots[next];
            if (dp >= d) {
                if (n < CLIP_LIST_SIZE)
                    out[n++] = p;
                if (!(dq >= d) && n < CLIP_LIST_SIZE)
                    out[n++] = intersect(p, q, (d - dp) / (dq - dp));
            } else if (dq >= d && n < CLIP_LIST_SIZE) {
                out[n++] = intersect(p, q, (d - dp) / (dq - dp));
            }
        }
        std::swap(in, out);
        count = n;
    }
    *result = in;
    return count;
}

void draw_polygon_fan(Rasterizer& raster, View* view, const Material* material,
                      Vertex* const* polygon, int count)
{
    for (int k = 0; k < count; ++k)
        keep_on_target(view, polygon[k]);
    for (int k = 1; k + 1 < count; ++k)
        draw_triangle(raster, view, material, polygon[0], polygon[k], polygon[k + 1]);
}

void clip_and_draw_triangle(Rasterizer& raster, View* view, const Material* material,
                            Vertex* const* corners, uint32_t clip_mask)
{
    Vertex* const* polygon;
    const int count = clip_polygon(view, corners, 3, clip_mask, &polygon);
    if (count < 3)
        return;
    for (int k = 0; k < count; ++k) {
        Vertex* v = polygon[k];
        project_vertex(view, v);
        if (view->fog_enabled) {
            v->r = std::max(v->r, 0.0f);
            v->g = std::max(v->g, 0.0f);
            v->b = std::max(v->b, 0.0f);
        }
    }
    if (cull_screen(view, polygon[0], polygon[1], polygon[2]))
        return;
    draw_polygon_fan(raster, view, material, polygon, count);
}

int bounds_outcodes(const Vec3 bounds[8], const Matrix4* m, const View* view, uint32_t* crossing)
{
    // A corner's bit i is set when it is outside or on plane i.
    const int planes = std::clamp(view->plane_count, 0, MAX_CLIP_PLANES);
    uint32_t outside_all = ~0u, any = 0;
    for (int k = 0; k < 8; ++k) {
        Vec3 c;
        mat_transform_point(&bounds[k], m, &c);
        uint32_t mask = 0;
        for (int i = 0; i < planes; ++i)
            if (plane_dot(c, view->planes[i]) <= view->planes[i].d)
                mask |= 1u << i;
        outside_all &= mask;
        any |= mask;
    }
    *crossing = any;
    return outside_all ? 0 : 1;
}

uint32_t point_outcode(const Vec3& p, const View* view, uint32_t crossing)
{
    uint32_t outcode = 0;
    for (uint32_t bits = crossing; bits; bits &= bits - 1) {
        const int i = __builtin_ctz(bits);
        if (plane_dot(p, view->planes[i]) < view->planes[i].d)
            outcode |= 1u << i;
    }
    return outcode;
}
