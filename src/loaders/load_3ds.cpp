// The scene reader's two passes over a 3D Studio file: counting what it
// holds, then filling a scene created with exactly that room, and the
// preparation of every mesh object afterwards.
#include "loaders/load_3ds.h"

#include <climits>
#include <cstdio>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/file_io.h"
#include "engine/mesh_object.h"
#include "loaders/chunks_3ds.h"
#include "loaders/fill_3ds.h"

namespace chunks_3ds {

namespace {

// The totals of the counting pass. Vertices and faces are 64-bit so that a sum can pass the int
// limit and still be compared with it, where an int would overflow first.
struct Counts {
    long long vertices = 0, faces = 0;
    int objects = 0, lights = 0, cameras = 0, instance_names = 0;
};

// A count of the counting pass must leave room for the counts after it: the
// scene's arrays are indexed by int.
void add_count(const ChunkFile& in, long long& total, long long n, const char* what)
{
    // Adding before comparing is sound because the total is 64-bit: 2147483000 and 1000 more give
    // 2147484000, which is above 2147483647 and ends the load.
    total += n;
    if (total > INT_MAX)
        damaged(in, "more than %d %s", INT_MAX, what);
}

// Walks the chunks from the current position up to `end`, calling itself for containers, and
// leaves the position at `end`. A record that fill_walk meets but this walk did not count is
// refused by the room checks of the fill functions, so a container added there must be added here
// too.
void count_walk(ChunkFile& in, Counts& counts, long end)
{
    char name[32];
    while (position(in) < end) {
        const Chunk chunk = read_chunk(in, end);
        switch (chunk.id) {
        case TRIANGLE_MESH:
            if (counts.objects == INT_MAX)
                damaged(in, "too many mesh objects");
            // A mesh object is counted and then walked like the plain containers below, since its
            // vertex and face lists are chunks inside it.
            ++counts.objects;
            [[fallthrough]];
        case MAIN:
        case MESH_DATA:
        case KEYFRAMER:
        case OBJECT_TAG:
            enter(in, chunk);
            count_walk(in, counts, chunk.end);
            leave(in);
            break;
        case NAMED_OBJECT:
            // The name stands before the sub-chunks, so it has to be read to reach the first of
            // them; the counting makes no other use of it.
            read_name(in, chunk, name);
            enter(in, chunk);
            count_walk(in, counts, chunk.end);
            leave(in);
            break;
        case VERTEX_LIST: {
            const int n = read_count(in, chunk, "the vertex count");
            // A vertex is three 4-byte floats, so 1000 vertices need 12000 bytes. The 64-bit
            // factor keeps the product from overflowing.
            need(in, chunk, 12LL * n, "the vertex list");
            add_count(in, counts.vertices, n, "vertices");
            break;
        }
        case FACE_LIST: {
            const int n = read_count(in, chunk, "the face count");
            // A face is three vertex indices and a flags word, two bytes each.
            need(in, chunk, 8LL * n, "the face list");
            add_count(in, counts.faces, n, "faces");
            break;
        }
        case LIGHT:
            ++counts.lights;
            break;
        case CAMERA:
            ++counts.cameras;
            break;
        case INSTANCE_NAME:
            ++counts.instance_names;
            break;
        default:
            break;
        }
        // Only the count of a list has been read by now, so this jump passes over its data, and
        // over chunks that were not entered at all.
        seek(in, chunk.end);
    }
    seek(in, end);
}

} // namespace

// Fills the scene from the chunks up to `end`, returning 0 as soon as an inner step does. It
// recurses directly, and also through the fill functions for mesh objects, face lists and lights,
// which walk their own sub-chunks. What an outer chunk sets in `load` (name, node kind, object) is
// there for the chunks inside it.
int fill_walk(SceneLoad& load, long end)
{
    ChunkFile& in = load.in;
    while (position(in) < end) {
        const Chunk chunk = read_chunk(in, end);
        int ok = 1;
        switch (chunk.id) {
        case MAIN:
        case MESH_DATA:
        case MATERIAL_ENTRY:
        case KEYFRAMER:
            enter(in, chunk);
            ok = fill_walk(load, chunk.end);
            leave(in);
            break;
        case AMBIENT_TAG:
        case OBJECT_TAG:
        case CAMERA_TAG:
        case TARGET_TAG:
        case LIGHT_TAG:
            // Set before the sub-chunks are walked, so that they are filled with the kind of their
            // own node. The last branch can only be the light tag, the one label left.
            load.node_kind = chunk.id == AMBIENT_TAG  ? NodeKind::ambient
                             : chunk.id == OBJECT_TAG ? NodeKind::object
                             : chunk.id == CAMERA_TAG ? NodeKind::camera
                             : chunk.id == TARGET_TAG ? NodeKind::target
                                                      : NodeKind::light;
            enter(in, chunk);
            ok = fill_walk(load, chunk.end);
            leave(in);
            break;
        case NAMED_OBJECT:
            // Kept in `load` because the mesh object, light or camera inside copies its name from
            // there.
            read_name(in, chunk, load.object_name);
            enter(in, chunk);
            ok = fill_walk(load, chunk.end);
            leave(in);
            break;
        case TRIANGLE_MESH:
            ok = fill_triangle_mesh(load, chunk);
            break;
        case FACE_LIST:
            ok = fill_face_list(load, chunk);
            break;
        case LIGHT:
            ok = fill_light(load, chunk);
            break;
        // Read, then left at their end like the skipped chunks.
        case PRESCALE:
            fill_prescale(load, chunk);
            break;
        case PIVOT:
            fill_pivot(load, chunk);
            break;
        // The chunks below are read up to their data's end and the walk goes
        // on from there.
        case VERTEX_LIST:
            fill_vertex_list(load, chunk);
            continue;
        case FACE_MATERIAL:
            fill_face_material(load, chunk);
            continue;
        case TEXTURE_COORDS:
            fill_texture_coords(load, chunk);
            continue;
        case LOCAL_AXES:
            fill_local_axes(load, chunk);
            continue;
        case FLOAT_COLOUR:
            fill_float_colour(load, chunk);
            continue;
        case CAMERA:
            // Its sub-chunks follow at this level and are skipped there.
            fill_camera(load, chunk);
            continue;
        case MATERIAL_NAME:
            fill_material_name(load, chunk);
            continue;
        case SEGMENT:
            fill_segment(load, chunk);
            continue;
        case NODE_HEADER:
            fill_node_header(load, chunk);
            continue;
        case INSTANCE_NAME:
            fill_instance_name(load, chunk);
            continue;
        case NODE_ID:
            fill_node_id(load, chunk);
            continue;
        case POSITION_TRACK:
        case ROTATION_TRACK:
        case SCALE_TRACK:
        case FOV_TRACK:
        case ROLL_TRACK:
        case COLOUR_TRACK:
            if (!fill_track(load, chunk))
                return 0;
            continue;
        default:
            break;
        }
        if (!ok)
            return 0;
        // Chunks that leave the switch by `break` may stop anywhere in their data, for instance a
        // face list without an object, which is not read at all. Those that `continue` must
        // position the file themselves.
        seek(in, chunk.end);
    }
    seek(in, end);
    return 1;
}

} // namespace chunks_3ds

