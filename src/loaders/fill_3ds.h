// The filling pass of the scene reader, shared by the walk (load_3ds.cpp),
// the geometry chunks (mesh_3ds.cpp) and the keyframer chunks
// (keyframer_3ds.cpp).
#pragma once
#include "engine/scene.h"
#include "loaders/chunks_3ds.h"

namespace chunks_3ds {

enum class NodeKind { none, ambient, object, camera, target, light };

// What one filling pass knows between chunks.
struct SceneLoad {
    ChunkFile in;
    Scene* scene;
    float scale;
    char object_name[32];   // the last named-object name
    MeshObject* object;     // the current mesh object
    NodeKind node_kind;     // set by the node tags
    int node_id;            // set by the node-id chunk
    Node* node;             // the current node; null when its header named nothing
    MeshObject* node_object;  // the mesh object owning the current node, if any
    Dummy* dummy;           // the most recently created dummy
};

// Walks the chunks from the current position up to `end`, then seeks to
// `end`. Returns 0 when a track's keys could not be allocated.
int fill_walk(SceneLoad& load, long end);

// Geometry, lights, cameras and materials (mesh_3ds.cpp). The handlers that
// descend return what the walk below them returned.
int fill_triangle_mesh(SceneLoad& load, const Chunk& chunk);
void fill_vertex_list(SceneLoad& load, const Chunk& chunk);
int fill_face_list(SceneLoad& load, const Chunk& chunk);
void fill_face_material(SceneLoad& load, const Chunk& chunk);
void fill_texture_coords(SceneLoad& load, const Chunk& chunk);
void fill_local_axes(SceneLoad& load, const Chunk& chunk);
int fill_light(SceneLoad& load, const Chunk& chunk);
void fill_float_colour(SceneLoad& load, const Chunk& chunk);
void fill_camera(SceneLoad& load, const Chunk& chunk);
void fill_material_name(SceneLoad& load, const Chunk& chunk);

// Keyframer (keyframer_3ds.cpp).
void fill_segment(SceneLoad& load, const Chunk& chunk);
void fill_node_header(SceneLoad& load, const Chunk& chunk);
void fill_instance_name(SceneLoad& load, const Chunk& chunk);
void fill_prescale(SceneLoad& load, const Chunk& chunk);
void fill_pivot(SceneLoad& load, const Chunk& chunk);
void fill_node_id(SceneLoad& load, const Chunk& chunk);
// Returns 0 when the keys could not be allocated.
int fill_track(SceneLoad& load, const Chunk& chunk);

} // namespace chunks_3ds
