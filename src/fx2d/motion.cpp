// Motion track files and their playback onto a scene's mesh objects.
#include "fx2d/motion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/file_io.h"

float motion_frame_length = 3.0f;

namespace {
// 63 characters (the letter after "SL" is the single byte 0xC5) and a zero.
const char MAGIC[] = "VYN SL\xC5R TIL IGJEN MED NOK ET KULT PROGRAM OG NOK EN KUL HEADER";
constexpr int MAGIC_SIZE = 64;
static_assert(sizeof MAGIC == MAGIC_SIZE);

constexpr int FLOATS_PER_KEY = 12;
// Where the file's floats of one key go in the matrix: the file's second and
// third axes are the engine's third and second.
constexpr int KEY_ELEMENT[FLOATS_PER_KEY] = {0, 2, 1, 8, 10, 9, 4, 6, 5, 12, 14, 13};
// The elements a pose writes: all but the fourth column.
constexpr int POSED_ELEMENT[FLOATS_PER_KEY] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};

MotionTrack* tracks = nullptr;
int track_count = 0;


// The table and its key arrays, allocated once and kept.
int allocate_tracks()
{
    if (tracks)
        return 1;
    MotionTrack* table = static_cast<MotionTrack*>(std::calloc(MOTION_MAX_TRACKS, sizeof(MotionTrack)));
    if (!table)
        return 0;
    for (int i = 0; i < MOTION_MAX_TRACKS; ++i) {
        table[i].keys = static_cast<Matrix4*>(std::calloc(MOTION_MAX_KEYS, sizeof(Matrix4)));
        if (!table[i].keys)
            return 0;  // what was allocated stays, as everywhere at set-up
    }
    tracks = table;
    return 1;
}

int32_t read_i32_within(FILE* f, const char* path, long size, const char* what)
{
    if (size - std::ftell(f) < 4)
        fatal_error("motion file %s is damaged: it ends inside %s\n", path, what);
    return static_cast<int32_t>(read_u32(f));
}

// Why a file did not become the current motion.
enum class MotionRead { done, no_memory, not_found, not_motion };

MotionRead read_motion(const char* path)
{
    if (!allocate_tracks())
        return MotionRead::no_memory;
    FileHandle file(open_data_file(path, "rb"));
    if (!file)
        return MotionRead::not_found;
    FILE* f = file.get();
    const long size = file_size(f);
    char magic[MAGIC_SIZE + 1] = {};
    if (std::fread(magic, 1, MAGIC_SIZE, f) != MAGIC_SIZE || std::strcmp(magic, MAGIC) != 0) {
        diag_print("header mismatch\n");
        return MotionRead::not_motion;
    }
    const int32_t n = read_i32_within(f, path, size, "its track count");
    if (n < 0)
        fatal_error("motion file %s is damaged: its track count is %d\n", path, n);
    if (n > MOTION_MAX_TRACKS)
        fatal_error("motion file %s has %d tracks; at most %d are read\n", path, n,
                    MOTION_MAX_TRACKS);

    // The table is rewritten from here on; it holds no motion until the
    // whole file has been read.
    track_count = 0;
    for (int i = 0; i < n; ++i) {
        MotionTrack& track = tracks[i];
        int length = 0;
        for (;;) {
            const int c = std::fgetc(f);
            if (c == EOF || c == 0)
                break;
            if (length == MOTION_NAME_SIZE - 1)
                fatal_error("motion file %s: the name of track %d is longer than %d characters\n",
                            path, i, MOTION_NAME_SIZE - 1);
            track.name[length++] = static_cast<char>(c);
        }
        track.name[length] = 0;
        track.bound_object = nullptr;
        const int32_t floats = read_i32_within(f, path, size, "a track's float count");
        if (floats < 0)
            fatal_error("motion file %s is damaged: track %d has %d floats\n", path, i, floats);
        const int keys = floats / FLOATS_PER_KEY;
        if (keys > MOTION_MAX_KEYS)
            fatal_error("motion file %s: track %d has %d keys; at most %d are read\n", path, i,
                        keys, MOTION_MAX_KEYS);
        if (static_cast<long long>(keys) * FLOATS_PER_KEY * 4 > size - std::ftell(f))
            fatal_error("motion file %s is damaged: the %d keys of track %d run past its end\n",
                        path, keys, i);
        track.key_count = keys;
        for (int k = 0; k < keys; ++k) {
            Matrix4* key = &track.keys[k];
            mat_identity(key);
            for (int e = 0; e < FLOATS_PER_KEY; ++e)
                (*key)[KEY_ELEMENT[e]] = read_f32(f);
        }
    }
    track_count = n;
    return MotionRead::done;
}

} // namespace

int motion_load(const char* path)
{
    return read_motion(path) == MotionRead::done ? 1 : 0;
}

void motion_load_required(const char* path)
{
    switch (read_motion(path)) {
    case MotionRead::done:
        return;
    case MotionRead::no_memory:
        fatal_error("motion file %s: no memory for the track table\n", path);
    case MotionRead::not_found:
        fatal_error("motion file %s not found\n", path);
    case MotionRead::not_motion:
        fatal_error("motion file %s is not a motion file\n", path);
    }
}

void motion_unbind()
{
    for (int i = 0; i < track_count; ++i)
        tracks[i].bound_object = nullptr;
}

void motion_apply(Scene* scene, float m)
{
    const float a = m / motion_frame_length;
    if (!std::isfinite(a))
        return;  // no interval to take
    const double q = std::floor(static_cast<double>(a));
    const float e = a - static_cast<float>(q);
    for (int i = 0; i < track_count; ++i) {
        MotionTrack& track = tracks[i];
        if (!track.bound_object)
            track.bound_object = scene_find_object(scene, track.name);
        if (!track.bound_object)
            continue;
        const int intervals = track.key_count - 1;
        if (intervals < 1)
            continue;  // a single key has nothing to interpolate
        // The motion loops over its intervals; a negative time wraps too.
        double j = std::fmod(q, static_cast<double>(intervals));
        if (j < 0)
            j += intervals;
        const Matrix4& from = track.keys[static_cast<int>(j)];
        const Matrix4& to = track.keys[static_cast<int>(j) + 1];
        Matrix4& world = track.bound_object->world_matrix;
        for (int n : POSED_ELEMENT)
            world[n] = from[n] + (to[n] - from[n]) * e;
    }
}

int motion_track_count()
{
    return track_count;
}

const MotionTrack* motion_track(int i)
{
    return (tracks && i >= 0 && i < track_count) ? &tracks[i] : nullptr;
}
