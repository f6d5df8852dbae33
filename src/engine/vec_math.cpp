// Vector and plane operations, all in single precision.
#include "engine/vec_math.h"

#include <cmath>

// Each component is read before it is overwritten and not needed again, so out may be a or b.
void vec3_add(const Vec3* a, const Vec3* b, Vec3* out)
{
    out->x = a->x + b->x;
    out->y = a->y + b->y;
    out->z = a->z + b->z;
}

void vec3_sub(const Vec3* a, const Vec3* b, Vec3* out)
{
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
}

void vec3_scale(const Vec3* a, float s, Vec3* out)
{
    out->x = s * a->x;
    out->y = s * a->y;
    out->z = s * a->z;
}

void vec3_negate(const Vec3* a, Vec3* out)
{
    out->x = -a->x;
    out->y = -a->y;
    out->z = -a->z;
}

float vec3_dot(const Vec3* a, const Vec3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

void vec3_cross(const Vec3* a, const Vec3* b, Vec3* out)
{
    // Through temporaries so that out may alias a or b.
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    out->x = x;
    out->y = y;
    out->z = z;
}

float vec3_length_sq(const Vec3* a)
{
    return vec3_dot(a, a);
}

// The squares of very small components can underflow to 0, so a tiny nonzero vector may also
// report length 0.
float vec3_length(const Vec3* a)
{
    const float sq = vec3_length_sq(a);
    if (sq == 0.0f)
        return 0.0f;
    return std::sqrt(sq);
}

// For (3, 0, 4) and len 10, l is 5 and the factor 2, giving (6, 0, 8). A negative len reverses the
// direction.
void vec3_set_length(const Vec3* a, float len, Vec3* out)
{
    float l = vec3_length(a);
    if (l == 0.0f)
        l = 1.0f;
    vec3_scale(a, len / l, out);
}

void vec3_swap_yz(Vec3* a)
{
    const float y = a->y;
    a->y = a->z;
    a->z = y;
}

// The order of the points sets the inner side: swapping q and r flips the normal. Points on one
// line give a zero normal and d = 0, a plane whose test dot(p, n) >= d every finite point passes.
void plane_from_points(const Vec3* p, const Vec3* q, const Vec3* r, Plane* out)
{
    Vec3 pq, pr, n;
    vec3_sub(p, q, &pq);
    vec3_sub(p, r, &pr);
    vec3_cross(&pq, &pr, &n);
    vec3_set_length(&n, 1.0f, &n);
    out->nx = n.x;
    out->ny = n.y;
    out->nz = n.z;
    out->d = vec3_dot(&n, p);
}
