// Camera views of scene descriptions, computed with the engine's own track
// evaluation and the clip planes the view sets up.
#include "datagen/scenes/scene_views.h"

#include <cmath>

#include "datagen/scenes/dancer.h"
#include "datagen/scenes/preview.h"
#include "datagen/scenes/rotation.h"

// local_, positions_ and dancer_index_ each get one entry per mesh, in the order of model.meshes,
// so a single object index is valid in all of them. The model is held by reference and must
// outlive this object.
SceneViews::SceneViews(const SceneModel& model, bool hand_moved) : model_(model)
{
    for (const MeshSpec& mesh : model.meshes) {
        local_.push_back(local_vertices(mesh));
        positions_.push_back(std::make_unique<VectorPath>(mesh.node.position));
        int part = -1;
        for (int p = 0; p < PART_COUNT; ++p)
            if (mesh.name == PART_NAMES[p])
                part = p;
        dancer_index_.push_back(part);
        // The start-up move is added to the stored vertices themselves, so both the bounds test
        // and the triangle count see the hand where the program puts it.
        if (part == HAND_R && hand_moved)
            for (Vec3& v : local_.back())
                v = v_add(v, HAND_R_STARTUP_MOVE);
    }
    for (const CameraSpec& camera : model.cameras)
        cameras_.push_back(std::make_unique<CameraPath>(camera, model.kf_end));
}

SceneViews::~SceneViews() = default;

Matrix4 SceneViews::object_world(int object, float frame) const
{
    const MeshSpec& mesh = model_.meshes[object];
    Matrix4 m = mesh.axes;
    // Time wraps at the segment's end: with kf_end 370, frame 370.5 is evaluated at 0.5. The test
    // for zero keeps fmod from returning NaN on a scene without a segment.
    float t = model_.kf_end > 0 ? std::fmod(frame, static_cast<float>(model_.kf_end)) : 0.0f;
    Vec3 p = positions_[object]->at(t);
    // Elements 12 to 14 hold the translation. The axes come unchanged from the mesh, so a node can
    // move over time here but not turn.
    m[12] = p.x;
    m[13] = p.y;
    m[14] = p.z;
    return m;
}

CameraState SceneViews::camera(int index, float frame) const { return cameras_[index]->at(frame); }

std::vector<int> SceneViews::visible_objects(int index, int frame, float far) const
{
    std::vector<int> out;
    std::vector<char> seen(model_.meshes.size(), 0);
    // Five samples a quarter frame apart cover both ends of the interval: frame 10 is tested at
    // 10, 10.25, 10.5, 10.75 and 11. An object found at one of them stays in the list.
    for (int s = 0; s <= 4; ++s) {
        float t = frame + s * 0.25f;
        CameraState view = camera(index, t);
        Frustum frustum = view_frustum(view.fov, far);
        for (size_t i = 0; i < model_.meshes.size(); ++i) {
            // A mesh without vertices has no first vertex to start the bounds from, so it must be
            // skipped before the next step.
            if (seen[i] || local_[i].empty())
                continue;
            Vec3 lo = local_[i][0], hi = lo;
            for (const Vec3& v : local_[i]) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
            Matrix4 mv = mat_product(object_world(static_cast<int>(i), t), view.view);
            Vec3 corners[8];
            // The three bits of c choose the high or low side per axis: c = 5 gives hi.x, lo.y,
            // hi.z.
            for (int c = 0; c < 8; ++c)
                corners[c] = transform_point({(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z}, mv);
            if (box_in_frustum(corners, frustum))
                seen[i] = 1;
        }
    }
    // Walking the flags in index order gives an ascending list without duplicates, whichever
    // sample found the object.
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i])
            out.push_back(static_cast<int>(i));
    return out;
}

namespace {
// Sets bit i when the point lies behind plane i. A point exactly on a plane counts as inside, and
// 0 means inside all of them.
unsigned outcode(const Vec3& p, const Frustum& f)
{
    unsigned code = 0;
    for (int i = 0; i < f.count; ++i) {
        const Plane& pl = f.planes[i];
        if (p.x * pl.nx + p.y * pl.ny + p.z * pl.nz < pl.d)
            code |= 1u << i;
    }
    return code;
}
} // namespace

int SceneViews::listed_triangles(const CameraState& view, float far, const std::vector<int>& objects, float frame,
                                 const std::vector<Matrix4>* dancer, bool square) const
{
    Frustum frustum = view_frustum(view.fov, far, square);
    int count = 0;
    for (int i : objects) {
        const MeshSpec& mesh = model_.meshes[i];
        Matrix4 world = (dancer && dancer_index_[i] >= 0) ? (*dancer)[dancer_index_[i]] : object_world(i, frame);
        Matrix4 mv = mat_product(world, view.view);
        std::vector<Vec3> cam(local_[i].size());
        std::vector<unsigned> codes(cam.size());
        for (size_t v = 0; v < cam.size(); ++v) {
            cam[v] = transform_point(local_[i][v], mv);
            codes[v] = outcode(cam[v], frustum);
        }
        for (const TriSpec& f : mesh.faces) {
            // The triangle is dropped when its three corners share an outside plane. Codes 1, 3
            // and 1 share bit 0 and go; codes 1, 2 and 4 share none and stay, even if the triangle
            // misses the view.
            if (codes[f.a] & codes[f.b] & codes[f.c])
                continue;
            // Front faces only: the surface's outside toward the eye.
            if (v_dot(outward_normal(cam[f.a], cam[f.b], cam[f.c]), cam[f.a]) >= 0)
                continue;
            ++count;
        }
    }
    return count;
}

// Counts each object's triangles through a one-element list, with 0 for no far plane.
// `dancer_parts` picks the group: true tests the dancer's parts alone, false everything else.
std::vector<std::string> SceneViews::objects_in_view(const CameraState& view, float frame,
                                                     const std::vector<Matrix4>* dancer, bool dancer_parts) const
{
    std::vector<std::string> names;
    for (size_t i = 0; i < model_.meshes.size(); ++i) {
        if ((dancer_index_[i] >= 0) != dancer_parts)
            continue;
        if (listed_triangles(view, 0, {static_cast<int>(i)}, frame, dancer) > 0)
            names.push_back(model_.meshes[i].name);
    }
    return names;
}
