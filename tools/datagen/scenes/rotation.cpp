// Rotation and vector helpers shared by the scene, dancer and motion builders.
#include "datagen/scenes/rotation.h"

#include <cmath>

// Converts between matrices, axes and angles, and wraps the engine's pointer-based matrix calls so
// that builders can pass and return values. The axis-angle conversion goes through a quaternion,
// while the other rotation builders fill a matrix directly. Nothing here keeps state, so calls may
// come in any order.
void rotation_to_axis_angle(const Matrix4& m, Vec3* axis, float* angle)
{
    // The engine's axis-angle matrix is the transpose of the usual
    // column-vector one, so read the quaternion off the transpose.
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[j * 4 + i];
    double w, x, y, z;
    double trace = r[0][0] + r[1][1] + r[2][2];
    // The trace equals 4w² - 1, so a positive one means w is above 0.5 and is safe to divide by.
    // Otherwise the largest diagonal entry picks the largest of x, y and z as divisor, which
    // avoids dividing by nearly zero near half turns.
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        w = 0.25 * s;
        x = (r[2][1] - r[1][2]) / s;
        y = (r[0][2] - r[2][0]) / s;
        z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2;
        w = (r[2][1] - r[1][2]) / s;
        x = 0.25 * s;
        y = (r[0][1] + r[1][0]) / s;
        z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        // A half turn about y has the diagonal (-1, 1, -1) and lands here: s = 4, y = 1 and w = 0,
        // which gives an angle of pi.
        double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2;
        w = (r[0][2] - r[2][0]) / s;
        x = (r[0][1] + r[1][0]) / s;
        y = 0.25 * s;
        z = (r[1][2] + r[2][1]) / s;
    } else {
        double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2;
        w = (r[1][0] - r[0][1]) / s;
        x = (r[0][2] + r[2][0]) / s;
        y = (r[1][2] + r[2][1]) / s;
        z = 0.25 * s;
    }
    // A quaternion and its negative are the same rotation. Keeping w at zero or above holds the
    // angle between 0 and pi, the shorter way round.
    if (w < 0) {
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
    double sin_half = std::sqrt(x * x + y * y + z * z);
    // Without a turn there is no axis to normalise, so a fixed unit axis is returned with angle
    // zero.
    if (sin_half < 1e-9) {
        *axis = {0, 0, 1};
        *angle = 0;
        return;
    }
    *axis = {static_cast<float>(x / sin_half), static_cast<float>(y / sin_half),
             static_cast<float>(z / sin_half)};
    *angle = static_cast<float>(2.0 * std::atan2(sin_half, w));
}

Matrix4 rotation_from_axes(Vec3 x, Vec3 y, Vec3 z)
{
    Matrix4 m;
    mat_identity(&m);
    // Each axis fills a row, because a row vector (1, 0, 0) times the matrix must give x. The
    // origin row stays zero from the identity.
    m[0] = x.x; m[1] = x.y; m[2] = x.z;
    m[4] = y.x; m[5] = y.y; m[6] = y.z;
    m[8] = z.x; m[9] = z.y; m[10] = z.z;
    return m;
}

Matrix4 rotation_yaw(float yaw)
{
    Matrix4 m;
    mat_rotation_y(&m, -yaw);
    return m;
}

Matrix4 rotation_pitch(float pitch)
{
    Matrix4 m;
    mat_rotation_x(&m, -pitch);
    return m;
}

Matrix4 rotation_roll(float roll)
{
    Matrix4 m;
    mat_rotation_z(&m, roll);
    return m;
}

Matrix4 mat_product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    mat_mul(&a, &b, &out);
    return out;
}

Vec3 transform_point(Vec3 p, const Matrix4& m)
{
    Vec3 out;
    mat_transform_point(&p, &m, &out);
    return out;
}

Vec3 rotate_vector(Vec3 v, const Matrix4& m)
{
    Vec3 out;
    mat_rotate_vector(&v, &m, &out);
    return out;
}

Vec3 v_add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 v_sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 v_scale(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// t is not clamped, so values outside 0 to 1 extrapolate.
Vec3 v_lerp(Vec3 a, Vec3 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }
float v_dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 v_cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float v_length(Vec3 a) { return std::sqrt(v_dot(a, a)); }
Vec3 v_normalise(Vec3 a)
{
    float l = v_length(a);
    // A zero vector comes back unchanged instead of dividing by zero, so the result is not always
    // of unit length.
    return l > 0 ? v_scale(a, 1.0f / l) : a;
}
