// Recorded motion of the dancers: for each named body part a sampled run of
// object-to-world matrices, read from a motion track file (a clip) and played
// back by linear interpolation onto the mesh objects of a scene.
#pragma once
#include <vector>

#include "engine/matrix.h"
#include "engine/scene.h"

constexpr int MOTION_MAX_TRACKS = 30;
constexpr int MOTION_MAX_KEYS = 400;
constexpr int MOTION_NAME_SIZE = 64;  // at most 63 characters
// The motion time one key interval lasts until a part says otherwise.
constexpr float MOTION_DEFAULT_FRAME_LENGTH = 3.0f;

struct MotionTrack {
    char name[MOTION_NAME_SIZE];
    std::vector<Matrix4> keys;  // at most MOTION_MAX_KEYS
};

// The contents of one motion file.
struct MotionClip {
    bool read = false;                // a file was read into it
    std::vector<MotionTrack> tracks;  // at most MOTION_MAX_TRACKS
};

// The motion being played: a clip, the object each of its tracks found in
// the scene it was applied to, and the motion time per key interval.
struct Motion {
    const MotionClip* clip = nullptr;
    MeshObject* bound[MOTION_MAX_TRACKS] = {};  // null until looked up by name
    float frame_length = MOTION_DEFAULT_FRAME_LENGTH;
};

// Reads the data file `path` into `clip`. Returns 1 when it held a motion;
// 0, with the clip left as it was, when the file cannot be opened or its
// magic differs (the line "header mismatch"). A file past the limits (30
// tracks, 400 keys a track, names of 63 characters) or cut short ends the
// program with a message saying why.
int motion_read(MotionClip* clip, const char* path);

// Makes the clip the current motion, every track unbound; a null clip, or
// one no file was read into, leaves the current motion as it is.
void motion_select(Motion* motion, const MotionClip* clip);

// Makes every current track look its object up again on the next apply.
void motion_unbind(Motion* motion);

// The pose of a track at motion time m with the given frame length: the
// twelve elements other than 3, 7, 11 and 15 of `pose` get the matrix
// interpolated between two keys; the motion loops over its intervals and a
// negative time wraps. Returns 0 (pose untouched) for a track with fewer
// than two keys or a time that gives no interval.
int motion_pose(const MotionTrack& track, float m, float frame_length, Matrix4* pose);

// Poses the scene at motion time m: each track's object (looked up by name,
// ignoring case, on first use) gets its pose in its world_matrix. Tracks
// whose object the scene lacks, or with fewer than two keys, are skipped.
void motion_apply(Motion* motion, Scene* scene, float m);
