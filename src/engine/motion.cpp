// Motion track files and their playback onto a scene's mesh objects.
#include "engine/motion.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/file_io.h"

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

int32_t read_i32_within(FILE* f, const char* path, long size, const char* what)
{
    if (size - std::ftell(f) < 4)
        fatal_error("motion file %s is damaged: it ends inside %s\n", path, what);
    return static_cast<int32_t>(read_u32(f));
}
} // namespace

int motion_read(MotionClip* clip, const char* path)
{
    FileHandle file(open_data_file(path, "rb"));
    if (!file)
        return 0;
    FILE* f = file.get();
    const long size = file_size(f);
    if (!read_magic(f, MAGIC, MAGIC_SIZE)) {
        diag_print("header mismatch\n");
        return 0;
    }
    const int32_t n = read_i32_within(f, path, size, "its track count");
    if (n < 0)
        fatal_error("motion file %s is damaged: its track count is %d\n", path, n);
    if (n > MOTION_MAX_TRACKS)
        fatal_error("motion file %s has %d tracks; at most %d are read\n", path, n,
                    MOTION_MAX_TRACKS);

    std::vector<MotionTrack> tracks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        MotionTrack& track = tracks[static_cast<size_t>(i)];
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
        track.keys.resize(static_cast<size_t>(keys));
        for (Matrix4& key : track.keys) {
            mat_identity(&key);
            for (int e = 0; e < FLOATS_PER_KEY; ++e)
                key[KEY_ELEMENT[e]] = read_f32(f);
        }
    }
    clip->tracks = std::move(tracks);
    clip->read = true;
    return 1;
}

void motion_select(Motion* motion, const MotionClip* clip)
{
    if (!clip || !clip->read)
        return;
    motion->clip = clip;
    motion_unbind(motion);
}

void motion_unbind(Motion* motion)
{
    for (MeshObject*& object : motion->bound)
        object = nullptr;
}

int motion_pose(const MotionTrack& track, float m, float frame_length, Matrix4* pose)
{
    const float a = m / frame_length;
    if (!std::isfinite(a))
        return 0;  // no interval to take
    const int intervals = static_cast<int>(track.keys.size()) - 1;
    if (intervals < 1)
        return 0;  // a single key has nothing to interpolate
    const double q = std::floor(static_cast<double>(a));
    const float e = a - static_cast<float>(q);
    // The motion loops over its intervals; a negative time wraps too.
    double j = std::fmod(q, static_cast<double>(intervals));
    if (j < 0)
        j += intervals;
    const Matrix4& from = track.keys[static_cast<size_t>(j)];
    const Matrix4& to = track.keys[static_cast<size_t>(j) + 1];
    for (int n : POSED_ELEMENT)
        (*pose)[n] = from[n] + (to[n] - from[n]) * e;
    return 1;
}

void motion_apply(Motion* motion, Scene* scene, float m)
{
    if (!motion->clip || !std::isfinite(m / motion->frame_length))
        return;
    const std::vector<MotionTrack>& tracks = motion->clip->tracks;
    // A clip holds at most as many tracks as there are bindings.
    const size_t count = std::min(tracks.size(), std::size(motion->bound));
    for (size_t i = 0; i < count; ++i) {
        MeshObject*& object = motion->bound[i];
        if (!object)
            object = scene_find_object(scene, tracks[i].name);
        if (object)
            motion_pose(tracks[i], m, motion->frame_length, &object->world_matrix);
    }
}
