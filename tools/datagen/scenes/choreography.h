// Choreography: footsteps planted on the floor and phrases of upper-body
// movement on the beat, evaluated into dancer poses at any beat. Feet stay
// exactly where they were put between their steps; the pelvis follows the
// feet that carry the weight and is lowered until both legs reach.
#pragma once
#include <functional>
#include <vector>

#include "datagen/scenes/dancer.h"

struct FootStep {
    int foot;            // 0 left, 1 right
    float lift, land;    // beats
    float x, z, yaw;     // where the ankle lands (floor position) and the foot's turn
    float height = 6;    // how high the ankle travels in between
};

// Upper body for one phrase, given the beat within the phrase: writes the
// pelvis offset (pelvis = dx, dy, dz: right, up, ahead in the dancer's frame),
// its turn, chest, head and arm angles into the pose. The function may be
// called a little before its start and after its end (blending).
using PhraseFunction = std::function<void(float beat, PoseParams* pose)>;

struct Phrase {
    float start, length;
    PhraseFunction upper;
};

class Choreography {
public:
    Choreography(float length_beats, bool loop) : length_(length_beats), loop_(loop) {}

    void set_feet(Vec3 left, Vec3 right, float yaw_left, float yaw_right);
    void step(const FootStep& s) { steps_.push_back(s); }
    void phrase(float start, float length, PhraseFunction upper) { phrases_.push_back({start, length, std::move(upper)}); }
    // An explicit pelvis path over the floor instead of following the feet.
    void pelvis_path(std::function<Vec3(float beat)> path) { path_ = std::move(path); }

    float length() const { return length_; }
    PoseParams eval(float beat) const;

    // Where a foot is at a beat (ankle position and turn), and whether it carries weight.
    void foot_at(int foot, float beat, Vec3* ankle, float* yaw, float* pitch, float* weight) const;

private:
    float wrap(float beat) const;
    Vec3 support(float beat) const;
    void upper(float beat, PoseParams* pose) const;

    float length_;
    bool loop_;
    Vec3 start_[2] = {{10, 8, 0}, {-10, 8, 0}};
    float start_yaw_[2] = {0, 0};
    std::vector<FootStep> steps_;
    std::vector<Phrase> phrases_;
    std::function<Vec3(float)> path_;
};

// The neutral upper body every phrase starts from.
void neutral_upper(PoseParams* pose);

// Samples a choreography into the parts' matrices: key k at beat
// (k * seconds_per_key - phase_seconds) / 0.45.
struct MotionTrackSpec;
std::vector<MotionTrackSpec> sample_motion(const Choreography& c, int keys, float seconds_per_key, float phase_seconds);

// The five motions of the show.
Choreography catwalk_walk();      // motion01
Choreography dance_in_place();    // motion02
Choreography box_phrase();        // motion03
Choreography box_fast_dance();    // motion04
Choreography long_dance();        // motion05
