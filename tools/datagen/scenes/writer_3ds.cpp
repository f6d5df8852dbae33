// The 3D Studio writer. Every chunk is written with its length patched in
// once its content is known; positions leave engine axes for the file's
// Z-up axes by exchanging y and z.
#include "datagen/scenes/writer_3ds.h"

#include <map>

#include "datagen/output.h"

namespace {
// Turns a scene model into a tree of chunks in one growing byte buffer. ChunkWriter opens a chunk
// with a placeholder length and fills it in on closing, so chunks must be closed innermost first
// for each parent's length to cover its children. write_3ds walks the model twice: once for
// materials, meshes, lights and cameras, then for the keyframer nodes that animate them. Points
// and axes go through vec() to change axes, while colours, scales and angles are written as given.
class ChunkWriter {
public:
    size_t begin(uint16_t id)
    {
        out.u16(id);
        size_t at = out.size();
        out.u32(0);
        // The result is the offset of the id itself, two bytes before the length field, and is
        // what end() expects back.
        return at - 2;
    }
    // The length counts the six header bytes as well: a chunk holding one u32 gets 2 + 4 + 4 = 10.
    void end(size_t start) { out.patch_u32(start + 2, static_cast<uint32_t>(out.size() - start)); }
    void vec(Vec3 engine)
    {
        Vec3 f = swap_yz(engine);
        out.f32(f.x);
        out.f32(f.y);
        out.f32(f.z);
    }
    // Names are cut to 31 characters, so two that differ only after that become the same name.
    // Objects and their nodes both pass through here and so stay equal.
    void name(const std::string& s) { out.text(s.substr(0, 31)); }

    ByteWriter out;
};

// Spline flags and the values of the set bits (tension, continuity, bias,
// ease to, ease from).
template <typename Key>
void write_key_head(ChunkWriter& w, const Key& key)
{
    const float values[5] = {key.tension, key.continuity, key.bias, key.ease_to, key.ease_from};
    uint16_t flags = 0;
    // A value of exactly zero is left out and its bit stays clear. With bias 0.5 and ease to 1
    // alone, bits 2 and 3 give flags 12 and two floats follow. The second loop must use the same
    // test and order, or the floats no longer match the flags.
    for (int i = 0; i < 5; ++i)
        if (values[i] != 0.0f)
            flags = static_cast<uint16_t>(flags | (1u << i));
    w.out.u32(static_cast<uint32_t>(key.frame));
    w.out.u16(flags);
    for (int i = 0; i < 5; ++i)
        if (values[i] != 0.0f)
            w.out.f32(values[i]);
}

void write_track_head(ChunkWriter& w, size_t count, uint16_t flags)
{
    w.out.u16(flags);
    // Eight zero bytes stand between the flags and the key count, which makes the track head 14
    // bytes long.
    for (int i = 0; i < 8; ++i)
        w.out.u8(0);
    w.out.u32(static_cast<uint32_t>(count));
}

// With `axes` set the values are points and have y and z exchanged; scale and colour tracks pass
// false and keep their component order.
void write_vector_track(ChunkWriter& w, uint16_t id, const std::vector<VecKeySpec>& keys, bool axes)
{
    size_t at = w.begin(id);
    write_track_head(w, keys.size(), 0);
    for (const VecKeySpec& key : keys) {
        write_key_head(w, key);
        if (axes) {
            w.vec(key.value);
        } else {
            w.out.f32(key.value.x);
            w.out.f32(key.value.y);
            w.out.f32(key.value.z);
        }
    }
    w.end(at);
}

void write_scalar_track(ChunkWriter& w, uint16_t id, const std::vector<ScalarKeySpec>& keys)
{
    size_t at = w.begin(id);
    write_track_head(w, keys.size(), 0);
    for (const ScalarKeySpec& key : keys) {
        write_key_head(w, key);
        w.out.f32(key.value);
    }
    w.end(at);
}

void write_rotation_track(ChunkWriter& w, const std::vector<RotKeySpec>& keys)
{
    size_t at = w.begin(CHUNK_ROTATION_TRACK);
    write_track_head(w, keys.size(), 0);
    for (const RotKeySpec& key : keys) {
        // Rotation keys carry no spline values, so their flags are a constant 0 and the angle
        // follows at once. Only the axis is converted; the angle is written unchanged.
        w.out.u32(static_cast<uint32_t>(key.frame));
        w.out.u16(0);
        w.out.f32(key.angle);
        w.vec(key.axis);
    }
    w.end(at);
}

// The id has a chunk of its own ahead of the header. `parent` is the id of another node, or -1 for
// none, and both are stored in 16 bits.
void write_node_header(ChunkWriter& w, int id, const std::string& name, uint32_t flags, int parent)
{
    size_t at = w.begin(CHUNK_NODE_ID);
    w.out.i16(static_cast<int16_t>(id));
    w.end(at);
    at = w.begin(CHUNK_NODE_HEADER);
    w.name(name);
    w.out.u32(flags);
    w.out.i16(static_cast<int16_t>(parent));
    w.end(at);
}

void write_object_node(ChunkWriter& w, const std::string& name, const std::string& instance,
                       const NodeSpec& node)
{
    size_t at = w.begin(CHUNK_OBJECT_NODE);
    write_node_header(w, node.id, name, node.flags, node.parent);
    // Dummies all share one node name, so the instance name is what tells them apart; meshes pass
    // an empty string and get no such chunk.
    if (!instance.empty()) {
        size_t i = w.begin(CHUNK_INSTANCE_NAME);
        w.name(instance);
        w.end(i);
    }
    size_t p = w.begin(CHUNK_PIVOT);
    w.vec(node.pivot);
    w.end(p);
    write_vector_track(w, CHUNK_POSITION_TRACK, node.position, true);
    write_rotation_track(w, node.rotation);
    write_vector_track(w, CHUNK_SCALE_TRACK, node.scale, false);
    w.end(at);
}

void write_mesh(ChunkWriter& w, const MeshSpec& mesh, const SceneModel& model)
{
    size_t obj = w.begin(CHUNK_NAMED_OBJECT);
    w.name(mesh.name);
    size_t tri = w.begin(CHUNK_TRIANGLES);

    size_t at = w.begin(CHUNK_VERTICES);
    // Counts and face corners are 16-bit, so a mesh must stay within 65535 vertices and as many
    // faces; larger numbers would be cut off by the casts.
    w.out.u16(static_cast<uint16_t>(mesh.vertices.size()));
    for (const Vec3& v : mesh.vertices)
        w.vec(v);
    w.end(at);

    // Only `u` is tested, yet the loop runs over the vertices: when present, both `u` and `v` need
    // an entry for each vertex.
    if (!mesh.u.empty()) {
        at = w.begin(CHUNK_TEXCOORDS);
        w.out.u16(static_cast<uint16_t>(mesh.vertices.size()));
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            w.out.f32(mesh.u[i]);
            w.out.f32(mesh.v[i]);
        }
        w.end(at);
    }

