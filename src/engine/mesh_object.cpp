// Per-object geometry: normals, generated and wrapped texture coordinates,
// bounds, and the edits demo code makes to an object's faces.
#include "engine/mesh_object.h"

#include <cmath>
#include <initializer_list>

namespace {
// The end is summed in 64 bits, so a large first plus count cannot overflow before it is cut.
// First -2, count 5, capacity 10 gives [0, 3).
ObjectRange clip_range(int first, int count, int capacity)
{
    long long lo = first, hi = static_cast<long long>(first) + count;
    if (lo < 0)
        lo = 0;
    if (hi > capacity)
        hi = capacity;
    // Reached by a negative count or a start past the array: first 12, count 5, capacity 10 gives
    // [12, 12), which is empty although its start is out of bounds.
    if (hi < lo)
        hi = lo;
    return {static_cast<int>(lo), static_cast<int>(hi)};
}

// Adds a texture width (or several) to the small coordinates of a corner
// triple that straddles the wrap, so that the face does not interpolate back
// across the whole texture.
void repair_seam(float& a, float& b, float& c)
{
    const float lo = std::fmin(a, std::fmin(b, c));
    const float hi = std::fmax(a, std::fmax(b, c));
    // Four fifths of a texture width, compared as written (not rounded to float).
    if (!(static_cast<double>(hi - lo) > 204.8))
        return;
    // Whole widths only, so the shifted corner still samples the same texel of a repeating
    // texture. Corners 250, 10, 20 span 240, giving w = 256 and the triple 250, 266, 276.
    const float w = std::ceil(hi / 256.0f - lo / 256.0f) * 256.0f;
    for (float* x : {&a, &b, &c})
        if (*x < 128.0f)
            *x += w;
}
} // namespace

// An object without a scene or vertex array gets an empty range, which is why the loops below use
// object->scene unchecked.
ObjectRange object_vertex_range(const MeshObject* object)
{
    if (!object->scene || !object->scene->vertices)
        return {0, 0};
    return clip_range(object->first_vertex, object->vertex_count, object->scene->vertex_capacity);
}

ObjectRange object_face_range(const MeshObject* object)
{
    if (!object->scene || !object->scene->faces)
        return {0, 0};
    return clip_range(object->first_face, object->face_count, object->scene->face_capacity);
}

// Moves positions only; normals and bounds computed earlier would still describe the old axes.
void object_swap_yz(MeshObject* object)
{
    const ObjectRange r = object_vertex_range(object);
    for (int i = r.first; i < r.end; ++i)
        vec3_swap_yz(&object->scene->vertices[i].position);
}

void object_prepare(MeshObject* object)
{
    Scene* scene = object->scene;
    const ObjectRange vr = object_vertex_range(object);
    const ObjectRange fr = object_face_range(object);
    for (int i = vr.first; i < vr.end; ++i)
        scene->vertices[i].normal = {0.0f, 0.0f, 0.0f};
    for (int i = fr.first; i < fr.end; ++i) {
        Face& face = scene->faces[i];
        Vec3 e1, e2, n;
        // Both edges are taken from corner 0 in the same sense, so the corner order alone decides
        // which side the normal points to.
        vec3_sub(&face.vertex[0]->position, &face.vertex[1]->position, &e1);
        vec3_sub(&face.vertex[0]->position, &face.vertex[2]->position, &e2);
        vec3_cross(&e1, &e2, &n);
        // Unit length before summing makes each face count equally in its vertices' normals,
        // whatever its area.
        vec3_set_length(&n, 1.0f, &face.normal);
        for (Vertex* v : face.vertex)
            vec3_add(&v->normal, &face.normal, &v->normal);
    }
    // Has to follow the whole face loop, since a shared vertex holds its full sum only then.
    for (int i = vr.first; i < vr.end; ++i) {
        Vertex& v = scene->vertices[i];
        vec3_set_length(&v.normal, 1.0f, &v.normal);
        if (!object->has_uv) {
            // Maps a component of -1, 0, 1 to 0, 128, 256, one full texture width.
            v.u = 128.0f + 128.0f * v.normal.x;
            v.v = 128.0f + 128.0f * v.normal.y;
        }
    }
}