int load_3ds(Scene* scene, const char* path, float scale)
{
    using namespace chunks_3ds;
    FileHandle file(open_data_file(path, "rb"));
    if (!file)
        fatal_error("FLDS: %s not found!\n", path);
    FILE* f = file.get();
    const long size = file_size(f);
    // This takes two bytes of the first chunk's header, so the file is rewound before the walk
    // reads that chunk whole.
    if (read_u16(f) != MAIN)
        fatal_error("FLDS: %s is not a .3ds file!\n", path);

    ChunkFile in = {f, path, size, 0};
    seek(in, 0);
    Counts counts;
    count_walk(in, counts, size);
    // The casts lose nothing, as add_count has kept both totals within int.
    if (!scene_create(scene, static_cast<int>(counts.vertices), static_cast<int>(counts.faces),
                      counts.objects, counts.lights, counts.cameras, counts.instance_names))
        return 0;

    // Zeroing leaves the current object null, which is how geometry chunks ahead of the first mesh
    // object are recognised and skipped.
    SceneLoad load = {};
    load.in = in;
    load.scene = scene;
    load.scale = scale;
    load.node_kind = NodeKind::none;
    // `load.in` is a copy of `in`, but both hold the same FILE, so this rewinds it for the filling
    // pass as well.
    seek(in, 0);
    if (!fill_walk(load, size))
        return 0;

    // Mesh vertices stay in the file's axes during the whole fill, because the local axes are
    // applied to them in those axes. They are turned first here, so that normals and bounds come
    // from the final positions.
    for (int i = 0; i < scene->object_count; ++i) {
        MeshObject* object = &scene->objects[i];
        object_swap_yz(object);
        object_prepare(object);
        object_copy_face_uvs(object);
        object_compute_bounds(object);
    }
    return 1;
}