    // Local axes in file axes: the rotation conjugated by the y/z exchange.
    at = w.begin(CHUNK_LOCAL_AXES);
    // Rows are taken in the order 0, 2, 1 and vec() exchanges the components within each. An
    // identity stays an identity: row 1 reads (0, 0, 1) and writes (0, 1, 0).
    for (int row = 0; row < 3; ++row) {
        const int r = (row == 0) ? 0 : (row == 1 ? 2 : 1);
        w.vec({mesh.axes[r * 4 + 0], mesh.axes[r * 4 + 1], mesh.axes[r * 4 + 2]});
    }
    // The origin is a point, not a row of the rotation, so it needs only the component exchange.
    w.vec({mesh.axes[12], mesh.axes[13], mesh.axes[14]});
    w.end(at);

    at = w.begin(CHUNK_FACES);
    w.out.u16(static_cast<uint16_t>(mesh.faces.size()));
    for (const TriSpec& f : mesh.faces) {
        // Corners keep their engine order although exchanging two axes mirrors the mesh;
        // exchanging them back on reading restores the same winding.
        w.out.u16(static_cast<uint16_t>(f.a));
        w.out.u16(static_cast<uint16_t>(f.b));
        w.out.u16(static_cast<uint16_t>(f.c));
        // Edge visibility bits of a modelling package, plus the wrap flags.
        w.out.u16(static_cast<uint16_t>(0x0007 | f.flags));
    }
    // Face indices are collected by material, in ascending material order. Materials 2, 0, 2, -1
    // give group 0 with face 1 and group 2 with faces 0 and 2; the face with -1 joins no group.
    std::map<int, std::vector<uint16_t>> groups;
    for (size_t i = 0; i < mesh.faces.size(); ++i)
        if (mesh.faces[i].material >= 0)
            groups[mesh.faces[i].material].push_back(static_cast<uint16_t>(i));
    // The groups are children of the face chunk, which is why `at` is closed only after this loop.
    // Each material index must exist in model.materials, since groups refer to materials by name.
    for (const auto& [material, faces] : groups) {
        size_t g = w.begin(CHUNK_FACE_MATERIAL);
        w.name(model.materials[material].name);
        w.out.u16(static_cast<uint16_t>(faces.size()));
        for (uint16_t f : faces)
            w.out.u16(f);
        w.end(g);
    }
    w.end(at);

