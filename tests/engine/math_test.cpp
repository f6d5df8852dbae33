// Vector and matrix identities and the listed values of the builders.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/matrix.h"
#include "engine/vec_math.h"

namespace {

constexpr float PI = 3.1415927f;

// A tolerance of 0 asks for exact equality, though 0 and -0 still compare equal.
void expect_vec_near(const Vec3& a, const Vec3& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void expect_mat_near(const Matrix4& a, const Matrix4& b, float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

// Points are row vectors multiplied from the left, so the translation sits in elements 12 to 14.
Vec3 transform(const Vec3& p, const Matrix4& m)
{
    Vec3 out;
    mat_transform_point(&p, &m, &out);
    return out;
}

// With row vectors the left factor acts first: product(a, b) applies a and then b.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    mat_mul(&a, &b, &out);
    return out;
}

Matrix4 identity()
{
    Matrix4 m;
    mat_identity(&m);
    return m;
}

TEST(VecMath, BasicOperationsAllowAliasing)
{
    Vec3 a = {1, 2, 3}, b = {4, 5, 6};
    Vec3 out;
    vec3_add(&a, &b, &out);
    expect_vec_near(out, {5, 7, 9}, 0);
    vec3_sub(&a, &b, &out);
    expect_vec_near(out, {-3, -3, -3}, 0);
    vec3_scale(&a, 2, &out);
    expect_vec_near(out, {2, 4, 6}, 0);
    vec3_negate(&a, &out);
    expect_vec_near(out, {-1, -2, -3}, 0);
    EXPECT_EQ(vec3_dot(&a, &b), 32.0f);
    EXPECT_EQ(vec3_length_sq(&a), 14.0f);
    // All three components have to be computed before any is stored. If x were written first as
    // -3, y would come out as 3 * 4 - (-3) * 6 = 30 and not 6.
    vec3_cross(&a, &b, &a);  // out is an input
    expect_vec_near(a, {-3, 6, -3}, 0);
    Vec3 c = {1, 2, 3};
    vec3_swap_yz(&c);
    expect_vec_near(c, {1, 3, 2}, 0);
}

TEST(VecMath, ZeroVectorsStayZero)
{
    // Negative zero has its sign bit set, so a zero check on the raw bits would miss it and go on
    // to divide 0 by 0.
    const Vec3 zero = {0, 0, 0}, neg_zero = {-0.0f, 0, 0};
    EXPECT_EQ(vec3_length(&zero), 0.0f);
    // The 9s make sure the function really writes zeros and does not just return early.
    Vec3 out = {9, 9, 9};
    vec3_set_length(&zero, 1, &out);
    expect_vec_near(out, {0, 0, 0}, 0);
    out = {9, 9, 9};
    vec3_set_length(&neg_zero, 1, &out);
    EXPECT_FALSE(std::isnan(out.x));
    EXPECT_EQ(out.x, 0.0f);

    const Vec3 v = {3, 0, 4};
    vec3_set_length(&v, 10, &out);
    expect_vec_near(out, {6, 0, 8});
}

TEST(VecMath, PlaneFromPoints)
{
    const Vec3 p = {0, 0, 5}, q = {1, 0, 5}, r = {0, 1, 5};
    Plane plane;
    // The normal is a unit vector and d is its dot product with a point of the plane, here 1 * 5.
    // Points on the plane therefore satisfy n . p = d, with no sign change on d.
    plane_from_points(&p, &q, &r, &plane);
    EXPECT_FLOAT_EQ(plane.nx, 0);
    EXPECT_FLOAT_EQ(plane.ny, 0);
    EXPECT_FLOAT_EQ(plane.nz, 1);
    EXPECT_FLOAT_EQ(plane.d, 5);
}

TEST(Matrix, MulIntoAnOperandMatchesSeparateOutput)
{
    Matrix4 a, b;
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i + 1) * 0.5f;
        b[i] = static_cast<float>(16 - i) * 0.25f;
    }
    const Matrix4 expected = product(a, b);
    Matrix4 a2 = a, b2 = b;
    // The output is first the left operand, then the right one. A product written straight into
    // its operand would overwrite elements that later sums still read. The comparison is exact, so
    // aliasing may not even change the rounding.
    mat_mul(&a2, &b, &a2);
    mat_mul(&a, &b2, &b2);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a2[i], expected[i]);
        EXPECT_EQ(b2[i], expected[i]);
    }
    // Row 0 of a times column 0 of b, by hand.
    EXPECT_FLOAT_EQ(expected[0], 0.5f * 4.0f + 1.0f * 3.0f + 1.5f * 2.0f + 2.0f * 1.0f);
}

