// Evaluating a choreography into poses: feet from their steps, the pelvis
// from the feet that carry weight, the upper body from the phrases, blended
// over one beat where phrases meet.
#include "datagen/scenes/choreography.h"

#include <algorithm>
#include <cmath>

#include "datagen/scenes/motion_writer.h"
#include "datagen/scenes/rotation.h"

namespace {
constexpr float PI = 3.14159265f;
constexpr float ANKLE_HEIGHT = 8.0f;

float smooth(float u)
{
    u = std::min(1.0f, std::max(0.0f, u));
    return u * u * (3 - 2 * u);
}

float angle_lerp(float a, float b, float t)
{
    // remainder picks the shorter way round: from 3 to -3 radians it turns forward by about 0.28,
    // not back by 6.
    float d = std::remainder(b - a, 2 * PI);
    return a + d * t;
}

PoseParams blend(const PoseParams& a, const PoseParams& b, float t)
{
    // Fields not mixed below, such as the ankles, keep the values of a; eval fills those in after
    // blending.
    PoseParams r = a;
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    r.pelvis = v_lerp(a.pelvis, b.pelvis, t);
    r.yaw = angle_lerp(a.yaw, b.yaw, t);
    r.pitch = mix(a.pitch, b.pitch);
    r.roll = mix(a.roll, b.roll);
    r.chest_yaw = mix(a.chest_yaw, b.chest_yaw);
    r.chest_pitch = mix(a.chest_pitch, b.chest_pitch);
    r.chest_roll = mix(a.chest_roll, b.chest_roll);
    r.head_yaw = mix(a.head_yaw, b.head_yaw);
    r.head_pitch = mix(a.head_pitch, b.head_pitch);
    r.head_roll = mix(a.head_roll, b.head_roll);
    for (int s = 0; s < 2; ++s) {
        r.arm[s].forward = mix(a.arm[s].forward, b.arm[s].forward);
        r.arm[s].side = mix(a.arm[s].side, b.arm[s].side);
        r.arm[s].twist = mix(a.arm[s].twist, b.arm[s].twist);
        r.arm[s].elbow = mix(a.arm[s].elbow, b.arm[s].elbow);
        r.arm[s].wrist = mix(a.arm[s].wrist, b.arm[s].wrist);
    }
    return r;
}
} // namespace

void neutral_upper(PoseParams* pose)
{
    *pose = PoseParams();
    pose->pelvis = {0, 0, 0};
    for (int s = 0; s < 2; ++s) {
        pose->arm[s].side = 0.12f;
        pose->arm[s].elbow = 0.25f;
    }
}

void Choreography::set_feet(Vec3 left, Vec3 right, float yaw_left, float yaw_right)
{
    // The given heights are ignored: a standing ankle is at ANKLE_HEIGHT.
    start_[0] = {left.x, ANKLE_HEIGHT, left.z};
    start_[1] = {right.x, ANKLE_HEIGHT, right.z};
    start_yaw_[0] = yaw_left;
    start_yaw_[1] = yaw_right;
}

float Choreography::wrap(float beat) const
{
    if (!loop_)
        return beat;
    float b = std::fmod(beat, length_);
    // fmod keeps the sign, so beat -1 in a loop of 16 must be moved up to 15.
    return b < 0 ? b + length_ : b;
}

void Choreography::foot_at(int foot, float beat, Vec3* ankle, float* yaw, float* pitch, float* weight) const
{
    Vec3 pos = start_[foot];
    float turn = start_yaw_[foot];
    float tilt = 0;
    float carry = 1;
    // Replays this foot's steps until the first one not yet landed, so they must have been added
    // in time order.
    for (const FootStep& s : steps_) {
        if (s.foot != foot)
            continue;
        Vec3 target{s.x, ANKLE_HEIGHT, s.z};
        if (beat >= s.land) {
            pos = target;
            turn = s.yaw;
            // Weight returns over the quarter beat after landing: 0.1 beat after it, the foot
            // carries 0.4.
            carry = std::min(1.0f, (beat - s.land) / 0.25f);
            continue;
        }
        if (beat >= s.lift) {
            // Height follows the plain fraction and floor travel the eased one, so the foot starts
            // and stops gently. A height of 6 peaks at 14 halfway. pos still holds the previous
            // landing place here.
            float u = (beat - s.lift) / (s.land - s.lift);
            float e = smooth(u);
            pos = v_lerp(pos, target, e);
            pos.y = ANKLE_HEIGHT + s.height * std::sin(PI * u);
            turn = angle_lerp(turn, s.yaw, e);
            tilt = 0.35f * std::sin(PI * u) * std::min(1.0f, s.height / 10.0f);
            carry = 0;
        } else {
            // Weight drains over the quarter beat before lifting. The minimum keeps the landing
            // ramp in force when a foot stands only briefly.
            carry = std::min(carry, (s.lift - beat) / 0.25f);
        }
        break;
    }
    *ankle = pos;
    *yaw = turn;
    *pitch = tilt;
    *weight = std::max(0.0f, carry);
}

Vec3 Choreography::support(float beat) const
{
    Vec3 sum{0, 0, 0};
    float total = 0;
    Vec3 both{0, 0, 0};
    for (int f = 0; f < 2; ++f) {
        Vec3 a;
        float yaw, pitch, w;
        foot_at(f, beat, &a, &yaw, &pitch, &w);
        sum = v_add(sum, v_scale(a, w));
        total += w;
        both = v_add(both, v_scale(a, 0.5f));
    }
    // With no weight on either foot, the midpoint of the ankles stands in and the division by zero
    // is avoided.
    return total > 1e-3f ? v_scale(sum, 1.0f / total) : both;
}