    w.end(tri);
    w.end(obj);
}
} // namespace

std::vector<uint8_t> write_3ds(const SceneModel& model)
{
    ChunkWriter w;
    // Chunks that contain others keep their offset in a variable of their own; `at` is reused for
    // chunks closed before the next one opens.
    size_t main = w.begin(CHUNK_MAIN);
    size_t at = w.begin(CHUNK_VERSION);
    w.out.u32(3);
    w.end(at);

    size_t mesh_data = w.begin(CHUNK_MESH_DATA);
    at = w.begin(CHUNK_MESH_VERSION);
    w.out.u32(3);
    w.end(at);
    for (const MaterialSpec& material : model.materials) {
        size_t m = w.begin(CHUNK_MATERIAL);
        size_t n = w.begin(CHUNK_MATERIAL_NAME);
        w.name(material.name);
        w.end(n);
        if (!material.map.empty()) {
            size_t map = w.begin(CHUNK_TEXTURE_MAP);
            size_t file = w.begin(CHUNK_MAP_FILE);
            w.name(material.map);
            w.end(file);
            w.end(map);
        }
        w.end(m);
    }
    at = w.begin(CHUNK_MASTER_SCALE);
    w.out.f32(1.0f);
    w.end(at);
    for (const MeshSpec& mesh : model.meshes)
        write_mesh(w, mesh, model);
    // Each light is written here with its resting position and colour, including those without a
    // node, which the keyframer loop skips.
    for (const LightSpec& light : model.lights) {
        size_t obj = w.begin(CHUNK_NAMED_OBJECT);
        w.name(light.name);
        size_t l = w.begin(CHUNK_LIGHT);
        w.vec(light.position);
        size_t c = w.begin(CHUNK_COLOUR_F);
        w.out.f32(light.colour.x);
        w.out.f32(light.colour.y);
        w.out.f32(light.colour.z);
        w.end(c);
        w.end(l);
        w.end(obj);
    }
    for (const CameraSpec& camera : model.cameras) {
        size_t obj = w.begin(CHUNK_NAMED_OBJECT);
        w.name(camera.name);
        size_t c = w.begin(CHUNK_CAMERA);
        w.vec(camera.position);
        w.vec(camera.target);
        w.out.f32(camera.roll);
        w.out.f32(camera.lens);
        w.end(c);
        w.end(obj);
    }
    w.end(mesh_data);

    size_t kf = w.begin(CHUNK_KEYFRAMER);
    at = w.begin(CHUNK_KF_HEADER);
    w.out.u16(5);
    w.name("corvane");
    w.out.u32(static_cast<uint32_t>(model.kf_end));
    w.end(at);
    at = w.begin(CHUNK_KF_SEGMENT);
    w.out.u32(static_cast<uint32_t>(model.kf_start));
    w.out.u32(static_cast<uint32_t>(model.kf_end));
    w.end(at);
    // Dummies have no geometry and appear only in the keyframer section, unlike meshes, which have
    // an object above and a node here.
    for (const DummySpec& dummy : model.dummies)
        write_object_node(w, "$$$DUMMY", dummy.instance_name, dummy.node);
    for (const MeshSpec& mesh : model.meshes)
        write_object_node(w, mesh.name, std::string(), mesh.node);
    // One camera becomes two nodes of the same name, one for the eye and one for the target. They
    // move independently, so each has its own id and position track.
    for (const CameraSpec& camera : model.cameras) {
        size_t n = w.begin(CHUNK_CAMERA_NODE);
        write_node_header(w, camera.node_id, camera.name, 0, -1);
        write_vector_track(w, CHUNK_POSITION_TRACK, camera.position_keys, true);
        write_scalar_track(w, CHUNK_FOV_TRACK, camera.fov_keys);
        write_scalar_track(w, CHUNK_ROLL_TRACK, camera.roll_keys);
        w.end(n);
        n = w.begin(CHUNK_TARGET_NODE);
        write_node_header(w, camera.target_node_id, camera.name, 0, -1);
        write_vector_track(w, CHUNK_POSITION_TRACK, camera.target_keys, true);
        w.end(n);
    }
    for (const LightSpec& light : model.lights) {
        if (!light.has_node)
            continue;
        size_t n = w.begin(CHUNK_LIGHT_NODE);
        write_node_header(w, light.node_id, light.name, 0, -1);
        write_vector_track(w, CHUNK_POSITION_TRACK, light.position_keys, true);
        write_vector_track(w, CHUNK_COLOUR_TRACK, light.colour_keys, false);
        w.end(n);
    }
    w.end(kf);
    w.end(main);
    return w.out.bytes();
}
