// The dancer's skeleton, meshes and pose solver. Limbs are tapered tubes
// through elliptic rings; the costume materials are split front and back by
// the direction a face looks, with planar coordinates seen from that side.
#include "datagen/scenes/dancer.h"

#include <cmath>

#include "datagen/scenes/mesh_builder.h"
#include "datagen/scenes/rotation.h"

// The order must follow the DancerPart enum, since finish_part names a mesh by its part index. The
// names must also stay distinct, because add_dancer finds the finished meshes again by name.
const char* const PART_NAMES[PART_COUNT] = {
    "Head", "Neck", "Chest", "Hip",
    "ArmUpper_L", "ArmLower_L", "Hand_L",
    "ArmUpper_R", "ArmLower_R", "Hand_R",
    "LegUpper_L", "LegLower_L", "Fot_L",
    "LegUpper_R", "LegLower_R", "Fot_R",
};

namespace {
// The hip's -1 means that it hangs from the dummy. Parents don't always come first in index order
// (the head is 0, its parent the neck 1), so solve_pose works outward from the hip instead of
// looping over indices.
const int PARENT[PART_COUNT] = {
    NECK, CHEST, HIP, -1,
    CHEST, ARM_UPPER_L, ARM_LOWER_L,
    CHEST, ARM_UPPER_R, ARM_LOWER_R,
    HIP, LEG_UPPER_L, LEG_LOWER_L,
    HIP, LEG_UPPER_R, LEG_LOWER_R,
};

// Rest positions, left side at +x. The leg bones come from here: 92 - 50 = 42 for the thigh and 50
// - 8 = 42 for the shin, which together make LEG_LENGTH's 84. Change these along with that
// constant and the default pelvis and ankles in PoseParams.
const Vec3 JOINT[PART_COUNT] = {
    {0, 153, 0}, {0, 145, 0}, {0, 103, 0}, {0, 96, 0},
    {17, 141, 0}, {17, 112, 0}, {17, 87, 0},
    {-17, 141, 0}, {-17, 112, 0}, {-17, 87, 0},
    {9, 92, 0}, {9, 50, 0}, {9, 8, 0},
    {-9, 92, 0}, {-9, 50, 0}, {-9, 8, 0},
};

// An ellipse at height y: ra is its half-width along x, rb along z. dz shifts the centre, negative
// toward the front.
struct RingSpec {
    float y, ra, rb, dz;
};

// Keeps the order of the specs, which has to run the same way as the axis handed to loft: bottom
// to top with `up`, top to bottom with `down`.
std::vector<Ring> rings_y(const std::vector<RingSpec>& specs, float x)
{
    std::vector<Ring> rings;
    for (const RingSpec& s : specs)
        rings.push_back({{x, s.y, s.dz}, s.ra, s.rb});
    return rings;
}

// One part's triangles into its mesh, its frame at the joint.
void finish_part(SceneModel* model, MeshBuilder& b, int part, bool hand_offset, int dummy_id)
{
    MeshSpec mesh;
    mesh.name = PART_NAMES[part];
    b.finish(&mesh, true);
    // Subtracting the move cancels it once the program adds it: a vertex at y 88.5, z 0 is stored
    // at y 91.5, z -10 and lands back in place after (0, -3, 10).
    if (part == HAND_R && hand_offset)
        for (Vec3& v : mesh.vertices)
            v = v_sub(v, HAND_R_STARTUP_MOVE);
    // The vertices stay where they were built in the rest pose; the axes alone say where the
    // part's own frame sits.
    mesh.axes = axes_at(JOINT[part]);
    if (part_mirrored(part))
        mesh.axes[0] = -1.0f;
    // Ids: the dummy first, then the parts in order; the motion files pose
    // the parts, so their own tracks stay at the identity.
    mesh.node.id = dummy_id + 1 + part;
    // With dummy_id 0 the hip (part 3) gets id 4 and parent 0, and the chest (part 2) gets id 3
    // and parent 4.
    mesh.node.parent = PARENT[part] < 0 ? dummy_id : dummy_id + 1 + PARENT[part];
    mesh.node.pivot = {0, 0, 0};
    mesh.node.position = {{0, {0, 0, 0}}};
    mesh.node.rotation = {{0, {0, 0, 1}, 0}};
    mesh.node.scale = {{0, {1, 1, 1}}};
    model->meshes.push_back(mesh);
}
} // namespace

// Neck, chest and hip are mirrored as well as the right limbs, while the head is not. finish_part
// and part_matrix both ask here, so a part's stored axes and its pose matrix flip together.
bool part_mirrored(int part)
{
    switch (part) {
    case HAND_R: case ARM_LOWER_R: case ARM_UPPER_R: case NECK: case CHEST:
    case FOT_R: case LEG_LOWER_R: case LEG_UPPER_R: case HIP:
        return true;
    default:
        return false;
    }
}

