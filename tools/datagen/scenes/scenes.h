// The show's 3D Studio scenes, built as scene descriptions.
#pragma once
#include "datagen/scenes/scene_model.h"

SceneModel build_catwalk();   // "3d\catwalk.3ds"
SceneModel build_box();       // "3d\box.3ds"
SceneModel build_mirror();    // "3d\amoebe.3ds"
SceneModel build_dancehall(); // "3d3\test.3ds"
SceneModel build_city();      // "3d2\scene3.3ds"
SceneModel build_dings();     // "3d\dings.3ds"
SceneModel build_cube();      // "3d\cube2.3ds"

// Camera helpers shared by the scene builders.
struct ShotKey {
    int frame;
    Vec3 eye, target;
    float fov;
};
// A camera flying through the given keys (spline keys at each).
CameraSpec camera_from_shots(const std::string& name, const std::vector<ShotKey>& shots, float lens = 50);

// The ten-character-or-less camera names of the scenes.
std::string camera_name(int index);

// The mesh objects of the dancer in a scene (for checks and previews).
bool is_dancer_part(const std::string& name);

// The material names of the city, in the order the show binds them.
extern const char* const CITY_MATERIALS[43];