void Choreography::upper(float beat, PoseParams* pose) const
{
    neutral_upper(pose);
    const int n = static_cast<int>(phrases_.size());
    if (n == 0)
        return;
    int i = 0;
    // Finds the last phrase already started, which relies on phrases being added in order of
    // start.
    while (i + 1 < n && beat >= phrases_[i + 1].start)
        ++i;
    const Phrase& cur = phrases_[i];
    PoseParams here;
    neutral_upper(&here);
    cur.upper(beat - cur.start, &here);
    *pose = here;
    // Blend with the neighbour over one beat around the boundary.
    const float end = cur.start + cur.length;
    // Half the blend lies on each side of the boundary. Where phrases abut, both branches give an
    // even mix there, so the pose does not jump.
    if (beat - cur.start < 0.5f && (i > 0 || loop_)) {
        const Phrase& prev = i > 0 ? phrases_[i - 1] : phrases_[n - 1];
        // In a loop the last phrase is moved back one length: starting at 12 of 16, it counts from
        // -4, so beat 0.2 reads it at 4.2.
        float prev_start = i > 0 ? prev.start : prev.start - length_;
        PoseParams before;
        neutral_upper(&before);
        prev.upper(beat - prev_start, &before);
        *pose = blend(before, here, smooth(beat - cur.start + 0.5f));
    } else if (end - beat < 0.5f && (i + 1 < n || loop_)) {
        const Phrase& next = i + 1 < n ? phrases_[i + 1] : phrases_[0];
        float next_start = i + 1 < n ? next.start : next.start + length_;
        PoseParams after;
        neutral_upper(&after);
        // The next phrase is read before its start, at a negative beat of up to half a beat.
        next.upper(beat - next_start, &after);
        *pose = blend(here, after, smooth(beat - end + 0.5f));
    }
}

PoseParams Choreography::eval(float beat_in) const
{
    const float beat = wrap(beat_in);
    PoseParams p;
    upper(beat, &p);
    // The phrase's sideways and forward offset is in the dancer's frame, so it is turned by the
    // yaw before being added to the floor position.
    const Vec3 offset = rotate_vector({p.pelvis.x, 0, p.pelvis.z}, rotation_yaw(p.yaw));
    Vec3 base;
    if (path_) {
        base = path_(beat);
    } else {
        // The weight moves smoothly between the feet.
        base = {0, 0, 0};
        const int samples = 9;
        for (int k = 0; k < samples; ++k) {
            // Averages the support point at nine beats from 0.4 before to 0.4 after, 0.1 apart.
            // Without a loop, samples past either end repeat the end beat.
            float b = beat + (static_cast<float>(k) / (samples - 1) - 0.5f) * 0.8f;
            b = loop_ ? wrap(b) : std::min(std::max(b, 0.0f), length_);
            base = v_add(base, v_scale(support(b), 1.0f / samples));
        }
    }
    p.pelvis = {base.x + offset.x, 96.0f + p.pelvis.y, base.z + offset.z};
    float weight[2];
    for (int f = 0; f < 2; ++f)
        foot_at(f, beat, &p.ankle[f], &p.foot_yaw[f], &p.foot_pitch[f], &weight[f]);

    // Lower the pelvis until both ankles are within reach of a slightly bent leg.
    Matrix4 hip_rot = mat_product(mat_product(rotation_roll(p.roll), rotation_pitch(p.pitch)), rotation_yaw(p.yaw));
    // Starting from zero means the pelvis is only ever lowered, not raised.
    float lower = 0;
    for (int f = 0; f < 2; ++f) {
        const int thigh = f == 0 ? LEG_UPPER_L : LEG_UPPER_R;
        // The hip joint's place under the tilted and turned pelvis, which differs for each leg.
        Vec3 joint = v_add(p.pelvis, rotate_vector(v_sub(part_joint(thigh), part_joint(HIP)), hip_rot));
        Vec3 d = v_sub(p.ankle[f], joint);
        float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
        float reach = LEG_LENGTH * 0.985f;
        // Pythagoras gives the highest joint that still reaches: with reach 100 and 60 across it
        // is 80, so a joint 90 above the ankle asks for 10 less. Beyond reach the height is 0.
        float height = horizontal < reach ? std::sqrt(reach * reach - horizontal * horizontal) : 0.0f;
        lower = std::max(lower, (joint.y - p.ankle[f].y) - height);
    }
    // Both joints drop by the same amount as the pelvis, so the larger of the two needs satisfies
    // both legs in one pass.
    p.pelvis.y -= lower;
    return p;
}

std::vector<MotionTrackSpec> sample_motion(const Choreography& c, int keys, float seconds_per_key, float phase_seconds)
{
    std::vector<MotionTrackSpec> tracks(PART_COUNT);
    for (int part = 0; part < PART_COUNT; ++part)
        tracks[part].name = PART_NAMES[part];
    for (int k = 0; k < keys; ++k) {
        // A beat lasts 0.45 seconds. With 0.1 seconds per key and a phase of 0.45, key 9 falls on
        // beat 1 and key 0 on beat -1, which a looping choreography wraps to its end.
        float beat = (static_cast<float>(k) * seconds_per_key - phase_seconds) / 0.45f;
        Pose pose = solve_pose(c.eval(beat));
        for (int part = 0; part < PART_COUNT; ++part)
            tracks[part].keys.push_back(part_matrix(pose, part));
    }
    return tracks;
}
