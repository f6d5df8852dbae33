// Camera-space clipping of polygons against a view's planes, projection to
// the screen, the back-face tests, and the fans handed to the rasterizer.
#pragma once
#include <cstdint>

#include "engine/matrix.h"
#include "engine/vec_math.h"

struct View;
struct Vertex;
struct Material;
struct Rasterizer;

// Vertices made by clipping come from a ring of this many records; one
// polygon clipped against all 32 planes makes at most 64 of them.
constexpr int CLIP_RING_SIZE = 256;
// Room of each of the clipper's two polygon lists.
constexpr int CLIP_LIST_SIZE = 64;
// Clip mask of a listed face: every active plane.
constexpr uint32_t CLIP_ALL = 0xFFFFFF;

// dot(p, n) of a plane; p is inside when it is >= the plane's d.
inline float plane_dot(const Vec3& p, const Plane& n)
{
    return p.x * n.nx + p.y * n.ny + p.z * n.nz;
}

// The box test of an object: the eight bounds corners taken through `m`
// into the view's camera space. Returns 0 when every corner lies outside
// one and the same plane (the object cannot be seen); else 1, with
// *crossing holding the planes some corner lies outside of.
int bounds_outcodes(const Vec3 bounds[8], const Matrix4* m, const View* view, uint32_t* crossing);

// Bit i set when the camera-space point lies outside plane i, tested only
// for the planes in `crossing`.
uint32_t point_outcode(const Vec3& p, const View* view, uint32_t crossing);

// Screen position and depth of a vertex from its view_position.
void project_vertex(const View* view, Vertex* v);

// 1 when the view's cull mode rejects the triangle A, B, C (in face order)
// by its projected corners (screen test) or by its camera-space positions
// (camera-space test); cull mode 2 never rejects.
int cull_screen(const View* view, const Vertex* a, const Vertex* b, const Vertex* c);
int cull_camera(const View* view, const Vertex* a, const Vertex* b, const Vertex* c);

// Sutherland-Hodgman: clips the polygon (count vertices, at most
// CLIP_LIST_SIZE) against every active plane of the view whose bit is set in
// clip_mask. New vertices interpolate view_position, view_normal,
// camera_position, u, v, shade, r, g, b. *result points at the clipped polygon, which lives in the
// clipper's scratch lists until the next clip; returns its vertex count.
int clip_polygon(const View* view, Vertex* const* polygon, int count, uint32_t clip_mask,
                 Vertex* const** result);

// Draws a projected convex polygon as a fan around its first vertex with the
// given material. Corners that rounding or degenerate input put off the
// target are pulled back onto it first.
void draw_polygon_fan(Rasterizer& raster, View* view, const Material* material,
                      Vertex* const* polygon, int count);

// The pipeline's path for one triangle: clip, project (and clamp negative
// colours under fog), the screen back-face test on the first three corners,
// and the fan.
void clip_and_draw_triangle(Rasterizer& raster, View* view, const Material* material,
                            Vertex* const* corners, uint32_t clip_mask);
