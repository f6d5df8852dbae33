// The soundtrack synthesiser's building blocks.
#include "datagen/soundtrack/dsp.h"

#include <algorithm>
#include <cmath>

namespace soundtrack {

double note_hz(double note)
{
    // Twelve steps double the frequency, so 57 gives 220 Hz; fractional notes work too, which
    // allows detuning and slides.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double Sine::next()
{
    double v = std::sin(2.0 * kPi * phase_);
    phase_ += increment_;
    // One subtraction is enough as long as the frequency stays below kRate, when a step is less
    // than a full cycle.
    if (phase_ >= 1.0)
        phase_ -= 1.0;
    return v;
}

void Svf::set(double hz, double q)
{
    // The tangent below grows without bound toward half the sample rate, so the cutoff is held
    // between 10 and 19845 Hz. Only coefficients change here; the filter's state is kept, so a
    // sounding voice can be retuned.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    double g = std::tan(kPi * hz / kRate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void OnePole::set(double hz)
{
    coefficient_ = 1.0 - std::exp(-2.0 * kPi * hz / kRate);
}

double time_coefficient(double seconds)
{
    // A time of zero means a jump to the target in one step, and avoids dividing by zero.
    if (seconds <= 0.0)
        return 1.0;
    return 1.0 - std::exp(-1.0 / (seconds * kRate));
}

void Adsr::set(double attack_s, double decay_s, double sustain, double release_s)
{
    // The floor of one sample makes a zero attack reach full level on the first step; 10 ms gives
    // steps of 1/441.
    attack_step_ = 1.0 / std::max(1.0, attack_s * kRate);
    decay_coefficient_ = time_coefficient(decay_s);
    release_coefficient_ = time_coefficient(release_s);
    sustain_ = sustain;
}

Curve& Curve::key(double beat, double value)
{
    // Keys stay sorted by beat whatever order they are added in. A key on an existing beat goes
    // after the earlier one, so two keys on one beat make a jump.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), beat,
                               [](double b, const std::pair<double, double>& k) { return b < k.first; });
    keys_.insert(it, {beat, value});
    return *this;
}

double Curve::at(double beat) const
{
    // A curve without keys acts as a gain of 1.
    if (keys_.empty())
        return 1.0;
    if (beat <= keys_.front().first)
        return keys_.front().second;
    if (beat >= keys_.back().first)
        return keys_.back().second;
    // The beat now lies strictly between the first and last keys, so there is a key on either side
    // and `it - 1` is valid.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), beat,
                               [](double b, const std::pair<double, double>& k) { return b < k.first; });
    const auto& hi = *it;
    const auto& lo = *(it - 1);
    double span = hi.first - lo.first;
    if (span <= 0.0)
        return hi.second;
    // With keys (4, 0) and (8, 1), beat 5 gives 0.25.
    return lo.second + (hi.second - lo.second) * (beat - lo.first) / span;
}

// A room from 0 to 1 maps to a feedback of 0.7 to 0.98; it has to stay below 1 or the tail would
// not die away.
Reverb::Reverb(double room, double damping)
    : feedback_(0.7 + 0.28 * room), damping_(0.4 * damping)
{
    static const int comb_lengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int allpass_lengths[4] = {556, 441, 341, 225};
    const int spread = 23;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 8; ++i)
            combs_[ch][i].line.assign(comb_lengths[i] + ch * spread, 0.0);
        for (int i = 0; i < 4; ++i)
            allpasses_[ch][i].line.assign(allpass_lengths[i] + ch * spread, 0.0);
        // Both channels' lines have the same size, 970 samples, because they share
        // predelay_position_.
        predelay_[ch].assign(static_cast<size_t>(0.022 * kRate), 0.0);
        input_high_pass_[ch].set(220.0);
    }
}

double Reverb::comb(Comb& c, double in)
{
    double out = c.line[c.position];
    // The low-pass sits inside the loop, so the tail loses more treble with every pass.
    c.filter = out * (1.0 - damping_) + c.filter * damping_;
    c.line[c.position] = in + c.filter * feedback_;
    if (++c.position == c.line.size())
        c.position = 0;
    return out;
}

double Reverb::allpass(Allpass& a, double in)
{
    double delayed = a.line[a.position];
    a.line[a.position] = in + delayed * 0.5;
    if (++a.position == a.line.size())
        a.position = 0;
    return delayed - in;
}

void Reverb::run(double in_left, double in_right, double& out_left, double& out_right)
{
    double in[2] = {input_high_pass_[0].high(in_left), input_high_pass_[1].high(in_right)};
    double delayed[2];
    for (int ch = 0; ch < 2; ++ch) {
        delayed[ch] = predelay_[ch][predelay_position_];
        predelay_[ch][predelay_position_] = in[ch];
    }
    if (++predelay_position_ == predelay_[0].size())
        predelay_position_ = 0;

    // Both channels' combs get the same mono input, and the stereo width comes from their
    // different line lengths. The small factor makes room for the build-up in eight summed combs.
    double mono = (delayed[0] + delayed[1]) * 0.015;
    double out[2];
    for (int ch = 0; ch < 2; ++ch) {
        double sum = 0.0;
        for (Comb& c : combs_[ch])
            sum += comb(c, mono);
        for (Allpass& a : allpasses_[ch])
            sum = allpass(a, sum);
        out[ch] = sum;
    }
    // No dry signal is mixed in: the first sound comes out after the pre-delay and the shortest
    // comb, 970 + 1116 samples or about 47 ms.
    out_left = out[0];
    out_right = out[1];
}

PingPongDelay::PingPongDelay(int delay_samples, double feedback) : feedback_(feedback)
{
    for (int ch = 0; ch < 2; ++ch) {
        line_[ch].assign(static_cast<size_t>(delay_samples), 0.0);
        tone_low_[ch].set(3800.0);
        tone_high_[ch].set(280.0);
    }
}

void PingPongDelay::run(double in_left, double in_right, double& out_left, double& out_right)
{
    double from_left = line_[0][position_];
    double from_right = line_[1][position_];
    // Each line feeds the other: a repeat crosses the stereo field.
    double into_left = in_left + in_right + feedback_ * from_right;
    // Input enters the left line only, so a sound is heard on the left after one delay, on the
    // right after two, scaled by feedback_, then on the left again.
    double into_right = feedback_ * from_left;
    line_[0][position_] = tone_high_[0].high(tone_low_[0].low(into_left));
    line_[1][position_] = tone_high_[1].high(tone_low_[1].low(into_right));
    if (++position_ == line_[0].size())
        position_ = 0;
    out_left = from_left;
    out_right = from_right;
}

} // namespace soundtrack
