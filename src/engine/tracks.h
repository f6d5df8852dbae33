// Keyframer tracks of a hierarchy node: scalar, vector and rotation keys in
// padded arrays (keys 1..n, with copies at 0, n + 1 and n + 2 so that the four
// keys around any segment exist), and their evaluation at a time in frames.
#pragma once
#include "engine/matrix.h"
#include "engine/vec_math.h"

// Track flag: the time is reduced modulo the last key's frame.
constexpr int TRACK_REPEAT = 0x0002;

struct ScalarKey {
    int frame;
    int key_flags;
    float value;
    float tension, continuity, bias, ease_to, ease_from;
};

struct VectorKey {
    int frame;
    Vec3 value;
    int key_flags;
    float tension, continuity, bias, ease_to, ease_from;
};

struct RotationKey {
    int frame;
    int key_flags;
    Matrix4 orientation;  // absolute rotation at this key
    Vec3 axis;            // in engine axes
    float angle;          // radians, relative to the previous key
    float tension, continuity, bias, ease_to, ease_from;  // kept, not used
};

struct ScalarTrack {
    int flags;
    int num_keys;
    float value;  // last evaluated value
    ScalarKey* keys;
};

struct VectorTrack {
    int flags;
    int num_keys;
    Vec3 value;
    VectorKey* keys;
};

struct RotationTrack {
    int flags;
    int num_keys;
    Matrix4 value;  // last evaluated rotation
    RotationKey* keys;
};

// Allocates a zeroed key array for n keys (n + 3 entries for scalar tracks,
// n + 4 for vector and rotation tracks) and sets num_keys = n. Returns 1, or 0
// when n is negative or the allocation fails (the track is then unchanged).
int track_alloc_keys(ScalarTrack* track, int n);
int track_alloc_keys(VectorTrack* track, int n);
int track_alloc_keys(RotationTrack* track, int n);

// Fills the copies at indices 0, n + 1 and n + 2 once keys 1..n are stored.
void track_finish_keys(ScalarTrack* track);
void track_finish_keys(VectorTrack* track);
void track_finish_keys(RotationTrack* track);

// Builds every key's orientation from identity: orientation(i) =
// orientation(i - 1) * mat_axis_angle(axis(i), angle(i)). Call before
// track_finish_keys.
void track_build_orientations(RotationTrack* track);

// Evaluate at t frames and store the result in the track's value. A track
// without keys keeps its value.
void track_eval_scalar(ScalarTrack* track, float t);
void track_eval_vector(VectorTrack* track, float t);
void track_eval_rotation(RotationTrack* track, float t);
