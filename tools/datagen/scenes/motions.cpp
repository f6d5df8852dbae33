// The show's five motions: the catwalk walk, and the dances built from
// phrases of footwork and upper-body moves, every accent on the beat.
#include <cmath>

#include "datagen/scenes/choreography.h"
#include "datagen/scenes/rotation.h"

namespace {
constexpr float PI = 3.14159265f;

// 1 on the beat, falling quickly to 0 between beats.
float pulse(float b)
{
    // Cubing narrows the peak: 1 on the beat, 0.125 a quarter beat away, 0 halfway between beats.
    float c = 0.5f + 0.5f * std::cos(2 * PI * b);
    return c * c * c;
}

float smooth(float u)
{
    // The clamp lets callers pass times outside their ramp and get a steady 0 or 1. The slope is
    // zero at both ends, so motions start and stop gently.
    u = std::min(1.0f, std::max(0.0f, u));
    return u * u * (3 - 2 * u);
}

struct Place {
    float x, z, yaw;
    // A point of the dancer's own frame (x to her left, z behind her) on the floor.
    Vec3 at(float lx, float lz) const
    {
        // Rotates the local offset by the yaw first, then adds the place's position; the height is
        // always 0.
        Vec3 r = rotate_vector({lx, 0, lz}, rotation_yaw(yaw));
        return {x + r.x, 0, z + r.z};
    }
};

// Sideways distance of a resting foot from the dancer's centre: foot 0 (left) stands at +HOME,
// foot 1 (right) at -HOME.
constexpr float HOME = 10.0f;

// lift and land are beats of the whole choreography, whereas the phrase callbacks below receive
// beats counted from their own start. Callers add b0 here for that reason.
void step_to(Choreography* c, int foot, float lift, float land, const Place& p, float lx, float lz, float height = 6,
             float yaw_offset = 0)
{
    Vec3 at = p.at(lx, lz);
    c->step({foot, lift, land, at.x, at.z, p.yaw + yaw_offset, height});
}

// Upper-body helpers.
void bounce(PoseParams* p, float b, float depth)
{
    // Subtracts from the current height, so it adds to what is already set. The constant part
    // keeps the knees bent between beats: with depth 4 she is 7.5 lower on the beat and 3.5 lower
    // halfway.
    p->pelvis.y -= depth * pulse(b) + 3.5f;
    p->head_pitch += 0.06f * pulse(b);
}

void swing_arms(PoseParams* p, float b, float amount)
{
    // One full swing takes two beats, crossing the middle on each beat. The arms get opposite
    // signs, so one goes forward as the other goes back.
    float s = std::sin(PI * b);
    for (int k = 0; k < 2; ++k) {
        p->arm[k].forward = 0.25f + amount * (k == 0 ? s : -s);
        p->arm[k].side = 0.2f;
        p->arm[k].elbow = 1.3f + 0.3f * pulse(b);
    }
    p->chest_yaw = 0.12f * s;
}

// Assigns the arm's angles outright, so call it after anything else that sets that arm.
void hand_on_hip(PoseParams* p, int side)
{
    p->arm[side].side = 0.7f;
    p->arm[side].forward = -0.25f;
    p->arm[side].twist = 1.4f;
    p->arm[side].elbow = 1.8f;
    p->arm[side].wrist = 0.2f;
}

// Steps in place on every beat, alternating feet, landing on the beat.
void march(Choreography* c, float b0, int beats, const Place& p, int first_foot = 1, float height = 4)
{
    for (int k = 0; k < beats; ++k) {
        // With first_foot 1 the right foot lands on even k. Each foot is in the air for 0.45 beat,
        // so the other has long since landed.
        int foot = (k + first_foot) % 2;
        step_to(c, foot, b0 + k - 0.45f, b0 + k, p, foot == 0 ? HOME : -HOME, 0, height);
    }
}

void groove(Choreography* c, float b0, int beats, const Place& p)
{
    // Starting one beat late leaves the phrase's first half beat free of steps, so a foot still
    // landing from the previous phrase is not lifted again too early. Over 8 beats the landings
    // fall on beats 1 to 7.
    march(c, b0 + 1, beats - 1, p);
    // The place is captured by value, so the callback does not depend on the caller's variable
    // still existing when it runs.
    c->phrase(b0, static_cast<float>(beats), [p](float b, PoseParams* q) {
        q->yaw = p.yaw;
        bounce(q, b, 4);
        swing_arms(q, b, 0.35f);
        q->roll = 0.06f * std::sin(PI * b);
        q->chest_roll = -0.08f * std::sin(PI * b);
        q->head_roll = 0.1f * std::sin(PI * b);
    });
}

// Step to the side and close, clapping on the close; first to her right, then left.
void step_touch(Choreography* c, float b0, int beats, const Place& p)
{
    // Footwork comes in whole groups of four beats; any remainder gets upper-body movement only.
    for (int j = 0; j + 4 <= beats; j += 4) {
        float b = b0 + j;
        float dir = (j / 4) % 2 == 0 ? -1.0f : 1.0f;  // -1: to her right (-x)
        int lead = dir < 0 ? 1 : 0, trail = 1 - lead;
        // Traced for the move to her right: the lead foot goes from -10 to -34, the trailing foot
        // closes to -20, then it returns to 10 and the lead foot to -10. Each group therefore ends
        // in the home stance.
        float lead_home = lead == 0 ? HOME : -HOME, trail_home = -lead_home;
        step_to(c, lead, b, b + 0.5f, p, lead_home + dir * 24, 0, 7);
        step_to(c, trail, b + 1, b + 1.45f, p, lead_home + dir * 24 - dir * 14, 0, 5);
        step_to(c, trail, b + 2, b + 2.5f, p, trail_home, 0, 7);
        step_to(c, lead, b + 3, b + 3.45f, p, lead_home, 0, 5);
    }
    c->phrase(b0, static_cast<float>(beats), [p](float b, PoseParams* q) {
        q->yaw = p.yaw;
        bounce(q, b, 3.5f);
        // Peaks at 1.45 and 3.45, the moments when the closing steps above land.
        float clap = 0.5f + 0.5f * std::cos(PI * (b - 1.45f));  // closed on the touch beats
        for (int k = 0; k < 2; ++k) {
            q->arm[k].forward = 0.3f + 0.75f * clap;
            q->arm[k].side = 0.75f - 0.95f * clap;
            q->arm[k].elbow = 0.5f + 1.0f * clap;
            q->arm[k].twist = 1.0f * clap;
        }
        // The clamp keeps fmod from returning a negative phase. The 8-beat cycle covers one group
        // to each side, and the sine is zero at each change of direction, so the head does not
        // jump.
        float cycle = std::fmod(std::max(b, 0.0f), 8.0f);
        float look = cycle < 4 ? -1.0f : 1.0f;
        q->head_yaw = 0.35f * look * std::sin(PI * std::fmod(cycle, 4.0f) / 4.0f);
        q->chest_roll = 0.07f * look * std::sin(PI * std::fmod(cycle, 4.0f) / 4.0f);
    });
}

void arms_wave(Choreography* c, float b0, int beats, const Place& p)
{
    march(c, b0 + 1, beats - 1, p, 0, 3);
    c->phrase(b0, static_cast<float>(beats), [p](float b, PoseParams* q) {
        q->yaw = p.yaw;
        bounce(q, b, 3);
        const float raise = 1.0f;  // the phrase blend brings the arms up and down
        float s = std::sin(PI * b);
        for (int k = 0; k < 2; ++k) {
            // With raise at 1 the 0.12 cancels, leaving 2.55 plus or minus 0.3: at s = 1 the left
            // arm is at 2.85 and the right at 2.25.
            q->arm[k].side = 0.12f + (2.55f + (k == 0 ? 0.3f : -0.3f) * s - 0.12f) * raise;
            q->arm[k].forward = 0.25f * raise;
            q->arm[k].elbow = 0.25f + 0.15f * raise;
            q->arm[k].wrist = 0.4f * s;
        }
        q->chest_roll = 0.13f * s;
        q->roll = -0.08f * s;
        q->head_roll = 0.15f * s;
        q->pelvis.x = -3 * s;
    });
}

// A full turn over `beats` (even) with the feet stepping round.
void spin(Choreography* c, float b0, int beats, const Place& p, float turns = 1)
{
    // Takes beats of the whole choreography. The easing makes the turn start and end at rest, with
    // half of it done at the middle beat.
    auto yaw_at = [=](float b) { return p.yaw + turns * 2 * PI * smooth((b - b0) / beats); };
    for (int i = 0; i < beats; ++i) {
        bool last = i == beats - 1;
        // Each foot is planted at the heading the body reaches about when it lands. On the last
        // beat the left foot takes the final heading, so both feet finish facing the same way.
        Place l{p.x, p.z, yaw_at(last ? b0 + beats : b0 + i + 0.5f)};
        Place r{p.x, p.z, yaw_at(b0 + i + 1)};
        step_to(c, 0, b0 + i, b0 + i + 0.45f, l, HOME * 0.8f, 0, 5);
        step_to(c, 1, b0 + i + 0.5f, b0 + i + 0.95f, r, -HOME * 0.8f, 0, 5);
    }
    c->phrase(b0, static_cast<float>(beats), [=](float b, PoseParams* q) {
        q->yaw = yaw_at(b0 + b);
        q->pelvis.y -= 3;
        // Stays 0 until the last beat, then opens the arms from the folded position to the sides.
        float open = smooth((b - (beats - 1.0f)) / 1.0f);
        for (int k = 0; k < 2; ++k) {
            q->arm[k].forward = 0.55f * (1 - open) + 0.2f * open;
            q->arm[k].side = 0.3f + 1.1f * open;
            q->arm[k].elbow = 1.9f * (1 - open) + 0.2f * open;
            q->arm[k].twist = 1.2f;
        }
        // The head lags behind the turn in the first half and leads it in the second, returning to
        // zero at the start, middle and end.
        q->head_yaw = -0.4f * std::sin(2 * PI * smooth(b / beats));
    });
}

void hip_roll(Choreography* c, float b0, int beats, const Place& p)
{
    // The feet widen from 10 to 17 for the roll and come home during the last beat, so the next
    // phrase starts from the normal stance.
    step_to(c, 0, b0, b0 + 0.4f, p, 17, 0, 5);
    step_to(c, 1, b0 + 0.5f, b0 + 0.9f, p, -17, 0, 5);
    step_to(c, 0, b0 + beats - 1, b0 + beats - 0.6f, p, HOME, 0, 5);
    step_to(c, 1, b0 + beats - 0.5f, b0 + beats - 0.1f, p, -HOME, 0, 5);
    c->phrase(b0, static_cast<float>(beats), [p](float b, PoseParams* q) {
        q->yaw = p.yaw;
        float a = PI * b;
        // The pelvis traces an ellipse, once round in two beats, while the chest tilts the
        // opposite way to the hips.
        q->pelvis.x = 5 * std::cos(a);
        q->pelvis.z = 4 * std::sin(a);
        q->pelvis.y -= 4 + 2 * pulse(b);
        q->roll = 0.1f * std::cos(a);
        q->pitch = -0.06f * std::sin(a);
        q->chest_roll = -0.14f * std::cos(a);
        q->chest_pitch = 0.1f * std::sin(a);
        q->head_roll = 0.08f * std::cos(a);
        hand_on_hip(q, 0);
        hand_on_hip(q, 1);
    });
}

// Pointing up across and down on alternate beats; one arm, then the other.
void point(Choreography* c, float b0, int beats, const Place& p)
{
    march(c, b0 + 1, beats - 1, p, 1, 3);
    c->phrase(b0, static_cast<float>(beats), [p, beats](float b, PoseParams* q) {
        q->yaw = p.yaw;
        bounce(q, b, 3);
        // Integer division picks the switch: with 8 beats the right arm points for beats 0 to 3
        // and the left from beat 4.
        int arm = b < beats / 2 ? 1 : 0, other = 1 - arm;
        float up = 0.5f + 0.5f * std::cos(PI * b);  // up on even beats
        q->arm[arm].side = 0.3f + 1.9f * up;
        q->arm[arm].forward = 0.5f + 0.4f * (1 - up);
        q->arm[arm].elbow = 0.1f;
        q->arm[arm].twist = 0.2f;
        hand_on_hip(q, other);
        float s = arm == 1 ? 1.0f : -1.0f;
        q->head_pitch = -0.25f * up + 0.15f * (1 - up);
        q->head_yaw = -0.25f * s * up;
        q->chest_roll = 0.1f * s * up;
        q->roll = -0.06f * s * up;
    });
}

// Knee lifts on alternate beats with a punch of the other arm.
void knees(Choreography* c, float b0, int beats, const Place& p)
{
    for (int k = 0; k < beats; ++k) {
        int foot = k % 2;
        // Each foot is up for 0.95 beat and the other lifts 0.05 beat after it lands, so both are
        // down only briefly. The -6 puts the foot in front of her.
        step_to(c, foot, b0 + k - 0.05f, b0 + k + 0.9f, p, foot == 0 ? HOME : -HOME, -6, 34);
    }
    c->phrase(b0, static_cast<float>(beats), [p](float b, PoseParams* q) {
        q->yaw = p.yaw;
        // The half-beat shift puts the deepest dip, 5 units, at the moment the sine below peaks.
        q->pelvis.y -= 2 + 3 * pulse(b - 0.5f);
        float l = std::max(0.0f, std::sin(PI * b));   // left knee up on even beats
        float r = std::max(0.0f, -std::sin(PI * b));
        for (int k = 0; k < 2; ++k) {
            float punch = k == 0 ? r : l;
            q->arm[k].forward = 0.3f + 1.2f * punch;
            q->arm[k].side = 0.25f;
            q->arm[k].elbow = 1.6f - 1.4f * punch;
        }
        q->chest_yaw = 0.15f * (l - r);
        q->pitch = 0.05f;
    });
}

// Steps on the beat from one place to another, still facing the same way.
void travel(Choreography* c, float b0, int beats, const Place& from, const Place& to)
{
    for (int k = 0; k < beats; ++k) {
        // Reaches 1 on the step before last, so both feet arrive: 4 beats give 1/3, 2/3, 1, 1. At
        // least 2 beats are needed, or the divisor is zero.
        float u = std::min(1.0f, static_cast<float>(k + 1) / static_cast<float>(beats - 1));
        // Only the position is interpolated; from.yaw is not used, and she faces to.yaw from the
        // first step.
        Place p{from.x + (to.x - from.x) * u, from.z + (to.z - from.z) * u, to.yaw};
        int foot = k % 2;
        step_to(c, foot, b0 + k + 0.05f, b0 + k + 0.55f, p, foot == 0 ? HOME : -HOME, 0, 7);
    }
    c->phrase(b0, static_cast<float>(beats), [to](float b, PoseParams* q) {
        q->yaw = to.yaw;
        bounce(q, b, 3);
        swing_arms(q, b, 0.45f);
    });
}
} // namespace