// Seam repair edits the per-face copies, so neighbours sharing a vertex keep their own
// coordinates. Generated u, v must already exist, so object_prepare comes first.
void object_copy_face_uvs(MeshObject* object)
{
    const ObjectRange r = object_face_range(object);
    for (int i = r.first; i < r.end; ++i) {
        Face& face = object->scene->faces[i];
        for (int k = 0; k < 3; ++k) {
            face.corner_uv[k][0] = face.vertex[k]->u;
            face.corner_uv[k][1] = face.vertex[k]->v;
        }
        if (face.flags & FACE_WRAP_U)
            repair_seam(face.corner_uv[0][0], face.corner_uv[1][0], face.corner_uv[2][0]);
        if (face.flags & FACE_WRAP_V)
            repair_seam(face.corner_uv[0][1], face.corner_uv[1][1], face.corner_uv[2][1]);
    }
}

void object_compute_bounds(MeshObject* object)
{
    // With no vertices these starting values survive, leaving an inverted box with min above max.
    float min_x = 3200000.0f, min_y = 3200000.0f, min_z = 3200000.0f;
    float max_x = -3200000.0f, max_y = -3200000.0f, max_z = -3200000.0f;
    const ObjectRange r = object_vertex_range(object);
    for (int i = r.first; i < r.end; ++i) {
        const Vec3& p = object->scene->vertices[i].position;
        if (p.x < min_x) min_x = p.x;
        if (p.x > max_x) max_x = p.x;
        if (p.y < min_y) min_y = p.y;
        if (p.y > max_y) max_y = p.y;
        if (p.z < min_z) min_z = p.z;
        if (p.z > max_z) max_z = p.z;
    }
    Vec3* b = object->bounds;
    // Corners 0-3 lie at max z and 4-7 at min z; corners i and 7 - i differ only in z.
    b[0] = {min_x, max_y, max_z};
    b[1] = {max_x, max_y, max_z};
    b[2] = {max_x, min_y, max_z};
    b[3] = {min_x, min_y, max_z};
    b[4] = {min_x, min_y, min_z};
    b[5] = {max_x, min_y, min_z};
    b[6] = {max_x, max_y, min_z};
    b[7] = {min_x, max_y, min_z};
}

// Face normals and generated u, v stay as they were. A second call undoes the first, and
// object_prepare rebuilds the normals unflipped.
void object_flip_normals(MeshObject* object)
{
    const ObjectRange r = object_vertex_range(object);
    for (int i = r.first; i < r.end; ++i)
        vec3_scale(&object->scene->vertices[i].normal, -1.0f, &object->scene->vertices[i].normal);
}

// Stores the pointer itself, so the material must outlive its use by the faces. Faces chained
// through next keep their own.
void object_set_material(MeshObject* object, Material* material)
{
    const ObjectRange r = object_face_range(object);
    for (int i = r.first; i < r.end; ++i)
        object->scene->faces[i].material = material;
}

// Overwrites corner_uv, including any seam repair, and reads view_normal, which must be up to date
// for the current camera. Each chain must end in null.
void object_env_map_uvs(MeshObject* object)
{
    const ObjectRange r = object_face_range(object);
    for (int i = r.first; i < r.end; ++i) {
        // A chained face shares its corners with the face before it, so
        // every layer of a blend shows its texture the same way.
        for (Face* face = &object->scene->faces[i]; face; face = face->next)
            for (int k = 0; k < 3; ++k) {
                // A component of -1 gives 0 and 1 gives 255, so unit normals stay within one
                // texture width.
                face->corner_uv[k][0] = 127.5f + 127.5f * face->vertex[k]->view_normal.x;
                face->corner_uv[k][1] = 127.5f + 127.5f * face->vertex[k]->view_normal.y;
            }
    }
}
