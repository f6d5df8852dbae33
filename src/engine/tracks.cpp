// Track key arrays and their evaluation: spline tracks for scalars and
// vectors, constant-speed turns between accumulated orientations for rotations.
#include "engine/tracks.h"

#include <cmath>
#include <cstdlib>

#include "engine/splines.h"

namespace {
// The track is written only after the allocation succeeds. With n = 0 the padding entries are
// still allocated, and num_keys = 0 makes the evaluators return early.
template <typename Track, typename Key>
int alloc_keys(Track* track, int n, int padding)
{
    if (n < 0)
        return 0;
    Key* keys = static_cast<Key*>(std::calloc(static_cast<size_t>(n) + padding, sizeof(Key)));
    if (!keys)
        return 0;
    track->keys = keys;
    track->num_keys = n;
    return 1;
}

// The copies make the value difference beyond either end of the track zero when a spline forms its
// end tangents. They are plain copies, so a later change to key 1 or key n needs another call.
template <typename Track>
void finish_keys(Track* track)
{
    const int n = track->num_keys;
    if (n < 1 || !track->keys)
        return;
    track->keys[0] = track->keys[1];
    track->keys[n + 1] = track->keys[n];
    track->keys[n + 2] = track->keys[n];
}

// Where a track is evaluated: either on one key (whole result = that key) or
// inside the segment that ends at key `index`, at fraction u.
struct Position {
    int index;
    int on_key;  // 1: result is key `index` itself
    float u;
};

// Picks the segment by the first key at or after t. With keys at frames 0, 10 and 30, t = 15 gives
// index 3 and u = (15 - 10) / 20 = 0.25, while t = 10 gives index 2 and u = 1. Needs at least one
// key, which the callers check.
template <typename Track>
Position locate(const Track* track, float t)
{
    const int n = track->num_keys;
    const auto* keys = track->keys;
    if (track->flags & TRACK_REPEAT) {
        // A last key at frame 0 gives no period to repeat by.
        const float period = static_cast<float>(keys[n].frame);
        // With a period of 100, t = 250 becomes 50 and t = 100 becomes 0. The remainder keeps the
        // sign of t, so negative times stay negative.
        if (period != 0.0f)
            t = std::fmod(t, period);
    }
    if (n == 1)
        return {1, 1, 0.0f};
    if (t > static_cast<float>(keys[n].frame))
        return {n, 1, 0.0f};
    if (t < static_cast<float>(keys[1].frame))
        return {1, 1, 0.0f};
    for (int i = 2; i <= n; ++i) {
        const float end = static_cast<float>(keys[i].frame);
        if (t <= end) {
            const float start = static_cast<float>(keys[i - 1].frame);
            float span = end - start;
            // Keys 1 and 2 on the same frame would otherwise give 0 / 0; with a span of 1, u is 0
            // and key 1's value results.
            if (span == 0.0f)
                span = 1.0f;
            return {i, 0, (t - start) / span};
        }
    }
    // Only a time that compares with nothing (NaN) gets here.
    return {n, 1, 0.0f};
}
} // namespace

int track_alloc_keys(ScalarTrack* track, int n)
{
    return alloc_keys<ScalarTrack, ScalarKey>(track, n, 3);
}

int track_alloc_keys(VectorTrack* track, int n)
{
    return alloc_keys<VectorTrack, VectorKey>(track, n, 4);
}

int track_alloc_keys(RotationTrack* track, int n)
{
    return alloc_keys<RotationTrack, RotationKey>(track, n, 4);
}

void track_finish_keys(ScalarTrack* track)
{
    finish_keys(track);
}

void track_finish_keys(VectorTrack* track)
{
    finish_keys(track);
}

void track_finish_keys(RotationTrack* track)
{
    finish_keys(track);
}

// Key angles are relative, so each orientation includes all turns before it. This has to precede
// track_finish_keys, which copies the orientations into the padding entries too.
void track_build_orientations(RotationTrack* track)
{
    if (!track->keys)
        return;
    Matrix4 orientation;
    mat_identity(&orientation);
    for (int i = 1; i <= track->num_keys; ++i) {
        RotationKey& key = track->keys[i];
        Matrix4 turn;
        mat_axis_angle(&key.axis, key.angle, &turn);
        mat_mul(&orientation, &turn, &orientation);
        mat_copy(&orientation, &key.orientation);
    }
}

void track_eval_scalar(ScalarTrack* track, float t)
{
    if (track->num_keys < 1 || !track->keys)
        return;
    const Position p = locate(track, t);
    const ScalarKey* k = track->keys;
    // A segment has an index from 2 to n, so the four keys read lie between 0 and n + 1, inside
    // the padded array.
    if (p.on_key)
        track->value = k[p.index].value;
    else
        track->value = spline_scalar(p.u, &k[p.index - 2], &k[p.index - 1], &k[p.index], &k[p.index + 1]);
}

void track_eval_vector(VectorTrack* track, float t)
{
    if (track->num_keys < 1 || !track->keys)
        return;
    const Position p = locate(track, t);
    const VectorKey* k = track->keys;
    if (p.on_key)
        track->value = k[p.index].value;
    else
        spline_vec3(p.u, &k[p.index - 2], &k[p.index - 1], &k[p.index], &k[p.index + 1], &track->value);
}

void track_eval_rotation(RotationTrack* track, float t)
{
    if (track->num_keys < 1 || !track->keys)
        return;
    const Position p = locate(track, t);
    const RotationKey* k = track->keys;
    if (p.on_key) {
        mat_copy(&k[p.index].orientation, &track->value);
        return;
    }
    Matrix4 turn;
    // Scaling the key's own angle keeps turns beyond half a circle: a key of 4 pi at u = 0.25 is
    // turned by pi from the previous orientation. At u = 1 the product is the one
    // track_build_orientations stored for this key.
    mat_axis_angle(&k[p.index].axis, k[p.index].angle * p.u, &turn);
    mat_mul(&k[p.index - 1].orientation, &turn, &track->value);
}
