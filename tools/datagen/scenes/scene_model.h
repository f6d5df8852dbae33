// The scenes as the generator builds them before they are written: meshes,
// materials, lights, cameras and keyframer nodes, all in engine axes (x right,
// y up, z away from the viewer); the 3D Studio writer turns them into the
// file's Z-up axes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/matrix.h"
#include "engine/vec_math.h"

struct VecKeySpec {
    int frame;
    Vec3 value;
    float tension = 0, continuity = 0, bias = 0, ease_to = 0, ease_from = 0;
};

struct ScalarKeySpec {
    int frame;
    float value;
    float tension = 0, continuity = 0, bias = 0, ease_to = 0, ease_from = 0;
};

// A rotation key turns by `angle` radians about `axis` (engine axes) from the
// previous key's orientation, as the engine's axis-angle matrix reads it.
struct RotKeySpec {
    int frame;
    Vec3 axis;
    float angle;
};

struct TriSpec {
    int a, b, c;
    int material;     // index into SceneModel::materials, or -1 for the default
    uint16_t flags = 0;
};

struct NodeSpec {
    int id = -1;
    int parent = -1;
    uint32_t flags = 0;
    Vec3 pivot{0, 0, 0};
    std::vector<VecKeySpec> position;
    std::vector<RotKeySpec> rotation;
    std::vector<VecKeySpec> scale;
};

// Triangles are wound so that, in engine axes, (c - a) x (b - a) points out
// of the surface (counter-clockwise seen from outside once the writer has
// exchanged y and z).
struct MeshSpec {
    std::string name;
    std::vector<Vec3> vertices;   // where the vertex stands in the world (as the file stores it)
    std::vector<float> u, v;      // file texture coordinates (v up); empty: none written
    std::vector<TriSpec> faces;
    Matrix4 axes;                 // rows 0-2: local axes in the world; row 3: origin
    NodeSpec node;
};

struct LightSpec {
    std::string name;
    Vec3 position;
    Vec3 colour;
    bool has_node = false;
    int node_id = -1;
    std::vector<VecKeySpec> position_keys;
    std::vector<VecKeySpec> colour_keys;
};

struct CameraSpec {
    std::string name;
    Vec3 position, target;
    float roll = 0;
    float lens = 50;
    int node_id = -1, target_node_id = -1;
    std::vector<VecKeySpec> position_keys;
    std::vector<VecKeySpec> target_keys;
    std::vector<ScalarKeySpec> fov_keys;   // degrees, horizontal
    std::vector<ScalarKeySpec> roll_keys;  // degrees
};

// A dummy node of the hierarchy ("$$$DUMMY") with its instance name.
struct DummySpec {
    std::string instance_name;
    NodeSpec node;
};

struct MaterialSpec {
    std::string name;
    std::string map;  // texture file named in the material (informative)
};

struct SceneModel {
    std::vector<MaterialSpec> materials;
    std::vector<MeshSpec> meshes;
    std::vector<LightSpec> lights;
    std::vector<CameraSpec> cameras;
    std::vector<DummySpec> dummies;
    int kf_start = 0;
    int kf_end = 100;

    int material(const std::string& name, const std::string& map = std::string());
    MeshSpec* find_mesh(const std::string& name);
    int triangle_count() const;
    // Gives every node that has none an id, in writing order.
    void number_nodes();
};

// Local axes of an object whose frame is the world's, moved to `origin`.
Matrix4 axes_at(Vec3 origin);

// Converts between engine axes and the file's Z-up axes (its own inverse).
inline Vec3 swap_yz(Vec3 v) { return {v.x, v.z, v.y}; }

// The engine's normal convention for a wound triangle: (c - a) x (b - a),
// the outward direction of the surface.
Vec3 outward_normal(Vec3 a, Vec3 b, Vec3 c);

// Object nodes with one key each: the node matrix is the object's frame.
void set_static_node(MeshSpec* mesh);
