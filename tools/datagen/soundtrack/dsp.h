// The soundtrack synthesiser's building blocks: oscillators, filters,
// envelopes, noise, automation curves and the send effects (reverb, delay).
#pragma once
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "datagen/output.h"

namespace soundtrack {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double note_hz(double note);

// White noise in [-1, 1) from the generator's seeded random source.
class Noise {
public:
    explicit Noise(uint64_t seed) : random_(seed) {}
    double next() { return random_.uniform() * 2.0 - 1.0; }

private:
    Random random_;
};

// The polyBLEP residual that rounds off a unit step at phase 0.
inline double blep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Band-limited sawtooth and pulse (polyBLEP corrections at the edges).
class Saw {
public:
    void set_hz(double hz) { increment_ = hz / kRate; }
    void set_phase(double phase) { phase_ = phase; }
    double next()
    {
        double t = phase_;
        phase_ += increment_;
        if (phase_ >= 1.0)
            phase_ -= 1.0;
        return 2.0 * t - 1.0 - blep(t, increment_);
    }

private:
    double phase_ = 0.0;
    double increment_ = 0.0;
};

class Pulse {
public:
    void set_hz(double hz) { increment_ = hz / kRate; }
    void set_phase(double phase) { phase_ = phase; }
    double next(double width = 0.5)
    {
        double t = phase_;
        phase_ += increment_;
        if (phase_ >= 1.0)
            phase_ -= 1.0;
        double v = t < width ? 1.0 : -1.0;
        v += blep(t, increment_);
        double t2 = t - width;
        if (t2 < 0.0)
            t2 += 1.0;
        return v - blep(t2, increment_);
    }

private:
    double phase_ = 0.0;
    double increment_ = 0.0;
};

class Sine {
public:
    void set_hz(double hz) { increment_ = hz / kRate; }
    double next();

private:
    double phase_ = 0.0;
    double increment_ = 0.0;
};

// Trapezoidal state-variable filter: low-, band- and high-pass outputs of
// one resonant two-pole section; stays stable under fast cutoff changes.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    void set(double hz, double q);
    Out run(double in)
    {
        double v3 = in - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, in - k_ * v1 - v2};
    }
    double low(double in) { return run(in).low; }
    double band(double in) { return run(in).band; }
    double high(double in) { return run(in).high; }

private:
    double ic1_ = 0.0, ic2_ = 0.0;
    double a1_ = 1.0, a2_ = 0.0, a3_ = 0.0, k_ = 1.0;
};

// One-pole low-pass; high() gives the complementary high-pass.
class OnePole {
public:
    void set(double hz);
    double low(double in) { state_ += coefficient_ * (in - state_); return state_; }
    double high(double in) { return in - low(in); }

private:
    double state_ = 0.0;
    double coefficient_ = 1.0;
};

// Attack-decay-sustain-release with a linear attack and exponential segments.
class Adsr {
public:
    void set(double attack_s, double decay_s, double sustain, double release_s);
    void gate_on() { stage_ = Stage::Attack; }
    void gate_off() { if (stage_ != Stage::Idle) stage_ = Stage::Release; }
    // Restarts the decay toward sustain without a new attack (legato notes).
    void retrigger_decay() { if (stage_ != Stage::Idle) stage_ = Stage::Decay; }
    double next()
    {
        switch (stage_) {
        case Stage::Idle:
            level_ = 0.0;
            break;
        case Stage::Attack:
            level_ += attack_step_;
            if (level_ >= 1.0) {
                level_ = 1.0;
                stage_ = Stage::Decay;
            }
            break;
        case Stage::Decay:
            level_ += (sustain_ - level_) * decay_coefficient_;
            if (std::abs(level_ - sustain_) < 1e-4)
                stage_ = Stage::Sustain;
            break;
        case Stage::Sustain:
            level_ = sustain_;
            break;
        case Stage::Release:
            // Aimed a little below zero, so it lands on zero in about three
            // time constants instead of creeping toward it for ever.
            level_ += (-0.05 - level_) * release_coefficient_;
            if (level_ <= 0.0) {
                level_ = 0.0;
                stage_ = Stage::Idle;
            }
            break;
        }
        return level_;
    }
    bool idle() const { return stage_ == Stage::Idle; }
    double level() const { return level_; }

private:
    enum class Stage { Idle, Attack, Decay, Sustain, Release };
    Stage stage_ = Stage::Idle;
    double level_ = 0.0;
    double attack_step_ = 1.0, decay_coefficient_ = 0.0, release_coefficient_ = 0.0, sustain_ = 1.0;
};

// Coefficient that moves a one-pole follower 63% of the way in `seconds`.
double time_coefficient(double seconds);

// Piecewise-linear automation over song beats; constant outside its keys.
class Curve {
public:
    Curve() = default;
    explicit Curve(double constant) { keys_.push_back({0.0, constant}); }
    Curve& key(double beat, double value);
    double at(double beat) const;
    bool empty() const { return keys_.empty(); }

private:
    std::vector<std::pair<double, double>> keys_;
};

// A stereo room: parallel damped combs into series all-passes per channel,
// the right channel tuned slightly apart for width.
class Reverb {
public:
    Reverb(double room, double damping);
    void run(double in_left, double in_right, double& out_left, double& out_right);

private:
    struct Comb {
        std::vector<double> line;
        size_t position = 0;
        double filter = 0.0;
    };
    struct Allpass {
        std::vector<double> line;
        size_t position = 0;
    };
    double comb(Comb& c, double in);
    static double allpass(Allpass& a, double in);

    Comb combs_[2][8];
    Allpass allpasses_[2][4];
    std::vector<double> predelay_[2];
    size_t predelay_position_ = 0;
    OnePole input_high_pass_[2];
    double feedback_, damping_;
};

// A ping-pong echo: the left input repeats on the right and back, each
// repeat darker and thinner than the one before.
class PingPongDelay {
public:
    PingPongDelay(int delay_samples, double feedback);
    void run(double in_left, double in_right, double& out_left, double& out_right);

private:
    std::vector<double> line_[2];
    size_t position_ = 0;
    double feedback_;
    OnePole tone_low_[2], tone_high_[2];
};

} // namespace soundtrack
