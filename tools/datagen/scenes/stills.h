// The eight pictures that show the dancer: for each, the pose, the camera
// and the scene it is taken in; and the morph grids between the two shy
// portraits, found by projecting the same points of her head, shoulders and
// arms through both cameras.
#pragma once
#include <string>
#include <vector>

#include "datagen/scenes/dancer.h"
#include "datagen/scenes/morph_writer.h"

enum class StillScene { Catwalk, Hall, Box };

struct StillShot {
    std::string picture;     // "gfx\kshy1.jpg"
    StillScene scene;
    PoseParams pose;
    Vec3 eye, target;
    float fov;               // horizontal, degrees
};

std::vector<StillShot> still_shots();
const StillShot* find_still(const std::vector<StillShot>& shots, const std::string& picture);

// Where a point of the dancer's own frame (given in the rest pose) appears
// in a 320 x 240 picture of the shot; `part` is the part it moves with.
bool project_on_dancer(const StillShot& shot, int part, Vec3 rest_point, float* x, float* y);

// The two grids of the shy portraits (A on kshy1, B on kshy2), rows top
// first: the border on the frame's edges (0 to 320 and 0 to 240), the inside
// on the same points of her hair, face, shoulders and arms in both.
void shy_grids(std::vector<MorphPoint>* a, std::vector<MorphPoint>* b);
