// The scene model: flat arrays of vertices, triangles, mesh objects, lights,
// cameras and dummies, the keyframer hierarchy that animates them, and the
// scene's material table. Everything is allocated once at creation.
#pragma once
#include <cstdint>

#include "engine/materials.h"
#include "engine/matrix.h"
#include "engine/tracks.h"
#include "engine/vec_math.h"

struct Scene;
struct MeshObject;

struct Vertex {
    Vec3 position;       // object space, engine axes
    Vec3 view_position;  // camera space, written each frame
    float screen_x, screen_y;
    float depth;         // camera-space z
    Vec3 normal;         // object-space unit normal
    Vec3 view_normal;
    float shade;         // intensity handed to the fillers
    float r, g, b;       // lit colour, 0 to 255
    float u, v;          // texels on the 256-texel scale
    uint32_t outcode;    // bit i: outside clip plane i
    // Main-camera position while the projected light clips the vertex in the
    // light's space; carried by the clipper like view_position.
    Vec3 camera_position;
};

// Face flags: the texture wraps across the face in u / in v.
constexpr uint32_t FACE_WRAP_U = 0x08;
constexpr uint32_t FACE_WRAP_V = 0x10;

struct Face {
    int index[3];            // absolute indices into Scene.vertices
    Vertex* vertex[3];
    float corner_uv[3][2];
    float corner_shade[3];
    Vec3 normal;             // object-space unit face normal
    uint32_t flags;
    uint32_t clip_mask;
    int depth_key;
    Material* material;
    Material* alt_material;  // drawn with when material is not primary
    Face* next;              // next face of the chained drawing path
};

struct Node {
    int id_key;      // file node id + 1; -1 for the root and for file id -1
    int parent_key;  // file parent id + 1; -1 for a child of the root
    uint32_t flags;
    void* owner;     // MeshObject, Camera, Light or Dummy; null for the root and "$$$DUMMY"
    Matrix4 matrix;  // node-to-world, from animation
    int has_rotation;
    RotationTrack rotation;
    int has_position;
    VectorTrack position;
    int has_scale;
    VectorTrack scale;
    int has_colour;
    VectorTrack colour;
    int has_fov;
    ScalarTrack fov;
    int has_roll;
    ScalarTrack roll;
    int has_extra;
    ScalarTrack extra;
    int child_count;
    Node** children;  // child_count pointers followed by a null
    Node* parent;
};

struct MeshObject {
    Scene* scene;
    int first_vertex, vertex_count;
    int first_face, face_count;
    Vec3 bounds[8];
    int has_uv;
    Matrix4 view_matrix;   // object to camera, this frame
    Matrix4 world_matrix;  // object to world
    Matrix4 mesh_matrix;   // local axes and origin from the file
    Vec3 pivot;
    Node node;
    char name[32];
};

struct Light {
    Vec3 position;
    Vec3 target;
    Vec3 colour;
    Node node;
    Node target_node;
    char name[32];
    float projector_fov, projector_roll;  // degrees
};

struct Camera {
    Vec3 position;
    Vec3 target;
    float roll;  // degrees
    float lens;  // focal length, mm
    Node node;
    Node target_node;
    char name[32];
};

struct Dummy {
    Node node;
    char instance_name[32];
};

struct Scene {
    Vertex* vertices;
    int vertex_count;
    Face* faces;
    int face_count;
    MeshObject* objects;
    int object_count;
    Light* lights;
    int light_count;
    Camera* cameras;
    int camera_count;
    Dummy* dummies;
    int dummy_count;
    Node root;
    int node_count;
    Node** nodes;
    int kf_start;
    int kf_end;
    int material_count;
    Material materials[MAX_MATERIALS];
    // The sizes the arrays were created with; fill counters never pass them.
    int vertex_capacity;
    int face_capacity;
    int object_capacity;
    int light_capacity;
    int camera_capacity;
    int dummy_capacity;
    int node_capacity;
};

// How many records of an array are in use: the count held to 0..capacity,
// so that a loop over them never leaves the array.
inline int records_in_use(int count, int capacity)
{
    return count < capacity ? (count < 0 ? 0 : count) : (capacity < 0 ? 0 : capacity);
}

// Clears the scene, allocates each array zero-filled with exactly the given
// capacity (none for a count of 0) and the node pointer array, points every
// node at its owner and adds the default material. Returns 1, or 0 at the
// first failed allocation or a negative count.
int scene_create(Scene* scene, int vertices, int faces, int objects, int lights, int cameras,
                 int dummies);

// Releases everything scene_create, the loader and the hierarchy allocated
// for the scene (its arrays, child lists and key arrays) and clears it. The
// show keeps its scenes to the end; tools and tests that make many use this.
void scene_free(Scene* scene);

// Lists every node (objects, dummies, cameras, camera targets, lights, light
// targets), resets the root and links children to parents by key, in list
// order. Returns 1, or 0 on allocation failure or a reachable node of key 0.
int scene_link_hierarchy(Scene* scene);

// First mesh object whose name equals `name` ignoring ASCII case, or null.
MeshObject* scene_find_object(Scene* scene, const char* name);

// world_matrix = node matrix, for every mesh object.
void scene_copy_node_matrices(Scene* scene);

// world_matrix = world_matrix * m, for every mesh object.
void scene_premultiply(Scene* scene, const Matrix4* m);