TEST(Matrix, PointsAndVectors)
{
    Matrix4 m;
    mat_scaling(&m, 2, 3, 4);
    m[12] = 10;
    m[13] = 20;
    m[14] = 30;
    const Vec3 p = {1, 1, 1};
    // The scale is applied before the translation: 1 * 2 + 10 = 12. mat_rotate_vector leaves the
    // translation out, which is why the same input then gives (2, 3, 4).
    expect_vec_near(transform(p, m), {12, 23, 34}, 0);
    Vec3 r;
    mat_rotate_vector(&p, &m, &r);
    expect_vec_near(r, {2, 3, 4}, 0);
    const Vec3 src[2] = {{1, 0, 0}, {0, 0, 1}};
    Vec3 dst[2];
    mat_transform_points(src, 2, &m, dst);
    expect_vec_near(dst[0], {12, 20, 30}, 0);
    expect_vec_near(dst[1], {10, 20, 34}, 0);
}

TEST(Matrix, SingleAxisRotationsAreRowVectorTurns)
{
    Matrix4 m;
    // Positive quarter turns run through the axes in a cycle: z takes x to y, x takes y to z, and
    // y takes z to x.
    mat_rotation_z(&m, PI / 2);
    expect_vec_near(transform({1, 0, 0}, m), {0, 1, 0});
    mat_rotation_x(&m, PI / 2);
    expect_vec_near(transform({0, 1, 0}, m), {0, 0, 1});
    mat_rotation_y(&m, PI / 2);
    expect_vec_near(transform({0, 0, 1}, m), {1, 0, 0});
}

TEST(Matrix, EulerIsRollPitchTurn)
{
    Matrix4 m;
    mat_euler(&m, 0, 0, 0);
    expect_mat_near(m, identity(), 0);
    mat_euler(&m, 0, 0, PI / 2);
    expect_vec_near(transform({1, 0, 0}, m), {0, 1, 0});

    const float angles[][3] = {{0.3f, -1.1f, 2.0f}, {-2.5f, 0.7f, -0.4f}, {1.2f, 3.0f, 0.1f}};
    for (const auto& a : angles) {
        Matrix4 rx, ry, rz;
        mat_rotation_x(&rx, a[0]);
        mat_rotation_y(&ry, a[1]);
        mat_rotation_z(&rz, a[2]);
        mat_euler(&m, a[0], a[1], a[2]);
        // The arguments come in the order x, y, z, but the turns are applied z first, then x, then
        // y. Changing the order of the factors changes the result for these mixed angles.
        expect_mat_near(m, product(product(rz, rx), ry));
    }
}

TEST(Matrix, AxisAngleMatchesAxisRotations)
{
    const float angle = 0.9f;
    Matrix4 m, r;
    const Vec3 z = {0, 0, 5}, x = {2, 0, 0}, y = {0, 0.5f, 0};  // lengths do not matter
    mat_axis_angle(&z, angle, &m);
    mat_rotation_z(&r, angle);
    expect_mat_near(m, r);
    expect_vec_near(transform({1, 0, 0}, m), {std::cos(angle), std::sin(angle), 0});
    mat_axis_angle(&x, angle, &m);
    mat_rotation_x(&r, angle);
    expect_mat_near(m, r);
    mat_axis_angle(&y, angle, &m);
    mat_rotation_y(&r, angle);
    expect_mat_near(m, r);

    // A zero axis has no direction to normalize, so the result must be the exact identity,
    // whatever the angle.
    const Vec3 zero = {0, 0, 0};
    mat_axis_angle(&zero, 2.0f, &m);
    expect_mat_near(m, identity(), 0);

    // An oblique axis stays fixed and the turn keeps lengths.
    const Vec3 axis = {1, 1, 1};
    // A third of a turn about (1, 1, 1) permutes the axes, so x lands exactly on y.
    mat_axis_angle(&axis, 2 * PI / 3, &m);
    expect_vec_near(transform({1, 1, 1}, m), {1, 1, 1});
    expect_vec_near(transform({1, 0, 0}, m), {0, 1, 0});
}

TEST(Matrix, LookAtForward)
{
    Matrix4 m;
    const Vec3 eye = {0, 0, 0}, ahead = {0, 0, 10};
    // Camera space looks along +z with +y up, so an eye at the origin facing +z needs no change at
    // all.
    mat_look_at(&eye, &ahead, 0, &m);
    expect_mat_near(m, identity());

    // From elsewhere: the target lands on the axis at its distance.
    const Vec3 eye2 = {10, 5, -20}, target2 = {40, 5, 20};
    // The target is (30, 0, 40) away from the eye, a distance of 50, which becomes its depth.
    mat_look_at(&eye2, &target2, 0, &m);
    expect_vec_near(transform(target2, m), {0, 0, 50}, 1e-4f);
    expect_vec_near(transform({10, 6, -20}, m), {0, 1, 0});  // up stays up
    // Rolling turns the picture: world up goes to camera +x for a quarter roll.
    mat_look_at(&eye2, &target2, PI / 2, &m);
    // This is the point one unit above the eye. A positive quarter roll takes it from camera +y to
    // camera -x, while the target stays on the z axis because the roll is about the line of sight.
    expect_vec_near(transform({10, 6, -20}, m), {-1, 0, 0});
    expect_vec_near(transform(target2, m), {0, 0, 50}, 1e-4f);
}

