// The dancer: sixteen named parts on a skeleton (each part's origin at its
// joint), its meshes with the dancer's materials, and the pose solver that
// turns joint angles and foot targets into each part's object-to-world matrix.
#pragma once
#include <vector>

#include "datagen/scenes/scene_model.h"

enum DancerPart {
    HEAD, NECK, CHEST, HIP,
    ARM_UPPER_L, ARM_LOWER_L, HAND_L,
    ARM_UPPER_R, ARM_LOWER_R, HAND_R,
    LEG_UPPER_L, LEG_LOWER_L, FOT_L,
    LEG_UPPER_R, LEG_LOWER_R, FOT_R,
    PART_COUNT
};

extern const char* const PART_NAMES[PART_COUNT];

// The parts stored as mirror images of themselves (local x negated); their
// pose matrices carry the same mirror.
bool part_mirrored(int part);

// The joint (object origin) of a part in the rest pose: standing at the
// origin on y = 0, facing -z, the left side at +x.
Vec3 part_joint(int part);

// How the program moves the right hand's vertices at start-up (engine axes);
// scenes loaded that way store the hand offset the other way.
constexpr Vec3 HAND_R_STARTUP_MOVE{0, -3, 10};

// Adds the dancer's meshes (and a "$$$DUMMY" root named "Dancer") to a scene,
// with the dancer's material set. `hand_offset`: store Hand_R offset against
// the start-up move. Returns the dancer's triangle count.
int add_dancer(SceneModel* model, bool hand_offset);

struct ArmAngles {
    float forward = 0;  // raise toward the front, radians
    float side = 0;     // raise away from the body
    float twist = 0;    // about the upper arm
    float elbow = 0;    // forearm bend
    float wrist = 0;
};

// One pose: the pelvis, upper body angles, arms, and where the ankles go.
struct PoseParams {
    Vec3 pelvis{0, 96, 0};
    float yaw = 0, pitch = 0, roll = 0;              // pelvis; yaw turns the facing -z toward +x
    float chest_yaw = 0, chest_pitch = 0, chest_roll = 0;
    float head_yaw = 0, head_pitch = 0, head_roll = 0;
    ArmAngles arm[2];                                // 0 left, 1 right
    Vec3 ankle[2] = {{9, 8, 0}, {-9, 8, 0}};
    float foot_yaw[2] = {0, 0};
    float foot_pitch[2] = {0, 0};
};

struct Pose {
    Matrix4 bone[PART_COUNT];  // rest-aligned local frame to world (rotation and joint position)
};

Pose solve_pose(const PoseParams& params);

// The part's object-to-world matrix as the motion file stores it (with the
// mirror of the mirrored parts).
Matrix4 part_matrix(const Pose& pose, int part);

// The hip joint height over the ankle when the leg is straight.
constexpr float LEG_LENGTH = 84.0f;