Vec3 part_joint(int part) { return JOINT[part]; }

int add_dancer(SceneModel* model, bool hand_offset)
{
    const int face = model->material("face", "face.jpg");
    const int hair = model->material("hair", "black.jpg");
    const int black = model->material("black", "black.jpg");
    const int skin = model->material("skin", "skin.jpg");
    const int glove = model->material("ArmGlove", "armglove.jpg");
    const int chest_front = model->material("ChestFront", "chestfnt.jpg");
    const int chest_back = model->material("ChestBack", "chestbck.jpg");
    const int hip_front = model->material("HipFront", "hipfront.jpg");
    const int hip_back = model->material("HipBack", "hipback.jpg");

    // One past the highest id in use, or 0 in an empty scene. The dancer then takes 17 ids in a
    // row: the dummy and sixteen parts.
    int dummy_id = 0;
    for (const MeshSpec& mesh : model->meshes)
        dummy_id = std::max(dummy_id, mesh.node.id + 1);
    for (const DummySpec& dummy : model->dummies)
        dummy_id = std::max(dummy_id, dummy.node.id + 1);
    DummySpec root;
    root.instance_name = "Dancer";
    root.node.id = dummy_id;
    root.node.position = {{0, {0, 0, 0}}};
    root.node.rotation = {{0, {0, 0, 1}, 0}};
    root.node.scale = {{0, {1, 1, 1}}};
    model->dummies.push_back(root);

    // Marks where the dancer's meshes begin, so that the reordering at the end leaves earlier
    // meshes of the scene alone.
    const size_t first = model->meshes.size();
    const Vec3 down{0, -1, 0}, up{0, 1, 0}, ahead{0, 0, -1}, side{1, 0, 0};
    auto only = [](int m) { return [m](Vec3, Vec3) { return m; }; };

    // Head: the face material on the front, planar coordinates seen from the front.
    {
        MeshBuilder b;
        std::vector<RingSpec> r = {{151.5f, 3.5f, 3.5f, 0}, {154.2f, 5.0f, 5.6f, -2.3f}, {157.5f, 6.6f, 8.2f, -1.4f},
                                   {161.5f, 7.6f, 9.5f, -0.8f}, {165.5f, 8.0f, 9.9f, -0.3f}, {169.5f, 7.6f, 9.2f, 0.2f},
                                   {172.8f, 5.6f, 6.9f, 0.5f}, {174.8f, 2.2f, 2.7f, 0.5f}};
        loft(&b, rings_y(r, 0), 10, up, side,
             [&](Vec3 c, Vec3 out) {
                 // The face in front and under the chin (its texture's bottom is skin), hair elsewhere.
                 return ((out.z < -0.45f && c.y < 171.5f) || c.y < 154.0f) ? face : hair;
             },
             [&](Corner* c, int) {
                 // The face picture spans the head's front: hairline at the top, chin at the bottom.
                 c->u = (c->p.x + 8.5f) / 17.0f;
                 // Height 152 gives v = 0 and 175 gives v = 1, so v grows upward; the top ring at
                 // 174.8 comes to about 0.99.
                 c->v = (c->p.y - 152.0f) / 23.0f;
             });
        finish_part(model, b, HEAD, hand_offset, dummy_id);
    }
    {
        MeshBuilder b;
        // The neck reaches down into the chest (top ring 147.5) and up into the head (bottom ring
        // 151.5). Neighbouring limb tubes overlap in the same way, which hides the joint when it
        // bends.
        loft(&b, rings_y({{143, 4.0f, 4.2f, 0}, {155.5f, 3.5f, 3.7f, -0.5f}}, 0), 8, up, side, only(skin));
        finish_part(model, b, NECK, hand_offset, dummy_id);
    }
    // Chest and hip: front and back textures, each seen the right way round.
    auto costume = [](int front, float half, float y0, float height) {
        // Captures by value, because the returned function outlives this call's parameters.
        return [=](Corner* c, int m) {
            // The back runs the other way so that its picture isn't reversed when seen from
            // behind. With half = 17, x = 8.5 gives u = 0.75 on the front and 0.25 on the back.
            c->u = (m == front) ? (c->p.x + half) / (2 * half) : (half - c->p.x) / (2 * half);
            c->v = (c->p.y - y0) / height;
        };
    };
    {
        MeshBuilder b;
        std::vector<RingSpec> r = {{100, 11.5f, 8.0f, 0}, {108, 12.0f, 8.5f, 0}, {115, 12.8f, 9.5f, -0.8f},
                                   {122, 14.0f, 10.2f, -1.2f}, {130, 15.0f, 9.2f, -0.5f}, {138, 16.5f, 8.2f, 0},
                                   {144, 15.0f, 6.8f, 0}, {147.5f, 7.0f, 5.0f, 0}};
        // A face looking exactly sideways (out.z = 0) counts as back.
        loft(&b, rings_y(r, 0), 10, up, side,
             [&](Vec3, Vec3 out) { return out.z < 0 ? chest_front : chest_back; },
             costume(chest_front, 17.0f, 99.0f, 50.0f));
        finish_part(model, b, CHEST, hand_offset, dummy_id);
    }
    {
        MeshBuilder b;
        std::vector<RingSpec> r = {{106, 11.3f, 7.8f, 0}, {100, 12.5f, 8.8f, 0}, {94, 14.5f, 10.0f, 0.5f},
                                   {88, 15.0f, 10.2f, 0.8f}, {83, 13.0f, 9.0f, 0.5f}, {79, 7.0f, 6.0f, 0}};
        loft(&b, rings_y(r, 0), 10, down, side,
             [&](Vec3, Vec3 out) { return out.z < 0 ? hip_front : hip_back; },
             costume(hip_front, 16.0f, 78.0f, 30.0f));
        finish_part(model, b, HIP, hand_offset, dummy_id);
    }
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 1.0f : -1.0f;
        // base + 1 and base + 2 below rely on the enum listing upper arm, lower arm and hand in a
        // row; the leg loop relies on the same for its parts.
        const int base = s == 0 ? ARM_UPPER_L : ARM_UPPER_R;
        {
            MeshBuilder b;
            loft(&b, rings_y({{145, 4.8f, 4.8f, 0}, {138, 4.6f, 4.8f, 0}, {120, 3.7f, 3.9f, 0}, {110.5f, 3.0f, 3.1f, 0}}, 17 * x), 8, down, side, only(skin));
            finish_part(model, b, base, hand_offset, dummy_id);
        }
        {
            MeshBuilder b;
            loft(&b, rings_y({{114, 3.3f, 3.4f, 0}, {105, 3.5f, 3.6f, 0}, {95, 2.8f, 2.6f, 0}, {86.5f, 2.1f, 1.8f, 0}}, 17 * x),
                 8, down, side, only(glove));
            finish_part(model, b, base + 1, hand_offset, dummy_id);
        }
        {
            MeshBuilder b;
            loft(&b, rings_y({{88.5f, 1.7f, 2.2f, 0}, {83, 1.6f, 3.9f, 0}, {75, 1.3f, 3.8f, -0.4f}, {69.5f, 0.7f, 1.8f, -0.5f}}, 17 * x), 6, down, side, only(glove));
            finish_part(model, b, base + 2, hand_offset, dummy_id);
        }
    }
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? 9.0f : -9.0f;
        const int base = s == 0 ? LEG_UPPER_L : LEG_UPPER_R;
        {
            MeshBuilder b;
            loft(&b, rings_y({{98, 7.0f, 7.2f, 0}, {90, 7.8f, 8.2f, 0}, {76, 6.6f, 7.0f, 0}, {60, 5.2f, 5.6f, 0},
                              {50, 4.6f, 4.9f, 0}}, x), 8, down, side, only(skin));
            finish_part(model, b, base, hand_offset, dummy_id);
        }
        {
            MeshBuilder b;
            loft(&b, rings_y({{52, 4.6f, 4.9f, 0}, {40, 4.8f, 5.6f, 0.8f}, {25, 3.4f, 3.8f, 0.3f}, {10, 2.9f, 3.2f, 0},
                              {6.5f, 3.0f, 3.3f, 0}}, x), 8, down, side, only(black));
            finish_part(model, b, base + 1, hand_offset, dummy_id);
        }
        {
            MeshBuilder b;
            // The foot runs along z, so its rings are written out directly. From the second ring
            // on, the centre height equals rb (5.5, 3.8, 1.9), which puts the sole at y = 0.
            std::vector<Ring> r = {{{x, 6.0f, 5.0f}, 2.8f, 5.0f}, {{x, 5.5f, 1.0f}, 3.4f, 5.5f}, {{x, 3.8f, -7.0f}, 3.9f, 3.8f},
                                   {{x, 1.9f, -18.0f}, 2.4f, 1.9f}};
            loft(&b, r, 6, ahead, side, only(black));
            finish_part(model, b, base + 2, hand_offset, dummy_id);
        }
    }
    // Parts in the order of the part table.
    std::vector<MeshSpec> parts(model->meshes.begin() + first, model->meshes.end());
    // The copy above must be taken before this cut drops the dancer's meshes.
    model->meshes.resize(first);
    int triangles = 0;
    // Puts the meshes back by enum index, whatever order the blocks above built them in. A mesh
    // whose name isn't in the table would be dropped here and left out of the count.
    for (int part = 0; part < PART_COUNT; ++part)
        for (const MeshSpec& mesh : parts)
            if (mesh.name == PART_NAMES[part]) {
                model->meshes.push_back(mesh);
                triangles += static_cast<int>(mesh.faces.size());
            }
    return triangles;
}

