// Recorded motion of the dancers: for each named body part a sampled run of
// object-to-world matrices, read from a motion track file and played back by
// linear interpolation onto the mesh objects of a scene.
#pragma once
#include "engine/matrix.h"
#include "engine/scene.h"

constexpr int MOTION_MAX_TRACKS = 30;
constexpr int MOTION_MAX_KEYS = 400;
constexpr int MOTION_NAME_SIZE = 64;  // at most 63 characters

struct MotionTrack {
    char name[MOTION_NAME_SIZE];
    int key_count;
    Matrix4* keys;               // room for MOTION_MAX_KEYS
    MeshObject* bound_object;    // looked up by name on first use; null until then
};

// The motion time one key interval lasts (3.0 at start); demo parts set it.
extern float motion_frame_length;

// Reads the data file `path` as the current motion, replacing the previous
// one (every track starts unbound). A file that cannot be opened, or whose
// magic differs (the line "header mismatch"), leaves the current motion as
// it is. A file past the limits (30 tracks, 400 keys a track, names of 63
// characters) or cut short ends the program with a message saying why.
// Returns 1 when the file became the current motion, else 0.
int motion_load(const char* path);

// motion_load for the show, which needs the file it names: a file that cannot
// be opened or is not a motion file ends the program with a message naming it
// (after "header mismatch" for the latter), as a damaged one does.
void motion_load_required(const char* path);

// Makes every current track look its object up again on the next apply.
void motion_unbind();

// Poses the scene at motion time m: each track's object (looked up by name,
// ignoring case) gets the interpolated matrix in the twelve elements of its
// world_matrix other than 3, 7, 11 and 15. Tracks whose object the scene
// lacks, or with fewer than two keys, are skipped; a negative time wraps.
void motion_apply(Scene* scene, float m);

// The current motion, for tools and tests.
int motion_track_count();
const MotionTrack* motion_track(int i);
