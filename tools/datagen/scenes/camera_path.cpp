// Camera evaluation through the engine's own track code, so the generator's
// visibility lists and previews follow the same paths the show flies.
#include "datagen/scenes/camera_path.h"

#include <cmath>
#include <cstdlib>

namespace {
// Scalar and vector keys carry the same spline fields around their value.
template <typename Track, typename Spec>
void fill(Track* track, const std::vector<Spec>& keys)
{
    track_alloc_keys(track, static_cast<int>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        // Spec key i goes to slot i + 1; slot 0 is not written here.
        auto& k = track->keys[i + 1];
        k.frame = keys[i].frame;
        k.value = keys[i].value;
        k.tension = keys[i].tension;
        k.continuity = keys[i].continuity;
        k.bias = keys[i].bias;
        k.ease_to = keys[i].ease_to;
        k.ease_from = keys[i].ease_from;
    }
    track_finish_keys(track);
}
} // namespace

CameraPath::CameraPath(const CameraSpec& camera, int kf_end) : kf_end_(kf_end)
{
    fill(&position_, camera.position_keys);
    fill(&target_, camera.target_keys);
    fill(&fov_, camera.fov_keys);
    fill(&roll_, camera.roll_keys);
}

CameraPath::~CameraPath()
{
    // The key arrays are released with free, not delete. Copying is deleted in the header, so no
    // second object frees them again.
    std::free(position_.keys);
    std::free(target_.keys);
    std::free(fov_.keys);
    std::free(roll_.keys);
}

CameraState CameraPath::at(float frame) const
{
    // With an end of 375, frame 400 evaluates at 25 and frame 375 at 0. An end of zero or less
    // pins the time to 0 and avoids fmod by zero.
    float t = kf_end_ > 0 ? std::fmod(frame, static_cast<float>(kf_end_)) : 0.0f;
    // Evaluation leaves its result in the track's own value field, hence the mutable tracks. Calls
    // on one path must not overlap.
    track_eval_vector(&position_, t);
    track_eval_vector(&target_, t);
    track_eval_scalar(&fov_, t);
    track_eval_scalar(&roll_, t);
    CameraState s;
    s.eye = position_.value;
    s.target = target_.value;
    s.fov = fov_.value;
    s.roll = roll_.value;
    mat_look_at(&s.eye, &s.target, s.roll * 3.1415927f / 180.0f, &s.view);
    return s;
}

VectorPath::VectorPath(const std::vector<VecKeySpec>& keys) { fill(&track_, keys); }

VectorPath::~VectorPath() { std::free(track_.keys); }

Vec3 VectorPath::at(float frame) const
{
    track_eval_vector(&track_, frame);
    return track_.value;
}

Frustum view_frustum(float fov_deg, float far, bool square)
{
    const float fx = fov_deg * 3.1415927f / 180.0f;
    // The vertical angle is three quarters of the horizontal one: 60 degrees across gives 45 up
    // and down.
    const float fy = fov_deg * (square ? 1.0f : 0.75f) * 3.1415927f / 180.0f;
    Frustum f;
    // Normals point inward, and a point is inside when its dot product exceeds d. At 90 degrees
    // this plane reduces to x > -z, the left edge.
    f.planes[0] = {std::cos(fx / 2), 0, std::sin(fx / 2), 0};
    f.planes[1] = {-std::cos(fx / 2), 0, std::sin(fx / 2), 0};
    f.planes[2] = {0, std::cos(fy / 2), std::sin(fy / 2), 0};
    f.planes[3] = {0, -std::cos(fy / 2), std::sin(fy / 2), 0};
    f.planes[4] = {0, 0, 1, 1};
    f.count = 5;
    if (far > 0) {
        f.planes[5] = {0, 0, -1, -far};
        f.count = 6;
    }
    return f;
}

bool project(const Vec3& p, float fov_deg, int width, int height, float* sx, float* sy)
{
    // Matches the near plane at z = 1 and keeps the divisions by z away from zero. The outputs
    // stay unwritten on false.
    if (p.z < 1.0f)
        return false;
    const float fx = fov_deg * 3.1415927f / 180.0f;
    const float fy = fx * 0.75f;
    // Half the width times the cotangent of the half angle: 90 degrees and width 640 give 320, so
    // x = z lands at 639.5.
    const float scale_x = std::cos(fx / 2) * width / (2 * std::sin(fx / 2));
    const float scale_y = std::cos(fy / 2) * height / (2 * std::sin(fy / 2));
    *sx = p.x * scale_x / p.z + 0.5f * width - 0.5f;
    *sy = 0.5f * height - 0.5f - p.y * scale_y / p.z;
    return true;
}

bool box_in_frustum(const Vec3 corners[8], const Frustum& frustum)
{
    unsigned all = ~0u;
    for (int c = 0; c < 8; ++c) {
        unsigned mask = 0;
        for (int i = 0; i < frustum.count; ++i) {
            const Plane& pl = frustum.planes[i];
            if (corners[c].x * pl.nx + corners[c].y * pl.ny + corners[c].z * pl.nz <= pl.d)
                mask |= 1u << i;
        }
        // A plane's bit survives only if all eight corners are outside it. A box beyond a corner
        // of the frustum, but outside no single plane, still counts as visible.
        all &= mask;
    }
    return all == 0;
}
