// Small hand-built scenes and tracks for the engine tests, with a holder that
// releases what the engine allocated (the engine itself never frees).
#pragma once
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/names.h"
#include "engine/scene.h"
#include "engine/tracks.h"

struct VecKeyInit {
    int frame;
    Vec3 value;
    float tension = 0, continuity = 0, bias = 0, ease_to = 0, ease_from = 0;
};

struct ScalarKeyInit {
    int frame;
    float value;
    float tension = 0, continuity = 0, bias = 0, ease_to = 0, ease_from = 0;
};

struct RotKeyInit {
    int frame;
    Vec3 axis;
    float angle;
};

// Scalar and vector keys carry the same spline fields around their value.
template <typename Track, typename Init>
Track make_spline_track(std::initializer_list<Init> keys, int flags)
{
    Track track{};
    track.flags = flags;
    track_alloc_keys(&track, static_cast<int>(keys.size()));
    int i = 1;
    for (const Init& k : keys) {
        auto& key = track.keys[i++];
        key.frame = k.frame;
        key.value = k.value;
        key.tension = k.tension;
        key.continuity = k.continuity;
        key.bias = k.bias;
        key.ease_to = k.ease_to;
        key.ease_from = k.ease_from;
    }
    track_finish_keys(&track);
    return track;
}

inline VectorTrack make_vector_track(std::initializer_list<VecKeyInit> keys, int flags = 0)
{
    return make_spline_track<VectorTrack>(keys, flags);
}

inline ScalarTrack make_scalar_track(std::initializer_list<ScalarKeyInit> keys, int flags = 0)
{
    return make_spline_track<ScalarTrack>(keys, flags);
}

inline RotationTrack make_rotation_track(std::initializer_list<RotKeyInit> keys, int flags = 0)
{
    RotationTrack track{};
    track.flags = flags;
    track_alloc_keys(&track, static_cast<int>(keys.size()));
    int i = 1;
    for (const RotKeyInit& k : keys) {
        RotationKey& key = track.keys[i++];
        key.frame = k.frame;
        key.axis = k.axis;
        key.angle = k.angle;
    }
    track_build_orientations(&track);
    track_finish_keys(&track);
    return track;
}

// Owns a Scene (it is large: the material table is inline) and frees its
// arrays, node child lists and key arrays when the test ends.
struct SceneHolder {
    std::unique_ptr<Scene> owned{new Scene{}};
    Scene* scene = owned.get();

    Scene* operator->() { return scene; }

    ~SceneHolder() { scene_free(scene); }
};

// Gives a node its keys as the loader would from a node header.
inline void set_keys(Node* node, int id_key, int parent_key)
{
    node->id_key = id_key;
    node->parent_key = parent_key;
}

// Adds a mesh object with the given vertex positions and triangles (indices
// relative to the object) to a scene created with enough room.
inline MeshObject* add_mesh(Scene* scene, const char* name, std::initializer_list<Vec3> positions,
                            std::initializer_list<std::array<int, 3>> triangles)
{
    MeshObject* object = &scene->objects[scene->object_count++];
    name_copy(object->name, name);
    object->first_vertex = scene->vertex_count;
    object->vertex_count = static_cast<int>(positions.size());
    for (const Vec3& p : positions)
        scene->vertices[scene->vertex_count++].position = p;
    object->first_face = scene->face_count;
    object->face_count = static_cast<int>(triangles.size());
    for (const auto& t : triangles) {
        Face& face = scene->faces[scene->face_count++];
        for (int k = 0; k < 3; ++k) {
            face.index[k] = object->first_vertex + t[k];
            face.vertex[k] = &scene->vertices[face.index[k]];
        }
        face.material = face.alt_material = &scene->materials[0];
    }
    mat_identity(&object->world_matrix);
    return object;
}