Choreography catwalk_walk()
{
    // Twenty-two steps on the beat down the catwalk (60.75 units each), the
    // feet placed on one line, then a stop, a pose, a turn and a last pose.
    const float step = 60.75f;
    // That makes a beat 0.45 s, and the walk begins about 1350 units up the z axis, moving toward
    // smaller z.
    const float stop = 22.2222f;  // 10 s
    Choreography c(40, false);
    auto path_z = [=](float b) {
        if (b <= 21.5f)
            return step * (stop - b);
        float u = std::min(1.0f, (b - 21.5f) / 2.0f);
        // Slowing from full speed to rest over two beats.
        return step * (stop - 21.5f) - step * 2.0f * (u - 0.5f * u * u);
    };
    const float rest_z = path_z(30);
    // The feet start where steps for beats -1 and -2 would have landed, continuing the alternation
    // of the loop below backwards.
    c.set_feet({3, 0, path_z(-1) - step * 0.5f}, {-3, 0, path_z(-2) - step * 0.5f}, 0.1f, -0.1f);
    for (int n = 0; n <= 22; ++n) {
        int foot = n % 2 == 0 ? 1 : 0;
        // A foot lands half a step ahead of the pelvis, which passes over it half a beat later.
        // The lower bound stops any foot from landing more than 3 units past the resting point.
        float z = std::max(path_z(static_cast<float>(n)) - step * 0.5f, rest_z - 3.0f);
        float x = foot == 0 ? 3.0f : -3.0f;
        c.step({foot, n - 0.8f, static_cast<float>(n), x, z, foot == 0 ? 0.1f : -0.1f, 9});
    }
    // The trailing foot closes beside the other at the stop.
    c.step({0, 22.6f, 23.2f, 9, rest_z + 2, 0.25f, 5});
    Place at{0, rest_z, 0};
    c.pelvis_path([=](float b) {
        // The path is already at rest from beat 23.5, so switching to the constant causes no jump.
        if (b < 24)
            return Vec3{0, 0, path_z(b)};
        return Vec3{0, 0, rest_z};
    });
    c.phrase(-2, 25.5f, [=](float b0, PoseParams* q) {
        // The phrase starts at beat -2, so this recovers the beat of the whole walk and keeps the
        // swing in step with the feet. It ends at 23.5, where the pose begins.
        float b = b0 - 2;
        float s = std::sin(PI * b);  // +1 while the left leg swings
        q->yaw = -0.1f * s;
        q->roll = 0.07f * std::cos(PI * b);
        q->pelvis.x = 2.5f * std::cos(PI * b);
        q->pelvis.y = -1.0f - 1.0f * pulse(b);
        q->chest_yaw = 0.14f * s;
        q->chest_roll = -0.05f * std::cos(PI * b);
        q->head_yaw = -0.04f * s;
        for (int k = 0; k < 2; ++k) {
            // Each arm swings against the leg on its own side, and the elbow bends further only on
            // the forward swing.
            float swing = k == 0 ? -s : s;
            q->arm[k].forward = 0.05f + 0.28f * swing;
            q->arm[k].side = 0.14f;
            q->arm[k].elbow = 0.3f + 0.15f * std::max(0.0f, swing);
        }
    });
    // Pose: weight on her right leg, left hand on the hip, head tilted.
    c.phrase(23.5f, 3.5f, [=](float b, PoseParams* q) {
        // Ramps over the first beat. The left arm moves from a relaxed side 0.12 and elbow 0.25 to
        // the values hand_on_hip uses, 0.7 and 1.8.
        float in = smooth(b / 1.0f);
        q->pelvis.x = -4 * in;
        q->roll = -0.08f * in;
        q->chest_roll = 0.06f * in;
        q->head_roll = 0.12f * in;
        q->head_yaw = 0.15f * in;
        q->arm[0].side = 0.12f + (0.7f - 0.12f) * in;
        q->arm[0].forward = -0.25f * in;
        q->arm[0].twist = 1.4f * in;
        q->arm[0].elbow = 0.25f + 1.55f * in;
        q->arm[0].wrist = 0.2f * in;
        q->arm[1].side = 0.15f;
        q->arm[1].elbow = 0.2f;
    });
    // A slow turn in eight small steps, then both hands on the hips.
    c.step({0, 26.5f, 26.9f, 10, rest_z, 0, 4});
    spin(&c, 27, 4, at);
    c.phrase(31, 9, [=](float b, PoseParams* q) {
        float in = smooth(b / 1.0f);
        q->pelvis.x = 3 * in;
        q->roll = 0.06f * in;
        q->chest_roll = -0.05f * in;
        q->head_roll = -0.08f * in;
        q->head_pitch = -0.05f * in;
        hand_on_hip(q, 0);
        hand_on_hip(q, 1);
        // Scales the values hand_on_hip has just written, so it must come after those calls.
        // Halfway through the ramp, side is 0.41.
        for (int k = 0; k < 2; ++k) {
            q->arm[k].side = 0.12f + (q->arm[k].side - 0.12f) * in;
            q->arm[k].forward *= in;
            q->arm[k].twist *= in;
            q->arm[k].elbow = 0.25f + (q->arm[k].elbow - 0.25f) * in;
            q->arm[k].wrist *= in;
        }
    });
    return c;
}

