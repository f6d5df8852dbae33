// Spline and rotation tracks: values at listed frames, easing, repeating
// tracks, padded key arrays and rotation accumulation.
#include "engine/tracks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/splines.h"
#include "scene_fixture.h"

namespace {

constexpr float PI = 3.1415927f;

float eval_x(VectorTrack& track, float t)
{
    track_eval_vector(&track, t);
    return track.value.x;
}

TEST(Ease, NoEaseAndScaledEase)
{
    for (float u : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(ease(u, 0, 0), u);
    // 0.8 + 0.8 is scaled to 0.5 each; k = 1.
    EXPECT_FLOAT_EQ(ease(0.25f, 0.8f, 0.8f), 2.0f * 0.0625f);
    EXPECT_FLOAT_EQ(ease(0.5f, 0.8f, 0.8f), 0.5f);
    EXPECT_FLOAT_EQ(ease(0.75f, 0.8f, 0.8f), 1.0f - 2.0f * 0.0625f);
    EXPECT_FLOAT_EQ(ease(1.0f, 0.8f, 0.8f), 1.0f);
}

TEST(Ease, PiecesMeetAndEndsHold)
{
    const float pairs[][2] = {{0.3f, 0.2f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    for (const auto& p : pairs) {
        const float a = p[0], b = p[1];
        EXPECT_NEAR(ease(0.0f, a, b), 0.0f, 1e-6f) << a << " " << b;
        // One-sided easing must still reach 1 at the end of the segment.
        EXPECT_NEAR(ease(1.0f, a, b), 1.0f, 1e-6f) << a << " " << b;
        float last = -1.0f;
        for (int i = 0; i <= 100; ++i) {
            const float e = ease(i / 100.0f, a, b);
            EXPECT_FALSE(std::isnan(e));
            EXPECT_GE(e, last - 1e-6f) << a << " " << b << " at " << i;  // never runs back
            last = e;
        }
    }
    // Across the joins: a = 0.3, b = 0.2, k = 1 / 1.5.
    const float k = 1.0f / 1.5f;
    EXPECT_NEAR(ease(0.3f, 0.3f, 0.2f), k * 0.3f, 1e-6f);
    EXPECT_NEAR(ease(0.8f, 0.3f, 0.2f), k * (1.6f - 0.3f), 1e-6f);
}

TEST(Spline, CatmullRomAndTcb)
{
    VectorKey k[4] = {};
    const float p[4] = {0, 0, 10, 10};
    for (int i = 0; i < 4; ++i)
        k[i].value = {p[i], -p[i], 2 * p[i]};
    Vec3 out;
    spline_vec3(0.5f, &k[0], &k[1], &k[2], &k[3], &out);
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    EXPECT_FLOAT_EQ(out.y, -5.0f);
    EXPECT_FLOAT_EQ(out.z, 10.0f);
    spline_vec3(0.0f, &k[0], &k[1], &k[2], &k[3], &out);
    EXPECT_EQ(out.x, 0.0f);
    spline_vec3(1.0f, &k[0], &k[1], &k[2], &k[3], &out);
    EXPECT_EQ(out.x, 10.0f);

    // Tension 1 on both keys: no tangents, a smoothstep: at 0.25, 10 * 0.15625.
    k[1].tension = k[2].tension = 1;
    spline_vec3(0.25f, &k[0], &k[1], &k[2], &k[3], &out);
    EXPECT_FLOAT_EQ(out.x, 1.5625f);

    // Bias 1 on the leaving key: T1 = 10, T2 = 5; at 0.5: 5 + 1.25 - 0.625.
    k[1].tension = k[2].tension = 0;
    k[1].bias = 1;
    spline_vec3(0.5f, &k[0], &k[1], &k[2], &k[3], &out);
    EXPECT_FLOAT_EQ(out.x, 5.625f);

    // Continuity -1 on the entering key: T2 = 0.5 * 0 * 10 + 0.5 * 2 * 0 = 0.
    k[1].bias = 0;
    k[2].continuity = -1;
    spline_vec3(0.5f, &k[0], &k[1], &k[2], &k[3], &out);
    EXPECT_FLOAT_EQ(out.x, 5.0f + 0.125f * 5.0f);

    ScalarKey s[4] = {};
    for (int i = 0; i < 4; ++i)
        s[i].value = p[i];
    EXPECT_FLOAT_EQ(spline_scalar(0.5f, &s[0], &s[1], &s[2], &s[3]), 5.0f);
    // Easing warps the time: full ease-from on the leaving key slows the start.
    ScalarKey eased = s[1];
    eased.ease_from = 1;  // ease(0.25, 1, 0) = 0.0625
    EXPECT_EQ(spline_scalar(0.25f, &s[0], &eased, &s[2], &s[3]),
              spline_scalar(0.0625f, &s[0], &s[1], &s[2], &s[3]));
}

TEST(Tracks, PaddedKeyArrays)
{
    VectorTrack track = make_vector_track({{0, {1, 0, 0}}, {10, {2, 0, 0}}, {20, {3, 0, 0}}});
    EXPECT_EQ(track.num_keys, 3);
    EXPECT_EQ(track.keys[0].value.x, 1.0f);
    EXPECT_EQ(track.keys[4].value.x, 3.0f);
    EXPECT_EQ(track.keys[5].value.x, 3.0f);
    EXPECT_EQ(track.keys[5].frame, 20);
    std::free(track.keys);

    ScalarTrack empty{};
    EXPECT_EQ(track_alloc_keys(&empty, -1), 0);
    EXPECT_EQ(empty.keys, nullptr);
    ASSERT_EQ(track_alloc_keys(&empty, 0), 1);
    track_finish_keys(&empty);
    empty.value = 42;
    track_eval_scalar(&empty, 3);  // no keys: value kept
    EXPECT_EQ(empty.value, 42.0f);
    std::free(empty.keys);
}

TEST(Tracks, ListedVectorValues)
{
    VectorTrack track = make_vector_track({{0, {0, 0, 0}}, {10, {10, 20, 30}}});
    EXPECT_FLOAT_EQ(eval_x(track, 5), 5.0f);
    EXPECT_FLOAT_EQ(track.value.z, 15.0f);
    EXPECT_EQ(eval_x(track, -1), 0.0f);
    EXPECT_EQ(eval_x(track, 11), 10.0f);
    EXPECT_EQ(eval_x(track, 10), 10.0f);
    EXPECT_EQ(eval_x(track, 0), 0.0f);
    std::free(track.keys);

    ScalarTrack scalar = make_scalar_track({{0, 0}, {10, 10}});
    track_eval_scalar(&scalar, 5);
    EXPECT_FLOAT_EQ(scalar.value, 5.0f);
    track_eval_scalar(&scalar, 2.5f);
    // s = 0.25: 10 * 0.15625 + 5 * 0.140625 - 5 * 0.046875.
    EXPECT_FLOAT_EQ(scalar.value, 2.03125f);
    std::free(scalar.keys);
}

TEST(Tracks, InnerSegmentUsesNeighbours)
{
    // Keys 0, 10, 30 at frames 0, 10, 20: at t = 15 the segment 10..30 has
    // tangents (30 - 0) / 2 = 15 and (30 - 10) / 2 = 10.
    ScalarTrack track = make_scalar_track({{0, 0}, {10, 10}, {20, 30}});
    track_eval_scalar(&track, 15);
    EXPECT_FLOAT_EQ(track.value, 0.5f * 10 + 0.5f * 30 + 0.125f * 15 - 0.125f * 10);
    std::free(track.keys);
}

TEST(Tracks, SingleKeyAndSameFrameKeys)
{
    VectorTrack one = make_vector_track({{7, {4, 5, 6}}});
    for (float t : {-100.0f, 7.0f, 1000.0f})
        EXPECT_EQ(eval_x(one, t), 4.0f);
    std::free(one.keys);

    VectorTrack same = make_vector_track({{5, {1, 0, 0}}, {5, {3, 0, 0}}, {10, {7, 0, 0}}});
    const float x = eval_x(same, 5);
    EXPECT_FALSE(std::isnan(x));
    EXPECT_EQ(x, 1.0f);  // u = t - frame = 0
    EXPECT_FALSE(std::isnan(eval_x(same, 7.5f)));
    std::free(same.keys);
}

TEST(Tracks, RepeatingTrackWrapsByLastKey)
{
    VectorTrack track = make_vector_track({{0, {0, 0, 0}}, {8, {10, 0, 0}}, {20, {-4, 0, 0}}}, TRACK_REPEAT);
    EXPECT_EQ(eval_x(track, 25), eval_x(track, 5));
    EXPECT_EQ(eval_x(track, 47), eval_x(track, 7));
    std::free(track.keys);

    // Without the flag the track holds its last value.
    VectorTrack held = make_vector_track({{0, {0, 0, 0}}, {8, {10, 0, 0}}, {20, {-4, 0, 0}}});
    EXPECT_EQ(eval_x(held, 25), -4.0f);
    std::free(held.keys);

    // A repeating track whose last key is at frame 0 has no period.
    VectorTrack flat = make_vector_track({{0, {2, 0, 0}}, {0, {3, 0, 0}}}, TRACK_REPEAT);
    EXPECT_EQ(eval_x(flat, 5), 3.0f);
    std::free(flat.keys);
}

TEST(Tracks, NanTimeDoesNotLeaveTheKeys)
{
    VectorTrack track = make_vector_track({{0, {1, 0, 0}}, {10, {2, 0, 0}}});
    EXPECT_EQ(eval_x(track, std::nanf("")), 2.0f);
    std::free(track.keys);
}

Vec3 turn(const Matrix4& m, const Vec3& p)
{
    Vec3 out;
    mat_rotate_vector(&p, &m, &out);
    return out;
}

TEST(Tracks, RotationAccumulatesOrientations)
{
    RotationTrack track = make_rotation_track(
        {{0, {0, 0, 1}, 0.0f}, {10, {0, 0, 1}, PI / 2}, {20, {1, 0, 0}, PI / 2}});
    // Key 3's orientation is the quarter turn about Z, then about X.
    const Vec3 x3 = turn(track.keys[3].orientation, {1, 0, 0});
    EXPECT_NEAR(x3.x, 0, 1e-6f);
    EXPECT_NEAR(x3.y, 0, 1e-6f);
    EXPECT_NEAR(x3.z, 1, 1e-6f);
    EXPECT_EQ(track.keys[4].orientation[10], track.keys[3].orientation[10]);

    // Halfway through the first turn: 45 degrees about Z, linear in u.
    track_eval_rotation(&track, 5);
    Vec3 v = turn(track.value, {1, 0, 0});
    EXPECT_NEAR(v.x, std::cos(PI / 4), 1e-6f);
    EXPECT_NEAR(v.y, std::sin(PI / 4), 1e-6f);
    track_eval_rotation(&track, 2.5f);
    v = turn(track.value, {1, 0, 0});
    EXPECT_NEAR(std::atan2(v.y, v.x), PI / 8, 1e-6f);

    // Second segment: key 2's orientation, then part of the turn about X.
    track_eval_rotation(&track, 15);
    v = turn(track.value, {1, 0, 0});
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, std::cos(PI / 4), 1e-6f);
    EXPECT_NEAR(v.z, std::sin(PI / 4), 1e-6f);

    // Outside the keys: the end orientations.
    track_eval_rotation(&track, 30);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(track.value[i], track.keys[3].orientation[i]);
    track_eval_rotation(&track, -3);
    EXPECT_EQ(track.value[0], 1.0f);
    EXPECT_EQ(track.value[5], 1.0f);
    std::free(track.keys);
}

TEST(Tracks, RepeatingRotation)
{
    RotationTrack track = make_rotation_track({{0, {0, 1, 0}, 0.0f}, {40, {0, 1, 0}, PI}}, TRACK_REPEAT);
    track_eval_rotation(&track, 50);
    const Matrix4 wrapped = track.value;
    track_eval_rotation(&track, 10);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(wrapped[i], track.value[i]);
    std::free(track.keys);
}

} // namespace
