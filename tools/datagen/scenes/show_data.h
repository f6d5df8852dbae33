// Everything the scenes step writes, built once: the seven scenes, the five
// motions and the three visibility lists; and the checks made on them.
#pragma once
#include <string>
#include <vector>

#include "datagen/scenes/motion_writer.h"
#include "datagen/scenes/scene_model.h"

struct MotionFile {
    const char* path;
    int keys;
    float frame_length;     // motion time one key lasts (the show's setting)
    float phase_seconds;    // where the first beat falls after the motion's time 0
};
extern const MotionFile MOTION_FILES[5];

struct VisibilityFile {
    const char* path;
    int camera;
};
extern const VisibilityFile VISIBILITY_FILES[3];

// The city's far plane.
constexpr float CITY_FAR = 700.0f;

struct ShowData {
    SceneModel catwalk, box, mirror, hall, city, dings, cube;
    std::vector<MotionTrackSpec> motions[5];
    std::vector<std::vector<int>> visibility[3];
};

ShowData build_show_data();

// What the show relies on, checked on the descriptions: returns the problems found.
std::vector<std::string> check_show_data(const ShowData& data);