namespace {
// Bone frame from its own up axis and a forward hint (the bone's -z).
Matrix4 frame_from(Vec3 up, Vec3 forward)
{
    Vec3 y = v_normalise(up);
    Vec3 back = v_scale(forward, -1);
    // Keeps `up` exact and takes from the backward direction just the part at right angles to it,
    // so the forward hint may be slanted.
    Vec3 z = v_sub(back, v_scale(y, v_dot(back, y)));
    // A hint parallel to the bone leaves nothing to normalise, so world +z stands in.
    if (v_length(z) < 1e-4f)
        z = {0, 0, 1};
    z = v_normalise(z);
    Vec3 x = v_cross(y, z);
    return rotation_from_axes(x, y, z);
}

// Elements 12 to 14 hold the translation, so the rotation must come in without one of its own that
// matters.
Matrix4 place(const Matrix4& rotation, Vec3 at)
{
    Matrix4 m = rotation;
    m[12] = at.x;
    m[13] = at.y;
    m[14] = at.z;
    return m;
}

// The rest pose has no bone rotations, so the plain difference of two joints is the child's offset
// in the parent's frame. With the hip unturned at y = 96, the chest lands at 96 + 7 = 103. The
// parent bone must already be placed.
Vec3 child_joint(const Matrix4& parent_bone, int parent, int child)
{
    return transform_point(v_sub(JOINT[child], JOINT[parent]), parent_bone);
}

// Twist acts first, about the arm's own length, then the sideways raise, then the forward raise.
// side_sign flips twist and side, so equal angles give mirror-image arms; forward needs no flip.
Matrix4 arm_rotation(const ArmAngles& a, float side_sign)
{
    Matrix4 twist;
    mat_rotation_y(&twist, a.twist * side_sign);
    return mat_product(mat_product(twist, rotation_roll(a.side * side_sign)), rotation_pitch(-a.forward));
}
} // namespace

