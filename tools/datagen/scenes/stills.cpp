// The stills' shots and the shy portraits' morph grids.
#include "datagen/scenes/stills.h"

#include <algorithm>
#include <cmath>

#include "datagen/scenes/camera_path.h"
#include "datagen/scenes/choreography.h"
#include "datagen/scenes/rotation.h"

namespace {
// The stills' size, and the grids' frame.
constexpr int PORTRAIT_WIDTH = 320;
constexpr int PORTRAIT_HEIGHT = 240;

PoseParams standing()
{
    PoseParams p;
    neutral_upper(&p);
    p.pelvis = {0, 95, 0};
    p.ankle[0] = {10, 8, 0};
    p.ankle[1] = {-10, 8, 0};
    p.foot_yaw[0] = 0.15f;
    p.foot_yaw[1] = -0.15f;
    return p;
}

void hand_on_hip(PoseParams* p, int side)
{
    p->arm[side].side = 0.7f;
    p->arm[side].forward = -0.25f;
    p->arm[side].twist = 1.4f;
    p->arm[side].elbow = 1.8f;
    p->arm[side].wrist = 0.2f;
}

Vec3 head_point(const PoseParams& p, Vec3 local)
{
    Pose pose = solve_pose(p);
    return transform_point(v_sub(local, part_joint(HEAD)), pose.bone[HEAD]);
}
} // namespace

std::vector<StillShot> still_shots()
{
    std::vector<StillShot> shots;
    // kdouble: the full figure striding toward the camera at the end of the
    // catwalk, hand on the hip.
    {
        PoseParams p = standing();
        p.ankle[0] = {4, 8, -22};
        p.ankle[1] = {-6, 8, 18};
        p.pelvis = {-3, 92, 0};
        p.roll = -0.07f;
        p.yaw = -0.12f;
        p.chest_yaw = 0.1f;
        p.head_yaw = 0.1f;
        hand_on_hip(&p, 0);
        p.arm[1].forward = -0.2f;
        p.arm[1].side = 0.2f;
        shots.push_back({"gfx\\kdouble.jpg", StillScene::Catwalk, p, {-40, 60, -330}, {0, 95, 0}, 42});
    }
    // kblue: arms raised, seen from low in the dance hall.
    {
        PoseParams p = standing();
        p.ankle[0] = {18, 8, 2};
        p.ankle[1] = {-16, 8, -2};
        p.pelvis = {2, 92, 0};
        p.roll = 0.06f;
        p.chest_roll = -0.1f;
        p.head_roll = -0.12f;
        p.head_pitch = -0.2f;
        p.arm[0].side = 2.7f;
        p.arm[0].elbow = 0.5f;
        p.arm[1].side = 2.35f;
        p.arm[1].forward = 0.3f;
        p.arm[1].elbow = 0.9f;
        shots.push_back({"gfx\\kblue.jpg", StillScene::Hall, p, {60, 40, -300}, {0, 105, 0}, 48});
    }
    // ktopb: seen from straight above, arms spread, one knee bent.
    {
        PoseParams p = standing();
        p.ankle[0] = {22, 8, -8};
        p.ankle[1] = {-20, 8, 10};
        p.arm[0].side = 1.45f;
        p.arm[0].forward = 0.3f;
        p.arm[1].side = 1.5f;
        p.arm[1].forward = -0.3f;
        p.head_pitch = -0.5f;
        shots.push_back({"gfx\\ktopb.jpg", StillScene::Box, p, {0.5f, 420, -20}, {0, 0, 0}, 40});
    }
    // kfaceb and kfacef: the same close-up of her face, straight on.
    {
        PoseParams p = standing();
        p.head_pitch = -0.05f;
        Vec3 face = head_point(p, {0, 163, -6});
        shots.push_back({"gfx\\kfaceb.jpg", StillScene::Catwalk, p, v_add(face, {0, 2, -112}), face, 30});
        shots.push_back({"gfx\\kfacef.jpg", StillScene::Catwalk, p, v_add(face, {0, 2, -112}), face, 30});
    }
    // kshy1: head and shoulders, her head lowered and turned away to her left.
    {
        PoseParams p = standing();
        p.head_yaw = 0.35f;
        p.head_pitch = 0.35f;
        p.head_roll = 0.1f;
        p.chest_yaw = 0.08f;
        p.arm[1].forward = 0.5f;
        p.arm[1].elbow = 1.4f;
        shots.push_back({"gfx\\kshy1.jpg", StillScene::Catwalk, p, {-15, 155, -100}, {0, 152, 0}, 46});
    }
    // kshy2: the same framing, her head raised and turned to the other side.
    {
        PoseParams p = standing();
        p.head_yaw = -0.3f;
        p.head_pitch = -0.12f;
        p.head_roll = -0.12f;
        p.chest_yaw = -0.06f;
        p.arm[0].forward = 0.4f;
        p.arm[0].elbow = 1.2f;
        shots.push_back({"gfx\\kshy2.jpg", StillScene::Catwalk, p, {-15, 155, -100}, {0, 152, 0}, 46});
    }
    // 3da: the closing picture, the full figure in the spot at the end of the catwalk.
    {
        PoseParams p = standing();
        p.ankle[0] = {12, 8, -4};
        p.ankle[1] = {-8, 8, 6};
        p.pelvis = {3, 94, 0};
        p.roll = 0.07f;
        hand_on_hip(&p, 0);
        hand_on_hip(&p, 1);
        p.head_roll = -0.08f;
        p.head_yaw = -0.15f;
        shots.push_back({"gfx\\3da.jpg", StillScene::Catwalk, p, {70, 150, -380}, {0, 90, 20}, 44});
    }
    return shots;
}

