// 4x4 single-precision matrices for row vectors: p' = p * M, rows 0-2 are the
// images of the axes, row 3 the translation, so p * A * B applies A first.
#pragma once
#include "engine/vec_math.h"

// Element (row, column) at index row * 4 + column.
struct Matrix4 {
    float m[16];

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

void mat_identity(Matrix4* m);
void mat_copy(const Matrix4* src, Matrix4* dst);
// out = a * b; out may be a or b.
void mat_mul(const Matrix4* a, const Matrix4* b, Matrix4* out);
// out = (p, 1) * m, keeping x, y, z.
void mat_transform_point(const Vec3* p, const Matrix4* m, Vec3* out);
void mat_transform_points(const Vec3* src, int count, const Matrix4* m, Vec3* dst);
// As mat_transform_point without the translation row (normals, directions).
void mat_rotate_vector(const Vec3* v, const Matrix4* m, Vec3* out);

// Single-axis rotations, angles in radians.
void mat_rotation_x(Matrix4* m, float a);
void mat_rotation_y(Matrix4* m, float a);
void mat_rotation_z(Matrix4* m, float a);
// RotZ(az) * RotX(ax) * RotY(ay), written out; translation zero.
void mat_euler(Matrix4* m, float ax, float ay, float az);
void mat_scaling(Matrix4* m, float sx, float sy, float sz);
// Rotation by `angle` radians about `axis` (normalised first; a zero axis
// gives the identity).
void mat_axis_angle(const Vec3* axis, float angle, Matrix4* m);
// View matrix of a camera at `eye` looking at `target`, rolled by `roll`
// radians; camera space is left-handed with +Z forward.
void mat_look_at(const Vec3* eye, const Vec3* target, float roll, Matrix4* m);
// Reflection through the plane n . p = d.
void mat_mirror(const Plane* plane, Matrix4* m);
// Copies src and rescales rows 0, 1, 2 to unit length (a matrix for normals).
void mat_normalize_rows(const Matrix4* src, Matrix4* out);
// In place: each column of the 3x3 part divided by its squared length (a
// zero column is left as it is).
void mat_normalize_columns_sq(Matrix4* m);
// In place: transposes the 3x3 part; elements 3, 7, 11 = 0, row 3 = (0, 0, 0, 1).
void mat_transpose3(Matrix4* m);
// mat_normalize_columns_sq then mat_transpose3: the inverse of the 3x3 part
// when its columns are mutually orthogonal.
void mat_invert_axes(Matrix4* m);
