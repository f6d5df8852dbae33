// Single-precision 3-vectors and planes: the building blocks of every
// transform, normal, colour and clip test in the engine.
#pragma once

struct Vec3 {
    float x, y, z;
};

// A point p is on the inner side when dot(p, n) >= d.
struct Plane {
    float nx, ny, nz, d;
};

// The output may be the same object as an input.
void vec3_add(const Vec3* a, const Vec3* b, Vec3* out);
void vec3_sub(const Vec3* a, const Vec3* b, Vec3* out);
void vec3_scale(const Vec3* a, float s, Vec3* out);
void vec3_negate(const Vec3* a, Vec3* out);
float vec3_dot(const Vec3* a, const Vec3* b);
void vec3_cross(const Vec3* a, const Vec3* b, Vec3* out);
float vec3_length_sq(const Vec3* a);
// 0 when the squared length is exactly zero.
float vec3_length(const Vec3* a);
// out = a scaled to length `len`; a zero vector stays zero.
void vec3_set_length(const Vec3* a, float len, Vec3* out);
// Exchanges y and z in place (Z-up scene files to the engine's Y-up space).
void vec3_swap_yz(Vec3* a);
// n = normalise((p - q) x (p - r)), d = dot(n, p).
void plane_from_points(const Vec3* p, const Vec3* q, const Vec3* r, Plane* out);
