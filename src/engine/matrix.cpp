// Matrix construction and products in single precision.
#include "engine/matrix.h"

#include <cmath>

#include "maths/exact_math.h"

void mat_identity(Matrix4* m)
{
    for (float& e : m->m)
        e = 0.0f;
    m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}

void mat_copy(const Matrix4* src, Matrix4* dst)
{
    for (int i = 0; i < 16; ++i)
        dst->m[i] = src->m[i];
}

// Points are row vectors, so the product applies a first and then b. The sum is built in t, which
// lets out be the same matrix as a or b; mat_look_at relies on this.
void mat_mul(const Matrix4* a, const Matrix4* b, Matrix4* out)
{
    Matrix4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a->m[r * 4 + k] * b->m[k * 4 + c];
            t.m[r * 4 + c] = s;
        }
    mat_copy(&t, out);
}

// Elements 12 to 14 hold the translation; the fourth column is not read, so there is no
// perspective divide. The result is held in locals first, so out may be p itself.
void mat_transform_point(const Vec3* p, const Matrix4* m, Vec3* out)
{
    const float* e = m->m;
    const float x = p->x * e[0] + p->y * e[4] + p->z * e[8] + e[12];
    const float y = p->x * e[1] + p->y * e[5] + p->z * e[9] + e[13];
    const float z = p->x * e[2] + p->y * e[6] + p->z * e[10] + e[14];
    out->x = x;
    out->y = y;
    out->z = z;
}

void mat_transform_points(const Vec3* src, int count, const Matrix4* m, Vec3* dst)
{
    for (int i = 0; i < count; ++i)
        mat_transform_point(&src[i], m, &dst[i]);
}

// Leaves out the translation, as directions and normals need. Any scale in the matrix changes the
// length, which is not restored here.
void mat_rotate_vector(const Vec3* v, const Matrix4* m, Vec3* out)
{
    const float* e = m->m;
    const float x = v->x * e[0] + v->y * e[4] + v->z * e[8];
    const float y = v->x * e[1] + v->y * e[5] + v->z * e[9];
    const float z = v->x * e[2] + v->y * e[6] + v->z * e[10];
    out->x = x;
    out->y = y;
    out->z = z;
}

// A positive angle turns +Y towards +Z: at a quarter turn (0, 1, 0) becomes (0, 0, 1).
void mat_rotation_x(Matrix4* m, float a)
{
    float s, c;
    exact_sincos(a, &s, &c);
    mat_identity(m);
    m->m[5] = c;
    m->m[6] = s;
    m->m[9] = -s;
    m->m[10] = c;
}

// A positive angle turns +Z towards +X, hence the minus sign in m[2] rather than m[8].
void mat_rotation_y(Matrix4* m, float a)
{
    float s, c;
    exact_sincos(a, &s, &c);
    mat_identity(m);
    m->m[0] = c;
    m->m[8] = s;
    m->m[2] = -s;
    m->m[10] = c;
}

void mat_rotation_z(Matrix4* m, float a)
{
    float s, c;
    exact_sincos(a, &s, &c);
    mat_identity(m);
    m->m[0] = c;
    m->m[1] = s;
    m->m[4] = -s;
    m->m[5] = c;
}

// Equals mat_rotation_z(az) times mat_rotation_x(ax) times mat_rotation_y(ay), written out: a
// point turns about Z first, then X, then Y. Changing the order changes the result.
void mat_euler(Matrix4* m, float ax, float ay, float az)
{
    float sa, ca, sb, cb, sc, cc;
    exact_sincos(ax, &sa, &ca);
    exact_sincos(ay, &sb, &cb);
    exact_sincos(az, &sc, &cc);
    mat_identity(m);
    m->m[0] = sb * sa * sc + cb * cc;
    m->m[1] = ca * sc;
    m->m[2] = cb * sa * sc - cc * sb;
    m->m[4] = cc * sb * sa - cb * sc;
    m->m[5] = ca * cc;
    m->m[6] = cb * cc * sa + sb * sc;
    m->m[8] = ca * sb;
    m->m[9] = -sa;
    m->m[10] = cb * ca;
}

void mat_scaling(Matrix4* m, float sx, float sy, float sz)
{
    mat_identity(m);
    m->m[0] = sx;
    m->m[5] = sy;
    m->m[10] = sz;
}

// Goes through a unit quaternion, hence the half angle and the axis scaled to length 1. About +X
// it turns the same way as mat_rotation_x.
void mat_axis_angle(const Vec3* axis, float angle, Matrix4* m)
{
    Vec3 u;
    vec3_set_length(axis, 1.0f, &u);
    const float h = angle * 0.5f;
    float sh, qw;
    exact_sincos(h, &sh, &qw);
    const float qx = sh * u.x, qy = sh * u.y, qz = sh * u.z;
    mat_identity(m);
    m->m[0] = 1.0f - 2.0f * (qy * qy + qz * qz);
    m->m[1] = 2.0f * (qx * qy + qw * qz);
    m->m[2] = 2.0f * (qx * qz - qw * qy);
    m->m[4] = 2.0f * (qx * qy - qw * qz);
    m->m[5] = 1.0f - 2.0f * (qx * qx + qz * qz);
    m->m[6] = 2.0f * (qy * qz + qw * qx);
    m->m[8] = 2.0f * (qx * qz + qw * qy);
    m->m[9] = 2.0f * (qy * qz - qw * qx);
    m->m[10] = 1.0f - 2.0f * (qx * qx + qy * qy);
}

