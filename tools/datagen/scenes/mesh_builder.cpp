// Mesh building: triangle winding, vertex merging and simple solids.
#include "datagen/scenes/mesh_builder.h"

#include <cmath>

#include "datagen/scenes/rotation.h"

// Compares the triangle's own normal with the wanted direction and swaps two corners when they
// disagree. Only the sign counts, so outward need not be unit length. At a dot product of exactly
// 0 the given order stays.
void MeshBuilder::tri(Corner a, Corner b, Corner c, int material, Vec3 outward)
{
    if (v_dot(outward_normal(a.p, b.p, c.p), outward) < 0)
        std::swap(b, c);
    tris_.push_back({{a, b, c}, material});
}

// Splits along the a-c diagonal, so corners given out of perimeter order would make overlapping
// triangles. Each half has its winding checked on its own.
void MeshBuilder::quad(Corner a, Corner b, Corner c, Corner d, int material, Vec3 outward)
{
    tri(a, b, c, material, outward);
    tri(a, c, d, material, outward);
}

// Replaces whatever the mesh held and leaves the builder untouched, so it can be called again.
// Without with_uv, u and v stay empty and corners merge on position alone.
void MeshBuilder::finish(MeshSpec* mesh, bool with_uv) const
{
    // Vertices merge on position and coordinates, compared at 1/1000 unit.
    std::map<std::tuple<long, long, long, long, long>, int> index;
    mesh->vertices.clear();
    mesh->u.clear();
    mesh->v.clear();
    mesh->faces.clear();
    auto q = [](float x) { return std::lround(x * 1000.0); };
    for (const Tri& t : tris_) {
        int ids[3];
        for (int k = 0; k < 3; ++k) {
            const Corner& c = t.c[k];
            // For example x = 1.0001 and x = 1.0004 both round to 1000 and share a vertex, which
            // keeps the position of the first corner seen.
            auto key = std::make_tuple(q(c.p.x), q(c.p.y), q(c.p.z), with_uv ? q(c.u) : 0L, with_uv ? q(c.v) : 0L);
            auto found = index.find(key);
            if (found == index.end()) {
                int id = static_cast<int>(mesh->vertices.size());
                index.emplace(key, id);
                mesh->vertices.push_back(c.p);
                // Pushed together with the position, so u[id] and v[id] always describe
                // vertices[id].
                if (with_uv) {
                    mesh->u.push_back(c.u);
                    mesh->v.push_back(c.v);
                }
                ids[k] = id;
            } else {
                ids[k] = found->second;
            }
        }
        // Drops triangles that collapsed in the merge, as at a ring of zero radius. With
        // coordinates in the key, corners at one point but with different u stay distinct, so such
        // a triangle is kept.
        if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2])
            continue;
        mesh->faces.push_back({ids[0], ids[1], ids[2], t.material, 0});
    }
}

// Lays out a grid of corners, joins neighbouring rings with quads, then adds the caps. It needs at
// least one ring, because the cap loop reads the first and last without checking.
void loft(MeshBuilder* b, const std::vector<Ring>& rings, int sides, Vec3 axis, Vec3 side_a,
          const std::function<int(Vec3, Vec3)>& material, const std::function<void(Corner*, int)>& uv)
{
    Vec3 side_b = v_normalise(v_cross(axis, side_a));
    const int n = static_cast<int>(rings.size());
    // The extra column repeats the first position with u = 1, so with 8 sides the last facet runs
    // from 0.875 to 1 instead of back to 0.
    std::vector<std::vector<Corner>> grid(n, std::vector<Corner>(sides + 1));
    float total = 0;
    std::vector<float> along(n, 0);
    for (int i = 1; i < n; ++i) {
        total += v_length(v_sub(rings[i].centre, rings[i - 1].centre));
        along[i] = total;
    }
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k <= sides; ++k) {
            float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
            Vec3 p = v_add(rings[i].centre,
                           v_add(v_scale(side_a, rings[i].ra * std::cos(a)), v_scale(side_b, rings[i].rb * std::sin(a))));
            // v falls with distance along the centres: rings at 0, 2 and 8 units get 1, 0.75 and
            // 0. If all centres coincide, v is 0.
            grid[i][k] = {p, static_cast<float>(k) / static_cast<float>(sides), total > 0 ? 1.0f - along[i] / total : 0.0f};
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        Vec3 mid = v_scale(v_add(rings[i].centre, rings[i + 1].centre), 0.5f);
        for (int k = 0; k < sides; ++k) {
            Corner a = grid[i][k];
            Corner c1 = grid[i][k + 1];
            Corner d = grid[i + 1][k + 1];
            Corner e = grid[i + 1][k];
            Vec3 centre = v_scale(v_add(v_add(a.p, c1.p), v_add(d.p, e.p)), 0.25f);
            Vec3 out = v_sub(centre, mid);
            // Removing the part along the axis keeps the direction radial even if side_a is not
            // quite perpendicular to it.
            out = v_sub(out, v_scale(axis, v_dot(out, axis)));
            int m = material(centre, v_normalise(out));
            // The corners are copies, so remapping them for this facet's material leaves the
            // grid's cylindrical coordinates intact for the neighbouring facets and the caps.
            if (uv) {
                uv(&a, m);
                uv(&c1, m);
                uv(&d, m);
                uv(&e, m);
            }
            b->quad(a, c1, d, e, m, out);
        }
    }
    // End caps: fans across the first and last rings.
    for (int end = 0; end < 2; ++end) {
        int i = end ? n - 1 : 0;
        Vec3 out = end ? axis : v_scale(axis, -1);
        // A ring with both radii at zero is a point, as at a cone's tip, and needs no cap.
        if (rings[i].ra <= 0 && rings[i].rb <= 0)
            continue;
        int m = material(rings[i].centre, out);
        std::vector<Corner> cap(grid[i].begin(), grid[i].end());
        if (uv)
            for (Corner& c : cap)
                uv(&c, m);
        // Stops short of the repeated seam corner: 8 sides give 6 triangles.
        for (int k = 1; k + 1 < sides; ++k)
            b->tri(cap[0], cap[k], cap[k + 1], m, out);
    }
}

