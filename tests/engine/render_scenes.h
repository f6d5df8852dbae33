// Building blocks for the rendering tests: mesh objects from vertex and
// triangle lists, boxes with texture coordinates, solid and quartered
// textures.
#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/mesh_object.h"
#include "engine/names.h"
#include "engine/scene.h"

// Appends a mesh object to a scene created with room for it: vertices with
// their u, v, faces with material 0, normals, face coordinates and bounds as
// the loader prepares them, and a node keyed as a child of the root.
inline MeshObject* add_object(Scene* scene, const char* name, const std::vector<Vec3>& positions,
                              const std::vector<std::array<float, 2>>& uv,
                              const std::vector<std::array<int, 3>>& triangles)
{
    MeshObject* o = &scene->objects[scene->object_count++];
    name_copy(o->name, name);
    o->first_vertex = scene->vertex_count;
    o->vertex_count = static_cast<int>(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        Vertex& v = scene->vertices[scene->vertex_count++];
        v.position = positions[i];
        v.u = uv.empty() ? 0.0f : uv[i][0];
        v.v = uv.empty() ? 0.0f : uv[i][1];
    }
    o->has_uv = uv.empty() ? 0 : 1;
    o->first_face = scene->face_count;
    o->face_count = static_cast<int>(triangles.size());
    for (const auto& t : triangles) {
        Face& f = scene->faces[scene->face_count++];
        for (int k = 0; k < 3; ++k) {
            f.index[k] = o->first_vertex + t[k];
            f.vertex[k] = &scene->vertices[f.index[k]];
        }
        f.material = f.alt_material = &scene->materials[0];
    }
    object_prepare(o);
    object_copy_face_uvs(o);
    object_compute_bounds(o);
    mat_identity(&o->world_matrix);
    o->node.id_key = scene->object_count;
    o->node.parent_key = -1;
    return o;
}

// An axis-aligned box, each side with the whole texture, wound
// counter-clockwise as seen from outside.
inline MeshObject* add_box(Scene* scene, const char* name, Vec3 c, Vec3 h)
{
    std::vector<Vec3> p;
    std::vector<std::array<float, 2>> uv;
    std::vector<std::array<int, 3>> t;
    // Each side: an origin corner and two edge directions (right, up as seen
    // from outside).
    const Vec3 sides[6][3] = {
        {{-1, -1, -1}, {2, 0, 0}, {0, 2, 0}},  {{1, -1, 1}, {-2, 0, 0}, {0, 2, 0}},
        {{-1, -1, 1}, {0, 0, -2}, {0, 2, 0}},  {{1, -1, -1}, {0, 0, 2}, {0, 2, 0}},
        {{-1, 1, -1}, {2, 0, 0}, {0, 0, 2}},   {{-1, -1, 1}, {2, 0, 0}, {0, 0, -2}},
    };
    for (const auto& s : sides) {
        const int base = static_cast<int>(p.size());
        for (int k = 0; k < 4; ++k) {
            const float a = (k == 1 || k == 2) ? 1.0f : 0.0f, b = k >= 2 ? 1.0f : 0.0f;
            p.push_back({c.x + h.x * (s[0].x + a * s[1].x + b * s[2].x),
                         c.y + h.y * (s[0].y + a * s[1].y + b * s[2].y),
                         c.z + h.z * (s[0].z + a * s[1].z + b * s[2].z)});
            uv.push_back({a * 255.0f, (1.0f - b) * 255.0f});
        }
        t.push_back({base, base + 1, base + 2});
        t.push_back({base, base + 2, base + 3});
    }
    return add_object(scene, name, p, uv, t);
}

// A texture of one colour.
inline std::vector<uint32_t> solid_texture(int side, uint32_t colour)
{
    return std::vector<uint32_t>(static_cast<size_t>(side * side), colour);
}

// Four quarters: red at the top left (u and v below half), green at the top
// right, blue at the bottom left, yellow at the bottom right, with a dark
// grid line every 32 texels.
inline std::vector<uint32_t> quartered_texture()
{
    std::vector<uint32_t> t(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint32_t c = y < 128 ? (x < 128 ? 0xE04030u : 0x40C040u) : (x < 128 ? 0x4060E0u : 0xE0D040u);
            if (x % 32 == 0 || y % 32 == 0)
                c = (c >> 1) & 0x7F7F7F;
            t[static_cast<size_t>(y * 256 + x)] = c;
        }
    return t;
}