void mat_look_at(const Vec3* eye, const Vec3* target, float roll, Matrix4* m)
{
    Vec3 d;
    vec3_sub(target, eye, &d);
    vec3_set_length(&d, 1.0f, &d);

    // Straight up or down the world Y axis the usual up hint is parallel to
    // the view direction; turn it onto the X axis instead.
    Vec3 up;
    if (d.x != 0.0f || d.z != 0.0f)
        up = {0.0f, 1.0f, 0.0f};
    else
        up = {-d.y, 0.0f, 0.0f};
    vec3_set_length(&up, 1.0f, &up);

    Vec3 r, v;
    vec3_cross(&up, &d, &r);
    // The cross product of two unit vectors is shorter than 1 unless they are perpendicular, so it
    // must be rescaled or the view would be squeezed.
    vec3_set_length(&r, 1.0f, &r);
    vec3_cross(&r, &d, &v);
    vec3_set_length(&v, 1.0f, &v);
    vec3_negate(&v, &v);

    Matrix4 basis;
    mat_identity(&basis);
    // The axes go into columns, so that multiplying a row vector yields its dot products with r, v
    // and d as camera x, y and z.
    basis.m[0] = r.x;
    basis.m[4] = r.y;
    basis.m[8] = r.z;
    basis.m[1] = v.x;
    basis.m[5] = v.y;
    basis.m[9] = v.z;
    basis.m[2] = d.x;
    basis.m[6] = d.y;
    basis.m[10] = d.z;

    Matrix4 move;
    mat_identity(&move);
    move.m[12] = -eye->x;
    move.m[13] = -eye->y;
    move.m[14] = -eye->z;

    Matrix4 turn;
    mat_rotation_z(&turn, roll);
    // The eye must move to the origin before the axes are turned; roll comes last, about the
    // camera's own Z axis.
    mat_mul(&move, &basis, m);
    mat_mul(m, &turn, m);
}

// Reflects p to p - 2 * s * (dot(p, n) - d) * n. For n = (0, 1, 0) and d = 2, y = 5 becomes -5 + 4
// = -1. Dividing by the squared length in s lets the normal have any non-zero length.
void mat_mirror(const Plane* plane, Matrix4* m)
{
    const float n[3] = {plane->nx, plane->ny, plane->nz};
    const float s = 1.0f / (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    mat_identity(m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m->m[i * 4 + j] = (i == j ? 1.0f : 0.0f) - 2.0f * s * n[i] * n[j];
    for (int j = 0; j < 3; ++j)
        m->m[12 + j] = 2.0f * s * plane->d * n[j];
    m->m[15] = 1.0f;
}

// Strips scale from the three axes while the translation and fourth column pass through unchanged.
void mat_normalize_rows(const Matrix4* src, Matrix4* out)
{
    mat_copy(src, out);
    for (int r = 0; r < 3; ++r) {
        Vec3 row = {out->m[r * 4], out->m[r * 4 + 1], out->m[r * 4 + 2]};
        vec3_set_length(&row, 1.0f, &row);
        out->m[r * 4] = row.x;
        out->m[r * 4 + 1] = row.y;
        out->m[r * 4 + 2] = row.z;
    }
}

// Divides by the squared length, not the length, so a column (0, 2, 0) becomes (0, 0.5, 0). That
// reciprocal scale is what mat_invert_axes needs.
void mat_normalize_columns_sq(Matrix4* m)
{
    for (int c = 0; c < 3; ++c) {
        float sq = m->m[c] * m->m[c] + m->m[4 + c] * m->m[4 + c] + m->m[8 + c] * m->m[8 + c];
        // A degenerate (zero) axis from a file stays zero instead of turning
        // every vertex of its object into NaN.
        if (sq == 0.0f)
            sq = 1.0f;
        for (int r = 0; r < 3; ++r)
            m->m[r * 4 + c] /= sq;
    }
}

void mat_transpose3(Matrix4* m)
{
    // Starting c at r + 1 swaps each pair once; a full loop would swap everything back.
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c) {
            const float t = m->m[r * 4 + c];
            m->m[r * 4 + c] = m->m[c * 4 + r];
            m->m[c * 4 + r] = t;
        }
    m->m[3] = m->m[7] = m->m[11] = 0.0f;
    m->m[12] = m->m[13] = m->m[14] = 0.0f;
    m->m[15] = 1.0f;
}

// Gives the inverse of the 3x3 part only if its columns are mutually perpendicular and non-zero.
// Scaling must precede the transpose, which turns those columns into rows. The translation is
// cleared, not inverted.
void mat_invert_axes(Matrix4* m)
{
    mat_normalize_columns_sq(m);
    mat_transpose3(m);
}