void box(MeshBuilder* b, Vec3 lo, Vec3 hi, int material, float tile, bool inward, int skip)
{
    const float s = inward ? -1.0f : 1.0f;
    // With a positive tile the coordinates come from absolute position, so the pattern continues
    // across adjoining boxes: x = 125 with tile 50 gives 2.5. Otherwise they are divided by the
    // face's size, which must then not be zero.
    auto uvmap = [&](float x, float y, float w, float h, float x0, float y0) {
        if (tile <= 0)
            return std::make_pair((x - x0) / w, (y - y0) / h);
        return std::make_pair(x / tile, y / tile);
    };
    const float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    // ua and va pick the axes (0 x, 1 y, 2 z) that supply u and v.
    auto face = [&](int bit, Vec3 a, Vec3 bb, Vec3 c, Vec3 d, Vec3 n, int ua, int va, float w, float h, float x0, float y0, bool flip_u) {
        if (skip & (1 << bit))
            return;
        Vec3 pts[4] = {a, bb, c, d};
        Corner cs[4];
        for (int i = 0; i < 4; ++i) {
            float coords[3] = {pts[i].x, pts[i].y, pts[i].z};
            float u = coords[ua], v = coords[va];
            // Negating mirrors u, and the origin passed below moves to match: for x0 = 10 and w =
            // 20, coordinate 30 maps to 0 and 10 maps to 1. Adding 0.0f turns a negative zero into
            // plain zero.
            if (flip_u)
                u = -u + 0.0f;
            auto [uu, vv] = uvmap(u, v, w, h, flip_u ? -(x0 + w) : x0, y0);
            cs[i] = {pts[i], uu, vv};
        }
        b->quad(cs[0], cs[1], cs[2], cs[3], material, v_scale(n, s));
    };
    // u runs left to right as the face is seen from the side it faces.
    face(0, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {-1, 0, 0}, 2, 1, dz, dy, lo.z, lo.y, inward);
    // Opposite walls need opposite flips, and inward reverses both because the wall is then seen
    // from its other side.
    face(1, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {1, 0, 0}, 2, 1, dz, dy, lo.z, lo.y, !inward);
    face(2, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0}, 0, 2, dx, dz, lo.x, lo.z, false);
    face(3, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0}, 0, 2, dx, dz, lo.x, lo.z, false);
    face(4, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1}, 0, 1, dx, dy, lo.x, lo.y, inward);
    face(5, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, 1}, 0, 1, dx, dy, lo.x, lo.y, !inward);
}

// y1 is an absolute height, not a length, and should lie above base.y because the caps assume the
// rings run along +y.
void cylinder_y(MeshBuilder* b, Vec3 base, float y1, float r0, float r1, int sides, int material)
{
    std::vector<Ring> rings = {{base, r0, r0}, {{base.x, y1, base.z}, r1, r1}};
    loft(b, rings, sides, {0, 1, 0}, {1, 0, 0}, [&](Vec3, Vec3) { return material; });
}