TEST(Matrix, LookAtStraightUpAndDown)
{
    Matrix4 m;
    const Vec3 eye = {0, 0, 0}, above = {0, 5, 0}, below = {0, -5, 0};
    // Looking along world up leaves no sideways direction to derive from it, since the cross
    // product of parallel vectors is zero. A different up hint has to step in, or normalizing
    // would give NaN.
    mat_look_at(&eye, &above, 0, &m);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[i]));
    // Up hint (-1, 0, 0): R = (0, 0, -1), V = (-1, 0, 0).
    expect_vec_near(transform(above, m), {0, 0, 5});
    expect_vec_near(transform({-1, 0, 0}, m), {0, 1, 0});
    expect_vec_near(transform({0, 0, -1}, m), {1, 0, 0});

    mat_look_at(&eye, &below, 0, &m);
    // Up hint (1, 0, 0): R = (0, 0, -1), V = (1, 0, 0).
    expect_vec_near(transform(below, m), {0, 0, 5});
    expect_vec_near(transform({1, 0, 0}, m), {0, 1, 0});
    // The right vector is the same for both vertical views; only the up vector changes sign.
    expect_vec_near(transform({0, 0, -1}, m), {1, 0, 0});
}

TEST(Matrix, MirrorReflectsThroughPlane)
{
    Matrix4 m;
    // The second plane's normal has length 2, so the reflection must divide by n . n. For y = 5
    // the excess is 2 * 5 - 4 = 6, the step is 2 * 6 / 4 = 3 normals, and y becomes 5 - 3 * 2 =
    // -1.
    const Plane unit = {0, 1, 0, 2}, scaled = {0, 2, 0, 4};  // both y = 2
    mat_mirror(&unit, &m);
    expect_vec_near(transform({1, 5, 3}, m), {1, -1, 3});
    mat_mirror(&scaled, &m);
    expect_vec_near(transform({1, 5, 3}, m), {1, -1, 3});
    EXPECT_EQ(m[15], 1.0f);

    const Plane oblique = {1, 1, 0, 0};
    mat_mirror(&oblique, &m);
    expect_vec_near(transform({1, 0, 0}, m), {0, -1, 0});
    // Reflecting twice brings every point back, so this checks the whole matrix and not just one
    // point.
    const Matrix4 twice = product(m, m);
    expect_mat_near(twice, identity());
}

TEST(Matrix, NormalizeRowsKeepsTranslation)
{
    Matrix4 m, out;
    mat_scaling(&m, 2, 3, 4);
    m[4] = 4;  // row 1 = (4, 3, 0): length 5
    m[12] = 7;
    mat_normalize_rows(&m, &out);
    EXPECT_FLOAT_EQ(out[0], 1);
    EXPECT_FLOAT_EQ(out[4], 0.8f);
    EXPECT_FLOAT_EQ(out[5], 0.6f);
    EXPECT_FLOAT_EQ(out[10], 1);
    EXPECT_EQ(out[12], 7);
}

TEST(Matrix, InvertAxesInvertsScaledRotation)
{
    Matrix4 rot, scale, m;
    mat_euler(&rot, 0.4f, -1.2f, 2.1f);
    mat_scaling(&scale, 2.5f, 2.5f, 2.5f);
    mat_mul(&rot, &scale, &m);
    m[12] = 5;
    m[13] = 6;
    m[14] = 7;
    Matrix4 inv = m;
    // The matrix is a rotation times a uniform scale of 2.5, so its columns are perpendicular and
    // 2.5 long. Dividing them by the squared length 6.25 and transposing gives the inverse.
    mat_invert_axes(&inv);
    EXPECT_EQ(inv[12], 0.0f);
    EXPECT_EQ(inv[13], 0.0f);
    EXPECT_EQ(inv[14], 0.0f);
    EXPECT_EQ(inv[15], 1.0f);
    // The inverse covers the axes only and drops the translation, so m must lose its own before
    // the product can be the identity.
    m[12] = m[13] = m[14] = 0;
    expect_mat_near(product(m, inv), identity());

    // The two halves give the same.
    Matrix4 halves = m;
    mat_normalize_columns_sq(&halves);
    mat_transpose3(&halves);
    expect_mat_near(halves, inv, 0);
}

TEST(Matrix, InvertAxesWithZeroAxisStaysFinite)
{
    Matrix4 m;
    // Each axis is divided by its squared length: 2 / 4 = 0.5 and 4 / 16 = 0.25. The zero axis
    // must stay zero and skip the division, which would be 0 / 0.
    mat_scaling(&m, 2, 0, 4);
    mat_invert_axes(&m);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m[i])) << i;
    EXPECT_FLOAT_EQ(m[0], 0.5f);
    EXPECT_EQ(m[5], 0.0f);
    EXPECT_FLOAT_EQ(m[10], 0.25f);
}

} // namespace