Pose solve_pose(const PoseParams& p)
{
    Pose pose;
    // In these products the left factor acts first. Yaw comes last, so it turns the already
    // leaning body about the vertical.
    Matrix4 hip_rot = mat_product(mat_product(rotation_roll(p.roll), rotation_pitch(p.pitch)), rotation_yaw(p.yaw));
    pose.bone[HIP] = place(hip_rot, p.pelvis);

    Matrix4 chest_local = mat_product(mat_product(rotation_roll(p.chest_roll), rotation_pitch(p.chest_pitch)),
                                      rotation_yaw(p.chest_yaw));
    // Local times parent: chest angles add to the pelvis's. The same order carries rotation on to
    // the neck, head and arms.
    Matrix4 chest_rot = mat_product(chest_local, hip_rot);
    pose.bone[CHEST] = place(chest_rot, child_joint(pose.bone[HIP], HIP, CHEST));

    // The neck takes 0.4 of the head's angles and the head adds the other 0.6. A pure yaw of 0.5
    // becomes 0.2 at the neck and 0.3 more at the head; the shares must add up to 1.
    Matrix4 half_head = mat_product(mat_product(rotation_roll(p.head_roll * 0.4f), rotation_pitch(p.head_pitch * 0.4f)),
                                    rotation_yaw(p.head_yaw * 0.4f));
    Matrix4 neck_rot = mat_product(half_head, chest_rot);
    pose.bone[NECK] = place(neck_rot, child_joint(pose.bone[CHEST], CHEST, NECK));
    Matrix4 rest_head = mat_product(mat_product(rotation_roll(p.head_roll * 0.6f), rotation_pitch(p.head_pitch * 0.6f)),
                                    rotation_yaw(p.head_yaw * 0.6f));
    pose.bone[HEAD] = place(mat_product(rest_head, neck_rot), child_joint(pose.bone[NECK], NECK, HEAD));

    for (int s = 0; s < 2; ++s) {
        const int upper = s == 0 ? ARM_UPPER_L : ARM_UPPER_R;
        const float sign = s == 0 ? 1.0f : -1.0f;
        const ArmAngles& a = p.arm[s];
        Matrix4 upper_rot = mat_product(arm_rotation(a, sign), chest_rot);
        pose.bone[upper] = place(upper_rot, child_joint(pose.bone[CHEST], CHEST, upper));
        // Elbow and wrist are hinges with a single pitch angle, each added to the rotation of the
        // bone above.
        Matrix4 lower_rot = mat_product(rotation_pitch(-a.elbow), upper_rot);
        pose.bone[upper + 1] = place(lower_rot, child_joint(pose.bone[upper], upper, upper + 1));
        Matrix4 hand_rot = mat_product(rotation_pitch(-a.wrist), lower_rot);
        pose.bone[upper + 2] = place(hand_rot, child_joint(pose.bone[upper + 1], upper + 1, upper + 2));
    }

    // Legs: two-bone reach from the hip joint to the ankle target, the knee
    // bending toward where the foot and the pelvis face.
    for (int s = 0; s < 2; ++s) {
        const int thigh = s == 0 ? LEG_UPPER_L : LEG_UPPER_R;
        const float l1 = JOINT[thigh].y - JOINT[thigh + 1].y;
        const float l2 = JOINT[thigh + 1].y - JOINT[thigh + 2].y;
        Vec3 hip = child_joint(pose.bone[HIP], HIP, thigh);
        Vec3 target = p.ankle[s];
        Vec3 to = v_sub(target, hip);
        float d = v_length(to);
        // Uses the true distance, so it must come before the clamp below. A target on the hip
        // joint itself gets a leg pointing straight down.
        Vec3 dir = d > 1e-4f ? v_scale(to, 1.0f / d) : Vec3{0, -1, 0};
        // Keeps the triangle solvable and d above zero for the division below. With both bones at
        // 42, d stays between 1 and 83.958. In the default pose the distance is 84, so the ankle
        // ends at y 8.042 instead of 8.
        d = std::min(std::max(d, std::fabs(l1 - l2) + 1.0f), (l1 + l2) * 0.9995f);
        Vec3 foot_fwd = rotate_vector({0, 0, -1}, rotation_yaw(p.foot_yaw[s]));
        Vec3 pelvis_fwd = rotate_vector({0, 0, -1}, hip_rot);
        Vec3 pole = v_normalise(v_add(foot_fwd, pelvis_fwd));
        // Removes the share of the pole that runs along the leg, leaving the direction in which
        // the knee moves out.
        Vec3 bend = v_sub(pole, v_scale(dir, v_dot(pole, dir)));
        if (v_length(bend) < 1e-4f)
            bend = {0, 0, -1};
        bend = v_normalise(bend);
        // Law of cosines for the angle at the hip. With bones of 42 and d = 60, cos_a is 0.714, so
        // the knee lies 30 along the line to the ankle and about 29.4 out from it.
        float cos_a = (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d);
        // Rounding could push the value just past 1 and make the square root below fail.
        cos_a = std::min(1.0f, std::max(-1.0f, cos_a));
        float sin_a = std::sqrt(1 - cos_a * cos_a);
        Vec3 knee = v_add(hip, v_add(v_scale(dir, l1 * cos_a), v_scale(bend, l1 * sin_a)));
        // Built from the clamped d, so a target out of reach leaves the foot short of it on the
        // same line, with the bones keeping their lengths.
        Vec3 ankle = v_add(hip, v_scale(dir, d));
        Matrix4 thigh_rot = frame_from(v_sub(hip, knee), bend);
        pose.bone[thigh] = place(thigh_rot, hip);
        Vec3 shin_up = v_sub(knee, ankle);
        Matrix4 shin_rot = frame_from(shin_up, pole);
        pose.bone[thigh + 1] = place(shin_rot, knee);
        // Not multiplied by the shin or pelvis rotation: foot angles are in world terms, so a
        // planted foot keeps its direction while the body moves above it.
        Matrix4 foot_rot = mat_product(rotation_pitch(p.foot_pitch[s]), rotation_yaw(p.foot_yaw[s]));
        pose.bone[thigh + 2] = place(foot_rot, ankle);
    }
    return pose;
}

Matrix4 part_matrix(const Pose& pose, int part)
{
    Matrix4 m = pose.bone[part];
    // Flips just the image of the local x axis; the joint position in elements 12 to 14 stays.
    // This works on a copy, so the pose keeps its unmirrored bones.
    if (part_mirrored(part)) {
        // The mirrored parts' vertices have x negated in their own frame.
        m[0] = -m[0];
        m[1] = -m[1];
        m[2] = -m[2];
    }
    return m;
}
