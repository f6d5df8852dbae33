// A camera of a scene description evaluated the way the engine animates it:
// its tracks as keyframer splines, the view matrix from eye, target and roll,
// and the view's clip planes for its field of view.
#pragma once
#include <memory>

#include "datagen/scenes/scene_model.h"
#include "engine/tracks.h"

struct CameraState {
    Vec3 eye, target;
    float roll, fov;  // degrees
    Matrix4 view;     // world to camera
};

class CameraPath {
public:
    CameraPath(const CameraSpec& camera, int kf_end);
    ~CameraPath();
    CameraPath(const CameraPath&) = delete;
    CameraPath& operator=(const CameraPath&) = delete;
    // At `frame` animation frames (wrapped at the segment end as the engine does).
    CameraState at(float frame) const;

private:
    int kf_end_;
    mutable VectorTrack position_{}, target_{};
    mutable ScalarTrack fov_{}, roll_{};
};

// A position track evaluated as the engine evaluates it.
class VectorPath {
public:
    explicit VectorPath(const std::vector<VecKeySpec>& keys);
    ~VectorPath();
    VectorPath(const VectorPath&) = delete;
    VectorPath& operator=(const VectorPath&) = delete;
    Vec3 at(float frame) const;

private:
    mutable VectorTrack track_{};
};

// Clip planes in camera space as the view sets them for a horizontal field of
// view in degrees (left, right, bottom, top, near), plus a far plane when
// far > 0; `square` as the light view sets them (vertical = horizontal).
struct Frustum {
    Plane planes[6];
    int count;
};
Frustum view_frustum(float fov_deg, float far, bool square = false);

// Projection of a camera-space point onto a width x height picture of the
// same field of view (x right, y down); false behind the near plane.
bool project(const Vec3& camera_point, float fov_deg, int width, int height, float* sx, float* sy);

// Whether any part of the box (eight corners, in camera space) can be inside
// the frustum: false only when all corners are outside one common plane.
bool box_in_frustum(const Vec3 corners[8], const Frustum& frustum);
