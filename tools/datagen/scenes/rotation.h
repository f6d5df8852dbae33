// Rotation helpers of the scene and motion builders, in the engine's
// row-vector convention (p' = p * M).
#pragma once
#include "engine/matrix.h"
#include "engine/vec_math.h"

// Axis and angle such that the engine's mat_axis_angle(axis, angle) gives the
// rotation part of m (m must be a rotation). The identity gives a zero angle.
void rotation_to_axis_angle(const Matrix4& m, Vec3* axis, float* angle);

// Rotation whose rows are the given orthonormal axes (x = y x z).
Matrix4 rotation_from_axes(Vec3 x, Vec3 y, Vec3 z);

// Rotation turning about the vertical by `yaw` radians: positive turns the
// figure's facing (-z) toward +x.
Matrix4 rotation_yaw(float yaw);
// Leaning forward (toward the facing -z) by `pitch` radians.
Matrix4 rotation_pitch(float pitch);
// Tilting sideways: positive lifts +x.
Matrix4 rotation_roll(float roll);

Matrix4 mat_product(const Matrix4& a, const Matrix4& b);
Vec3 transform_point(Vec3 p, const Matrix4& m);
Vec3 rotate_vector(Vec3 v, const Matrix4& m);
Vec3 v_add(Vec3 a, Vec3 b);
Vec3 v_sub(Vec3 a, Vec3 b);
Vec3 v_scale(Vec3 a, float s);
Vec3 v_lerp(Vec3 a, Vec3 b, float t);
float v_dot(Vec3 a, Vec3 b);
Vec3 v_cross(Vec3 a, Vec3 b);
float v_length(Vec3 a);
Vec3 v_normalise(Vec3 a);