Choreography dance_in_place()
{
    Choreography c(32, true);
    Place o{0, 0, 0};
    // The phrases follow each other without gaps, and their lengths (8, 8, 4, 4, 8) add up to the
    // 32 given to the constructor. Changing one means shifting those after it.
    groove(&c, 0, 8, o);
    step_touch(&c, 8, 8, o);
    arms_wave(&c, 16, 4, o);
    spin(&c, 20, 4, o);
    point(&c, 24, 8, o);
    return c;
}

Choreography box_phrase()
{
    Choreography c(8, true);
    Place o{0, 0, 0};
    // Four beats make a single group, so she steps only to her right here.
    step_touch(&c, 0, 4, o);
    arms_wave(&c, 4, 4, o);
    return c;
}

Choreography box_fast_dance()
{
    Choreography c(24, true);
    Place o{0, 0, 0};
    // Here too the lengths 8, 4, 8 and 4 fill the 24 beats.
    knees(&c, 0, 8, o);
    spin(&c, 8, 4, o);
    point(&c, 12, 8, o);
    hip_roll(&c, 20, 4, o);
    return c;
}

Choreography long_dance()
{
    Choreography c(64, true);
    Place o{0, 0, 0};
    Place a{55, 35, 0.5f};
    Place b{-60, 45, -0.5f};
    // Each phrase must use the place where the previous travel ended, or the feet would be sent to
    // a different spot.
    groove(&c, 0, 8, o);
    travel(&c, 8, 4, o, a);
    step_touch(&c, 12, 8, a);
    point(&c, 20, 8, a);
    travel(&c, 28, 4, a, b);
    arms_wave(&c, 32, 8, b);
    spin(&c, 40, 4, b);
    hip_roll(&c, 44, 8, b);
    knees(&c, 52, 4, b);
    // Brings her back to the starting place, so the end of the dance meets its beginning.
    travel(&c, 56, 8, b, o);
    return c;
}
