// Building meshes from triangles and simple solids: corners with texture
// coordinates are merged into shared vertices when position and coordinates
// agree, and every triangle is wound to face the side it is told is outside.
#pragma once
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "datagen/scenes/scene_model.h"

struct Corner {
    Vec3 p;
    float u = 0, v = 0;
};

class MeshBuilder {
public:
    // Wound so that `outward` is the outside.
    void tri(Corner a, Corner b, Corner c, int material, Vec3 outward);
    // a, b, c, d in order around the quad.
    void quad(Corner a, Corner b, Corner c, Corner d, int material, Vec3 outward);
    int triangle_count() const { return static_cast<int>(tris_.size()); }
    // Fills the mesh's vertices, coordinates (when with_uv) and faces.
    void finish(MeshSpec* mesh, bool with_uv) const;

private:
    struct Tri {
        Corner c[3];
        int material;
    };
    std::vector<Tri> tris_;
};

// A ring of a lofted solid: centre, the two radii along the ring's own axes.
struct Ring {
    Vec3 centre;
    float ra, rb;
};

// A tube through rings perpendicular to `axis` (unit), closed at both ends;
// `side_a` is the direction of the first radius. Each triangle's material is
// chosen from its outward direction, and the coordinates are cylindrical
// (u around from `side_a`, v along the rings) unless `uv` maps the corner
// (given the material of the triangle it belongs to).
void loft(MeshBuilder* b, const std::vector<Ring>& rings, int sides, Vec3 axis, Vec3 side_a,
          const std::function<int(Vec3 centre, Vec3 outward)>& material,
          const std::function<void(Corner*, int material)>& uv = nullptr);

// An axis-aligned box. `tile` is the number of units one texture repeat
// covers (0: each face shows the whole texture once). Faces listed in `skip`
// (bit 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z) are left out; `inward` turns the
// faces to the inside (rooms).
void box(MeshBuilder* b, Vec3 lo, Vec3 hi, int material, float tile, bool inward = false, int skip = 0);

// A cylinder along y from y0 to y1 with radii r0, r1.
void cylinder_y(MeshBuilder* b, Vec3 base, float y1, float r0, float r1, int sides, int material);
