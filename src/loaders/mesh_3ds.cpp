// The geometry chunks of a scene file (mesh objects, vertices, faces, face
// materials, texture coordinates, local axes), lights, cameras and material
// names. Every count is checked against the bytes that hold it, every index
// against its object, and every new record against the room counted for it.
#include <cstring>

#include "engine/file_io.h"
#include "engine/materials.h"
#include "engine/matrix.h"
#include "engine/names.h"
#include "loaders/fill_3ds.h"

namespace chunks_3ds {

namespace {
// The colour of the last float-colour chunk; a light without one of its own
// takes it. It is kept from one load to the next.
Vec3 last_colour = {0.0f, 0.0f, 0.0f};

// Used for lights and cameras, which are turned as they are read. Mesh vertices are only scaled at
// reading and turned after the fill.
Vec3 read_scaled_swapped(FILE* f, float scale)
{
    Vec3 v = read_vec3(f);
    vec3_scale(&v, scale, &v);
    vec3_swap_yz(&v);
    return v;
}

// The last material of the scene whose name matches, ignoring case.
Material* find_last_material(Scene* scene, const char* name)
{
    // The loop runs on after a match, so of equal names at 2 and 5 the one at 5 wins. The result
    // is null when none matches.
    Material* found = nullptr;
    for (int i = 0; i < scene->material_count && i < MAX_MATERIALS; ++i)
        if (name_equal_nocase(scene->materials[i].name, name))
            found = &scene->materials[i];
    return found;
}
} // namespace

// Takes the next free object of the scene, makes it the current one and walks the sub-chunks that
// fill it. Returns 0 when that walk does.
int fill_triangle_mesh(SceneLoad& load, const Chunk& chunk)
{
    Scene* scene = load.scene;
    if (scene->object_count >= scene->object_capacity)
        damaged(load.in, "mesh object at offset %ld lies where the count found none", chunk.start);
    MeshObject* object = &scene->objects[scene->object_count++];
    std::memcpy(object->name, load.object_name, sizeof object->name);
    object->has_uv = 0;
    object->scene = scene;
    // The mesh matrix stays the identity for an object that has no local axes chunk.
    mat_identity(&object->view_matrix);
    mat_identity(&object->world_matrix);
    mat_identity(&object->mesh_matrix);
    // Must be set before the walk, as the vertex, face, material and axes chunks inside write to
    // the current object.
    load.object = object;
    enter(load.in, chunk);
    const int ok = fill_walk(load, chunk.end);
    leave(load.in);
    return ok;
}

// Appends the vertices to the scene's shared array; the object keeps only where its range starts
// and how long it is.
void fill_vertex_list(SceneLoad& load, const Chunk& chunk)
{
    MeshObject* object = load.object;
    Scene* scene = load.scene;
    if (!object) {
        // The walk goes on from wherever this function stops, so without the jump the vertex data
        // would be read as chunk headers.
        seek(load.in, chunk.end);  // no mesh object to hold it
        return;
    }
    const int n = read_count(load.in, chunk, "the vertex count");
    need(load.in, chunk, 12LL * n, "the vertex list");
    // Comparing with the room left, instead of adding `n` to the count, cannot overflow.
    if (n > scene->vertex_capacity - scene->vertex_count)
        damaged(load.in, "vertex list at offset %ld holds more vertices than were counted",
                chunk.start);
    object->first_vertex = scene->vertex_count;
    object->vertex_count = n;
    for (int i = 0; i < n; ++i) {
        Vertex* vertex = &scene->vertices[scene->vertex_count + i];
        vertex->position = read_vec3(load.in.f);
        vec3_scale(&vertex->position, load.scale, &vertex->position);
    }
    scene->vertex_count += n;
}

// Relies on the object's vertex list having come first: with a vertex count still at zero, any
// index would be refused.
int fill_face_list(SceneLoad& load, const Chunk& chunk)
{
    MeshObject* object = load.object;
    Scene* scene = load.scene;
    if (!object)
        return 1;  // skipped whole by the walk
    const int n = read_count(load.in, chunk, "the face count");
    need(load.in, chunk, 8LL * n, "the face list");
    if (n > scene->face_capacity - scene->face_count)
        damaged(load.in, "face list at offset %ld holds more faces than were counted", chunk.start);
    object->first_face = scene->face_count;
    object->face_count = n;
    // Faces start with material 0 and keep it unless a face material chunk names them.
    Material* default_material = &scene->materials[0];
    for (int i = 0; i < n; ++i) {
        Face* face = &scene->faces[scene->face_count + i];
        for (int k = 0; k < 3; ++k) {
            // The index is taken as signed, so a stored 65535 becomes -1 and is refused; 32767 is
            // the highest that can pass.
            const int index = static_cast<int16_t>(read_u16(load.in.f));
            if (index < 0 || index >= object->vertex_count)
                damaged(load.in, "face %d of \"%s\" uses vertex %d, but the object has %d", i,
                        object->name, index, object->vertex_count);
            // The file counts from the object's first vertex, the scene from its own: index 5 of
            // an object starting at vertex 100 becomes 105.
            face->index[k] = object->first_vertex + index;
            // A pointer into the scene's array, valid only as long as that array stays where it
            // is.
            face->vertex[k] = &scene->vertices[face->index[k]];
        }
        face->flags = read_u16(load.in.f);
        face->material = default_material;
        face->alt_material = default_material;
        face->next = nullptr;
    }
    scene->face_count += n;
    // The face materials follow the faces as sub-chunks, and the position now stands at the first
    // of them. The object's face range is already set, which they need for checking their indices.
    enter(load.in, chunk);
    const int ok = fill_walk(load, chunk.end);
    leave(load.in);
    return ok;
}

void fill_face_material(SceneLoad& load, const Chunk& chunk)
{
    MeshObject* object = load.object;
    if (!object) {
        seek(load.in, chunk.end);
        return;
    }
    char name[32];
    read_name(load.in, chunk, name);
    const int n = read_count(load.in, chunk, "the face material count");
    need(load.in, chunk, 2LL * n, "the face material list");
    // A name the scene does not know gives null. The list is still read and checked then, which
    // brings the position to its end, but the faces keep the material they had.
    Material* material = find_last_material(load.scene, name);
    for (int i = 0; i < n; ++i) {
        const int index = static_cast<int16_t>(read_u16(load.in.f));
        if (index < 0 || index >= object->face_count)
            damaged(load.in, "material \"%s\" names face %d, but \"%s\" has %d", name, index,
                    object->name, object->face_count);
        if (material)
            load.scene->faces[object->first_face + index].material = material;
    }
}

void fill_texture_coords(SceneLoad& load, const Chunk& chunk)
{
    MeshObject* object = load.object;
    if (!object) {
        seek(load.in, chunk.end);
        return;
    }
    // The object's own vertex count decides how many pairs there are.
    need(load.in, chunk, 2, "the texture coordinate count");
    // Read only to get past its two bytes.
    read_u16(load.in.f);
    need(load.in, chunk, 8LL * object->vertex_count, "the texture coordinates");
    for (int i = 0; i < object->vertex_count; ++i) {
        Vertex* vertex = &load.scene->vertices[object->first_vertex + i];
        const float u = read_f32(load.in.f);
        const float v = read_f32(load.in.f);
        // Scales coordinates to 256 units per texture and reverses v: a pair of 0.5 and 0.25
        // becomes 128 and -64.
        vertex->u = u * 256.0f;
        vertex->v = -v * 256.0f;
    }
    object->has_uv = 1;
}

// Reads three axes and an origin, twelve floats or 48 bytes, and moves the object's vertices into
// that frame. Only vertices already read are moved, so the vertex list has to come before this
// chunk.
void fill_local_axes(SceneLoad& load, const Chunk& chunk)
{
    MeshObject* object = load.object;
    if (!object) {
        seek(load.in, chunk.end);
        return;
    }
    need(load.in, chunk, 48, "the local axes");
    Matrix4* m = &object->mesh_matrix;
    // The loop below writes just the upper three by three elements; the others keep their identity
    // values.
    mat_identity(m);
    for (int row = 0; row < 3; ++row) {
        const Vec3 axis = read_vec3(load.in.f);
        (*m)[row * 4 + 0] = axis.x;
        (*m)[row * 4 + 1] = axis.y;
        (*m)[row * 4 + 2] = axis.z;
    }
    Vec3 origin = read_vec3(load.in.f);
    // The vertices were scaled when read, so the origin must be too before it is subtracted from
    // them. The axes are directions and stay unscaled.
    vec3_scale(&origin, load.scale, &origin);
    // The file's axes lead out of the object's frame, so the vertices need the inverse to get into
    // it. The object's mesh matrix keeps this inverted form.
    mat_invert_axes(m);
    // The vertices read so far move into the object's own frame.
    for (int i = 0; i < object->vertex_count; ++i) {
        Vec3* p = &load.scene->vertices[object->first_vertex + i].position;
        Vec3 local;
        vec3_sub(p, &origin, &local);
        mat_transform_point(&local, m, p);
    }
}

int fill_light(SceneLoad& load, const Chunk& chunk)
{
    Scene* scene = load.scene;
    if (scene->light_count >= scene->light_capacity)
        damaged(load.in, "light at offset %ld lies where the count found none", chunk.start);
    need(load.in, chunk, 12, "the light position");
    Light* light = &scene->lights[scene->light_count++];
    std::memcpy(light->name, load.object_name, sizeof light->name);
    light->position = read_scaled_swapped(load.in.f, load.scale);
    // A colour chunk inside the light replaces `last_colour` during this walk, so the light's
    // colour may be taken only afterwards.
    enter(load.in, chunk);
    const int ok = fill_walk(load, chunk.end);
    leave(load.in);
    light->colour = last_colour;
    return ok;
}

// Runs for every float colour the filling walk reaches, whether or not it lies in a light.
void fill_float_colour(SceneLoad& load, const Chunk& chunk)
{
    need(load.in, chunk, 12, "the colour");
    last_colour = read_vec3(load.in.f);
}

void fill_camera(SceneLoad& load, const Chunk& chunk)
{
    Scene* scene = load.scene;
    if (scene->camera_count >= scene->camera_capacity)
        damaged(load.in, "camera at offset %ld lies where the count found none", chunk.start);
    // Two positions of three floats, then roll and lens: eight floats, 32 bytes.
    need(load.in, chunk, 32, "the camera");
    Camera* camera = &scene->cameras[scene->camera_count++];
    std::memcpy(camera->name, load.object_name, sizeof camera->name);
    camera->position = read_scaled_swapped(load.in.f, load.scale);
    camera->target = read_scaled_swapped(load.in.f, load.scale);
    camera->roll = read_f32(load.in.f);
    camera->lens = read_f32(load.in.f);
}

// Materials are found by name when faces are assigned, so a material has to be added before the
// object that uses it is read.
void fill_material_name(SceneLoad& load, const Chunk& chunk)
{
    char name[32];
    read_name(load.in, chunk, name);
    scene_add_material(load.scene, name);
}

} // namespace chunks_3ds
