// Small helpers of the scene description: material lookup, node numbering,
// the static node of an object whose frame does not move.
#include "datagen/scenes/scene_model.h"

#include <cmath>

#include "datagen/scenes/rotation.h"

// Fills in and queries a scene model through indices, names and node ids. Faces refer to materials
// by the index returned here, so the material list may only grow at its end. Node numbering should
// follow once the scene's nodes have been added.
int SceneModel::material(const std::string& name, const std::string& map)
{
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == name)
            return static_cast<int>(i);
    // Only a new name stores its map; for a known name the map passed in is ignored.
    materials.push_back({name, map});
    return static_cast<int>(materials.size() - 1);
}

// The first match wins. The pointer becomes invalid when the mesh list grows.
MeshSpec* SceneModel::find_mesh(const std::string& name)
{
    for (MeshSpec& mesh : meshes)
        if (mesh.name == name)
            return &mesh;
    return nullptr;
}

int SceneModel::triangle_count() const
{
    int n = 0;
    for (const MeshSpec& mesh : meshes)
        n += static_cast<int>(mesh.faces.size());
    return n;
}

void SceneModel::number_nodes()
{
    // Ids follow the order the writer emits the nodes in: dummies, objects,
    // cameras (node, then target), lights.
    int next = 0;
    // Numbering starts above the highest id already set on a dummy or mesh: a preset 5 makes the
    // next id 6.
    for (DummySpec& dummy : dummies)
        if (dummy.node.id >= next)
            next = dummy.node.id + 1;
    for (MeshSpec& mesh : meshes)
        if (mesh.node.id >= next)
            next = mesh.node.id + 1;
    for (DummySpec& dummy : dummies)
        if (dummy.node.id < 0)
            dummy.node.id = next++;
    for (MeshSpec& mesh : meshes)
        if (mesh.node.id < 0)
            mesh.node.id = next++;
    for (CameraSpec& camera : cameras) {
        // Unlike dummies and meshes, cameras and lights with nodes get fresh ids on every call.
        camera.node_id = next++;
        camera.target_node_id = next++;
    }
    for (LightSpec& light : lights)
        if (light.has_node)
            light.node_id = next++;
}

Matrix4 axes_at(Vec3 origin)
{
    Matrix4 m;
    mat_identity(&m);
    m[12] = origin.x;
    m[13] = origin.y;
    m[14] = origin.z;
    return m;
}

Vec3 outward_normal(Vec3 a, Vec3 b, Vec3 c)
{
    Vec3 ca{c.x - a.x, c.y - a.y, c.z - a.z};
    Vec3 ba{b.x - a.x, b.y - a.y, b.z - a.z};
    Vec3 n;
    vec3_cross(&ca, &ba, &n);
    return n;
}

void set_static_node(MeshSpec* mesh)
{
    const Matrix4& a = mesh->axes;
    mesh->node.position = {{0, {a[12], a[13], a[14]}}};
    Vec3 axis;
    float angle;
    // The single rotation key at frame 0 has no earlier key, so it holds the full orientation.
    rotation_to_axis_angle(a, &axis, &angle);
    mesh->node.rotation = {{0, axis, angle}};
    mesh->node.scale = {{0, {1, 1, 1}}};
}
