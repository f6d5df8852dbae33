// The keyframer chunks of a scene file: node tags' headers, ids, instance
// names, pivots, the segment, and the six kinds of animation track.
#include <cstdlib>
#include <cstring>

#include "engine/diagnostics.h"
#include "engine/file_io.h"
#include "engine/names.h"
#include "engine/tracks.h"
#include "loaders/fill_3ds.h"
#include "platform/console.h"

namespace chunks_3ds {

namespace {
const char DUMMY_NODE_NAME[] = "$$$DUMMY";
const char AMBIENT_NODE_NAME[] = "$AMBIENT$";

int same_name(const char* field, const char* name)
{
    return std::strncmp(field, name, NAME_SIZE) == 0;
}

// The node a header names, by the kind of tag it stands in and its exact
// name; null when nothing matches.
Node* find_node(SceneLoad& load, const char* name, MeshObject** object)
{
    Scene* scene = load.scene;
    *object = nullptr;
    switch (load.node_kind) {
    case NodeKind::object:
        for (int i = 0; i < scene->object_count; ++i)
            if (same_name(scene->objects[i].name, name)) {
                *object = &scene->objects[i];
                return &scene->objects[i].node;
            }
        return nullptr;
    case NodeKind::camera:
        for (int i = 0; i < scene->camera_count; ++i)
            if (same_name(scene->cameras[i].name, name))
                return &scene->cameras[i].node;
        return nullptr;
    case NodeKind::target:
        for (int i = 0; i < scene->camera_count; ++i)
            if (same_name(scene->cameras[i].name, name))
                return &scene->cameras[i].target_node;
        return nullptr;
    case NodeKind::light:
        for (int i = 0; i < scene->light_count; ++i)
            if (same_name(scene->lights[i].name, name))
                return &scene->lights[i].node;
        return nullptr;
    case NodeKind::ambient:
        return &scene->root;
    case NodeKind::none:
        break;
    }
    return nullptr;
}

// The parts of a key that every track kind shares: frame, spline flags and
// the spline values of the set flags (bits 0 to 4 kept, the rest dropped).
struct KeyHead {
    int frame;
    int key_flags;
    float spline[5];  // tension, continuity, bias, ease to, ease from
};

// Bytes of a key before its spline values: the 32-bit frame and 16-bit flags.
constexpr long long KEY_HEAD_SIZE = 6;

KeyHead read_key_head(SceneLoad& load, const Chunk& chunk)
{
    KeyHead head = {};
    need(load.in, chunk, KEY_HEAD_SIZE, "a key");
    head.frame = static_cast<int16_t>(read_u32(load.in.f) & 0xFFFF);
    const uint16_t flags = read_u16(load.in.f);
    head.key_flags = static_cast<int16_t>(flags);
    for (int bit = 0; bit < 16; ++bit) {
        if (!(flags & (1u << bit)))
            continue;
        need(load.in, chunk, 4, "a key's spline values");
        const float value = read_f32(load.in.f);
        if (bit < 5)
            head.spline[bit] = value;
    }
    return head;
}

template <typename Key>
void store_head(Key& key, const KeyHead& head)
{
    key.frame = head.frame;
    key.key_flags = head.key_flags;
    key.tension = head.spline[0];
    key.continuity = head.spline[1];
    key.bias = head.spline[2];
    key.ease_to = head.spline[3];
    key.ease_from = head.spline[4];
}

// Reads the track header and allocates room for its keys; an array that a
// track read earlier for the same node left is freed, nothing else holds it.
// Returns the key count, or -1 when the allocation failed.
template <typename Track>
int begin_track(SceneLoad& load, const Chunk& chunk, Track* track, long long value_size)
{
    need(load.in, chunk, 14, "the track header");
    track->flags = read_u16(load.in.f);
    for (int i = 0; i < 8; ++i)
        read_u8(load.in.f);
    const long at = position(load.in);
    const int n = static_cast<int16_t>(read_u32(load.in.f) & 0xFFFF);
    if (n < 0)
        damaged(load.in, "the key count at offset %ld is negative (%d)", at, n);
    need(load.in, chunk, n * (KEY_HEAD_SIZE + value_size), "the keys");
    std::free(track->keys);
    track->keys = nullptr;
    track->num_keys = 0;
    if (!track_alloc_keys(track, n))
        return -1;
    return n;
}

int read_vector_track(SceneLoad& load, const Chunk& chunk, VectorTrack* track, bool scaled)
{
    const int n = begin_track(load, chunk, track, 12);
    if (n < 0)
        return 0;
    for (int i = 1; i <= n; ++i) {
        VectorKey& key = track->keys[i];
        store_head(key, read_key_head(load, chunk));
        need(load.in, chunk, 12, "a key's value");
        key.value = read_vec3(load.in.f);
        if (scaled) {
            vec3_scale(&key.value, load.scale, &key.value);
            vec3_swap_yz(&key.value);
        }
    }
    track_finish_keys(track);
    return 1;
}

int read_scalar_track(SceneLoad& load, const Chunk& chunk, ScalarTrack* track)
{
    const int n = begin_track(load, chunk, track, 4);
    if (n < 0)
        return 0;
    for (int i = 1; i <= n; ++i) {
        ScalarKey& key = track->keys[i];
        store_head(key, read_key_head(load, chunk));
        need(load.in, chunk, 4, "a key's value");
        key.value = read_f32(load.in.f);
    }
    track_finish_keys(track);
    return 1;
}

int read_rotation_track(SceneLoad& load, const Chunk& chunk, RotationTrack* track)
{
    const int n = begin_track(load, chunk, track, 16);
    if (n < 0)
        return 0;
    for (int i = 1; i <= n; ++i) {
        RotationKey& key = track->keys[i];
        store_head(key, read_key_head(load, chunk));
        need(load.in, chunk, 16, "a key's value");
        key.angle = read_f32(load.in.f);
        key.axis = read_vec3(load.in.f);
        vec3_swap_yz(&key.axis);
    }
    track_build_orientations(track);
    track_finish_keys(track);
    return 1;
}
} // namespace

void fill_segment(SceneLoad& load, const Chunk& chunk)
{
    need(load.in, chunk, 8, "the keyframer segment");
    load.scene->kf_start = static_cast<int32_t>(read_u32(load.in.f));
    load.scene->kf_end = static_cast<int32_t>(read_u32(load.in.f));
}

void fill_node_header(SceneLoad& load, const Chunk& chunk)
{
    Scene* scene = load.scene;
    char name[32];
    read_name(load.in, chunk, name);
    need(load.in, chunk, 6, "the node header");

    MeshObject* object = nullptr;
    Node* node = nullptr;
    if (same_name(name, DUMMY_NODE_NAME)) {
        // Room for dummies comes from their instance names; a dummy without
        // one has none and is dropped with its header and tracks.
        if (scene->dummy_count < scene->dummy_capacity) {
            load.dummy = &scene->dummies[scene->dummy_count++];
            node = &load.dummy->node;
            node->owner = nullptr;
        } else {
            load.dummy = nullptr;
            diag_print("FLDS: %s: a dummy node without an instance name is dropped\n", load.in.path);
        }
    } else if (same_name(name, AMBIENT_NODE_NAME)) {
        node = &scene->root;
    } else {
        node = find_node(load, name, &object);
        if (!node) {
            diag_print("%s\n", name);
            diag_print("noe bugga\n");
            // The two lines above do not say which file holds the node.
            diag_print("FLDS: %s: keyframer node \"%s\" matches nothing in the scene\n",
                       load.in.path, name);
            console_wait_key();
        }
    }
    load.node = node;
    load.node_object = object;

    const uint32_t flags = read_u32(load.in.f);
    const int parent = static_cast<int16_t>(read_u16(load.in.f));
    if (!node)
        return;  // nothing to hold the header or the tracks that follow
    node->has_rotation = node->has_position = node->has_scale = node->has_colour = 0;
    node->has_fov = node->has_roll = node->has_extra = 0;
    node->flags = flags;
    node->parent_key = parent + 1;
    node->id_key = load.node_id == -1 ? -1 : load.node_id + 1;
    if (node->parent_key == 0)
        node->parent_key = -1;
}

void fill_instance_name(SceneLoad& load, const Chunk& chunk)
{
    char name[32];
    read_name(load.in, chunk, name);
    if (load.dummy)
        std::memcpy(load.dummy->instance_name, name, sizeof name);
}

void fill_prescale(SceneLoad& load, const Chunk& chunk)
{
    need(load.in, chunk, 12, "the prescale");
    const Vec3 prescale = read_vec3(load.in.f);
    print_vec3(&prescale);
}

void fill_pivot(SceneLoad& load, const Chunk& chunk)
{
    need(load.in, chunk, 12, "the pivot");
    Vec3 pivot = read_vec3(load.in.f);
    if (load.node && load.node_object) {
        vec3_scale(&pivot, load.scale, &pivot);
        load.node_object->pivot = pivot;
    }
}

void fill_node_id(SceneLoad& load, const Chunk& chunk)
{
    need(load.in, chunk, 2, "the node id");
    load.node_id = static_cast<int16_t>(read_u16(load.in.f));
}

int fill_track(SceneLoad& load, const Chunk& chunk)
{
    Node* node = load.node;
    if (!node) {
        seek(load.in, chunk.end);
        return 1;
    }
    switch (chunk.id) {
    case POSITION_TRACK:
        node->has_position = 1;
        return read_vector_track(load, chunk, &node->position, true);
    case ROTATION_TRACK:
        node->has_rotation = 1;
        return read_rotation_track(load, chunk, &node->rotation);
    case SCALE_TRACK:
        node->has_scale = 1;
        return read_vector_track(load, chunk, &node->scale, true);
    case FOV_TRACK:
        node->has_fov = 1;
        return read_scalar_track(load, chunk, &node->fov);
    case ROLL_TRACK:
        node->has_roll = 1;
        return read_scalar_track(load, chunk, &node->roll);
    case COLOUR_TRACK:
        node->has_colour = 1;
        return read_vector_track(load, chunk, &node->colour, false);
    default:
        break;
    }
    seek(load.in, chunk.end);
    return 1;
}

} // namespace chunks_3ds