const StillShot* find_still(const std::vector<StillShot>& shots, const std::string& picture)
{
    for (const StillShot& s : shots)
        if (s.picture == picture)
            return &s;
    return nullptr;
}

bool project_on_dancer(const StillShot& shot, int part, Vec3 rest_point, float* x, float* y)
{
    Pose pose = solve_pose(shot.pose);
    Vec3 world = transform_point(v_sub(rest_point, part_joint(part)), pose.bone[part]);
    Matrix4 view;
    mat_look_at(&shot.eye, &shot.target, 0, &view);
    return project(transform_point(world, view), shot.fov, PORTRAIT_WIDTH, PORTRAIT_HEIGHT, x, y);
}

namespace {
// A point of the dancer that a grid point follows: the part it moves with
// and where it lies in the rest pose.
struct Anchor {
    int part;
    Vec3 at;
};

// The inside 7 x 5 points of the shy portraits' grids, rows top first,
// columns from her right (the picture's left) to her left. Rows 1-3 lie on
// a plane just in front of the face, turning with the head so that the
// cells keep their order in both pictures: above the hair, through the
// eyes, through the mouth; the columns from beyond one cheek to beyond the
// other. Row 4 runs along the shoulders: the outer and inner corner of each
// arm's top, the neck's sides and the collar. Row 5 runs low across the
// arms and the chest, near the frame's bottom: each upper arm's outer and
// inner edge, carried by the arm itself, so that an arm that is raised or
// turned in one portrait and not the other is warped between its two places
// instead of fading from one to the other.
constexpr int INSIDE_COLUMNS = MORPH_COLUMNS - 2;
constexpr int HEAD_ROWS = 3;
constexpr float HEAD_COLUMNS[INSIDE_COLUMNS] = {-13, -7.2f, -3.1f, 0, 3.1f, 7.2f, 13};
constexpr float HEAD_ROW_HEIGHTS[HEAD_ROWS] = {174.5f, 165.3f, 158.6f};
constexpr float HEAD_PLANE_DEPTH = -10;  // in front of the face
// Rest-pose heights of the shoulder row's arm points and of the low row's,
// on the arms and on the chest (whose front, nearer the camera, is seen
// lower).
constexpr float SHOULDER_Y = 146;
constexpr float LOW_Y = 126;
constexpr float LOW_CHEST_Y = 129;
// The front of each arm's top: the outline of the shoulder both when the arm
// hangs and when it is raised forward (which tips the top's back down).
constexpr float CAP_FRONT = -4;
const Anchor BODY_ROWS[2][INSIDE_COLUMNS] = {
    {{ARM_UPPER_R, {-22.5f, SHOULDER_Y, CAP_FRONT}}, {ARM_UPPER_R, {-12, SHOULDER_Y, CAP_FRONT}}, {NECK, {-5, 147, 0}},
     {CHEST, {0, 144, -7}}, {NECK, {5, 147, 0}}, {ARM_UPPER_L, {12, SHOULDER_Y, CAP_FRONT}},
     {ARM_UPPER_L, {22.5f, SHOULDER_Y, CAP_FRONT}}},
    {{ARM_UPPER_R, {-21.5f, LOW_Y, 0}}, {ARM_UPPER_R, {-12.8f, LOW_Y, 0}}, {CHEST, {-5, LOW_CHEST_Y, -9}},
     {CHEST, {0, LOW_CHEST_Y, -9}}, {CHEST, {5, LOW_CHEST_Y, -9}}, {ARM_UPPER_L, {12.8f, LOW_Y, 0}},
     {ARM_UPPER_L, {21.5f, LOW_Y, 0}}},
};

Anchor inside_anchor(int row, int column)
{
    if (row < HEAD_ROWS)
        return {HEAD, {HEAD_COLUMNS[column], HEAD_ROW_HEIGHTS[row], HEAD_PLANE_DEPTH}};
    return BODY_ROWS[row - HEAD_ROWS][column];
}
} // namespace

void shy_grids(std::vector<MorphPoint>* a, std::vector<MorphPoint>* b)
{
    const std::vector<StillShot> shots = still_shots();
    const StillShot* shots2[2] = {find_still(shots, "gfx\\kshy1.jpg"), find_still(shots, "gfx\\kshy2.jpg")};
    std::vector<MorphPoint>* grids[2] = {a, b};
    for (int g = 0; g < 2; ++g) {
        std::vector<MorphPoint>& grid = *grids[g];
        grid.assign(MORPH_COLUMNS * MORPH_ROWS, {0, 0});
        for (int r = 0; r < MORPH_ROWS; ++r)
            for (int c = 0; c < MORPH_COLUMNS; ++c) {
                MorphPoint& p = grid[r * MORPH_COLUMNS + c];
                if (r == 0 || c == 0 || r == MORPH_ROWS - 1 || c == MORPH_COLUMNS - 1) {
                    // The border on the frame's edges, its last points on 320 and 240
                    // themselves, so that the morph covers every pixel.
                    p = {c * PORTRAIT_WIDTH / (MORPH_COLUMNS - 1), r * PORTRAIT_HEIGHT / (MORPH_ROWS - 1)};
                    continue;
                }
                const Anchor anchor = inside_anchor(r - 1, c - 1);
                float x = 0, y = 0;
                project_on_dancer(*shots2[g], anchor.part, anchor.at, &x, &y);
                p = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
            }
    }
}
