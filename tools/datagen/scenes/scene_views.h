// What the cameras of a scene description see, frame by frame: object
// placement at a frame, the objects inside a view (visibility lists), the
// triangles a view lists, and whether a view shows anything but the dancer.
#pragma once
#include <memory>
#include <vector>

#include "datagen/scenes/camera_path.h"
#include "datagen/scenes/scene_model.h"

class SceneViews {
public:
    // `hand_moved`: the program moves Hand_R's vertices at start-up in this scene.
    explicit SceneViews(const SceneModel& model, bool hand_moved = false);
    ~SceneViews();

    // The object's world matrix from its node at `frame`.
    Matrix4 object_world(int object, float frame) const;
    CameraState camera(int index, float frame) const;

    // Indices of the objects whose bounds can be inside camera `index`'s view
    // (up to `far`; 0: no far plane) at any time from frame to frame + 1.
    std::vector<int> visible_objects(int index, int frame, float far) const;

    // Triangles the view would list at `frame` (outcode and back-face tests
    // as the pipeline makes them) among `objects`, placed by their nodes or,
    // for the dancer's parts, by `dancer` (null: by their nodes).
    int listed_triangles(const CameraState& view, float far, const std::vector<int>& objects, float frame,
                         const std::vector<Matrix4>* dancer, bool square = false) const;

    // Names of the objects of which some triangle reaches into the view.
    std::vector<std::string> objects_in_view(const CameraState& view, float frame, const std::vector<Matrix4>* dancer,
                                             bool dancer_parts) const;

private:
    const SceneModel& model_;
    std::vector<std::vector<Vec3>> local_;
    std::vector<std::unique_ptr<VectorPath>> positions_;
    std::vector<std::unique_ptr<CameraPath>> cameras_;
    std::vector<int> dancer_index_;  // part number of each object, or -1
};
