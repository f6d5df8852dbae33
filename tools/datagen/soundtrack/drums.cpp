// The soundtrack's drum and effect voices. Each one starts from silence
// (a short attack) and ends in silence (a short fade), so none of them clicks.
#include "datagen/soundtrack/drums.h"

#include <algorithm>
#include <cmath>

namespace soundtrack {

namespace {

// The six square waves of a metallic cymbal, mixed.
class Metal {
public:
    explicit Metal(double scale)
    {
        // The values are hertz at a scale of 1 and are not multiples of one another, which makes
        // the mix clang instead of sounding a note. The hats' scale of 1.35 spreads them from
        // about 277 to 1080 Hz, the crash's 1.9 from about 390 to 1520 Hz.
        static const double ratios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        for (int i = 0; i < 6; ++i)
            oscillators_[i].set_hz(ratios[i] * scale);
    }
    double next()
    {
        double sum = 0.0;
        for (Pulse& p : oscillators_)
            sum += p.next();
        // The average stays near the range of a single square wave, so the gains in the voices do
        // not depend on how many oscillators are mixed.
        return sum / 6.0;
    }

private:
    Pulse oscillators_[6];
};

// A sine whose pitch falls fast from a thump to the fundamental, with a
// short filtered click on top and a little saturation for weight.
class KickVoice : public Voiced<KickVoice> {
    friend class Voiced<KickVoice>;

public:
    // The note's length is not used: the hit lasts length_ samples, 0.42 s, however short or long
    // the note was written.
    KickVoice(const Note& n, int64_t start, uint64_t seed)
        : Voiced(start, 0), velocity_(n.velocity), soft_(n.variant == KickSoft), noise_(seed)
    {
        click_.set(3200.0, 0.9);
        length_ = static_cast<int64_t>(0.42 * kRate);
    }

private:
    bool sample(int64_t age, double, double& l, double&)
    {
        if (age >= length_)
            return false;
        double t = age / kRate;
        // The pitch starts at 208 Hz (138 Hz when soft) and closes in on 48 Hz with a 22 ms time
        // constant, so a full kick is at about 107 Hz after 22 ms.
        double hz = 48.0 + (soft_ ? 90.0 : 160.0) * std::exp(-t / 0.022);
        // The phase is summed sample by sample because the pitch keeps moving; computing it as hz
        // times t would bend the sweep.
        phase_ += hz / kRate;
        double body = std::sin(2.0 * kPi * phase_);
        // The level rises over 1.5 ms, holds at 1 until 40 ms and then decays. Both joins meet at
        // 1, so changing one piece means keeping the others level with it.
        double amp = t < 0.0015 ? t / 0.0015 : (t < 0.04 ? 1.0 : std::exp(-(t - 0.04) / 0.09));
        double click = soft_ ? 0.0 : click_.band(noise_.next()) * std::exp(-t / 0.004) * 0.7;
        double x = body * amp + click;
        // Dividing by tanh(1.6) maps an input of 1 back to 1, so the curve mostly lifts the
        // quieter parts: 0.5 becomes about 0.72.
        x = std::tanh(1.6 * x) / std::tanh(1.6);
        // Velocity comes after the saturation, so a quiet kick has the same tone as a loud one.
        l = x * velocity_ * tail_fade(age, length_, 0.04 * kRate);
        return true;
    }

    double velocity_;
    bool soft_;
    Noise noise_;
    Svf click_;
    double phase_ = 0.0;
    int64_t length_;
};

// A clap (three quick noise bursts and a tail) over a snare's tone and wires;
// the roll variant is a tighter snare alone.
class SnareVoice : public Voiced<SnareVoice> {
    friend class Voiced<SnareVoice>;

public:
    SnareVoice(const Note& n, int64_t start, uint64_t seed)
        : Voiced(start, 0), velocity_(n.velocity), roll_(n.variant == SnareRoll), noise_(seed)
    {
        clap_.set(1250.0, 1.3);
        wires_.set(2200.0, 0.7);
        length_ = static_cast<int64_t>((roll_ ? 0.22 : 0.45) * kRate);
    }

private:
    bool sample(int64_t age, double, double& l, double&)
    {
        if (age >= length_)
            return false;
        double t = age / kRate;
        // One noise value per sample feeds both the wires and the clap filter, so the two layers
        // move together.
        double n = noise_.next();
        double attack = std::min(1.0, t / 0.0008);
        body_phase_ += (178.0 + 90.0 * std::exp(-t / 0.012)) / kRate;
        double body = std::sin(2.0 * kPi * body_phase_) * std::exp(-t / (roll_ ? 0.03 : 0.05)) * attack;
        double wires = wires_.high(n) * std::exp(-t / (roll_ ? 0.06 : 0.13)) * attack;
        double x;
        // The roll leaves out the clap and uses the shorter decays, so that fast repeats stay
        // distinct.
        if (roll_) {
            x = 0.55 * body + 0.5 * wires;
        } else {
            double bursts = 0.0;
            // The bursts start at 0, 9.5 and 19 ms. Each falls with a 3.5 ms time constant, down
            // to about 7% when the next begins, which is what lets the ear hear separate claps.
            for (int k = 0; k < 3; ++k) {
                double tk = t - k * 0.0095;
                if (tk >= 0.0)
                    bursts += std::min(1.0, tk / 0.0005) * std::exp(-tk / 0.0035);
            }
            // The tail swells over 20 ms and so peaks at about 0.61 just after the last burst has
            // started, leaving the first one exposed.
            double tail = 0.75 * std::min(1.0, t / 0.02) * std::exp(-t / 0.1);
            x = 0.9 * clap_.band(n) * (bursts + tail) + 0.45 * body + 0.3 * wires;
        }
        l = x * velocity_ * tail_fade(age, length_, 0.03 * kRate);
        return true;
    }

    double velocity_;
    bool roll_;
    Noise noise_;
    Svf clap_, wires_;
    double body_phase_ = 0.0;
    int64_t length_;
};

// Closed and open hats: noise and metal through a high-pass; an open hat
// rings until the next closed one chokes it (its note length).
class HatVoice : public Voiced<HatVoice> {
    friend class Voiced<HatVoice>;

public:
    HatVoice(const Note& n, int64_t start, int64_t gate, bool open, uint64_t seed)
        : Voiced(start, gate), velocity_(n.velocity), open_(open), noise_(seed), metal_(1.35)
    {
        high_.set(open ? 6800.0 : 7600.0, 0.8);
        // An open hat stops at its gate but never rings past 0.5 s: a gate of 0.2 s gives about
        // 8820 samples, a gate of 1 s about 22050. A closed hat ignores the gate.
        length_ = open ? std::min<int64_t>(gate, static_cast<int64_t>(0.5 * kRate))
                       : static_cast<int64_t>(0.09 * kRate);
        // Harder closed hats ring a little longer: the time constant is 22 ms at velocity 0.5 and
        // 28 ms at velocity 1.
        decay_ = open ? 0.16 : 0.016 + 0.012 * velocity_;
    }

private:
    bool sample(int64_t age, double, double& l, double&)
    {
        if (age >= length_)
            return false;
        double t = age / kRate;
        double x = high_.high(0.6 * noise_.next() + 0.5 * metal_.next());
        double env = std::min(1.0, t / 0.0004) * std::exp(-t / decay_);
        // The 6 ms fade matters most for an open hat cut early, whose envelope is still high:
        // about 0.54 after 0.1 s.
        l = x * env * velocity_ * tail_fade(age, length_, 0.006 * kRate);
        return true;
    }

    double velocity_;
    bool open_;
    Noise noise_;
    Metal metal_;
    Svf high_;
    int64_t length_;
    double decay_;
};

// A crash cymbal, a short accent splash, or a reversed cymbal swelling up to
// its end (the note's end is where a section begins).
class CrashVoice : public Voiced<CrashVoice> {
    friend class Voiced<CrashVoice>;

public:
    // Flipping some bits of the seed gives the right channel its own noise, which makes the cymbal
    // wide, while the metal part is shared by both sides and stays in the centre.
    CrashVoice(const Note& n, int64_t start, int64_t gate, uint64_t seed)
        : Voiced(start, gate), velocity_(n.velocity), variant_(n.variant), noise_left_(seed), noise_right_(seed ^ 0xABCDEFull),
          metal_(1.9)
    {
        for (Svf& f : high_)
            f.set(4800.0, 0.7);
        if (variant_ == CrashReverse)
            length_ = gate;
        else
            length_ = static_cast<int64_t>((variant_ == CrashShort ? 1.2 : 3.2) * kRate);
    }

private:
    bool sample(int64_t age, double, double& l, double& r)
    {
        if (age >= length_)
            return false;
        double t = age / kRate;
        double env;
        if (variant_ == CrashReverse) {
            // A length of 0 has already returned at the age check, so this division does not meet
            // a zero.
            double p = static_cast<double>(age) / static_cast<double>(length_);
            // The cube holds the swell back until late: 0.125 at the halfway point, about 0.42 at
            // three quarters.
            env = p * p * p;
        } else {
            double decay = variant_ == CrashShort ? 0.22 : 0.8;
            // The weights 0.75 and 0.25 add up to 1, so the hit peaks near 1; the 50 ms part gives
            // it bite and the slower part the ring.
            env = std::min(1.0, t / 0.0006) * (0.75 * std::exp(-t / decay) + 0.25 * std::exp(-t / 0.05));
        }
        double metal = metal_.next();
        // A reversed cymbal is loudest at its very end, so it gets only 4 ms of fade; 0.2 s would
        // swallow the peak. The other variants have nearly died away by then.
        double fade = tail_fade(age, length_, (variant_ == CrashReverse ? 0.004 : 0.2) * kRate);
        double gain = env * velocity_ * fade;
        l = high_[0].high(0.7 * noise_left_.next() + 0.35 * metal) * gain;
        r = high_[1].high(0.7 * noise_right_.next() + 0.35 * metal) * gain;
        return true;
    }

    double velocity_;
    int variant_;
    Noise noise_left_, noise_right_;
    Metal metal_;
    Svf high_[2];
    int64_t length_;
};

// Noise through a resonant band-pass sweeping up over the note, growing
// louder toward the drop it announces.
class RiserVoice : public Voiced<RiserVoice> {
    friend class Voiced<RiserVoice>;

public:
    RiserVoice(const Note& n, int64_t start, int64_t gate, uint64_t seed)
        : Voiced(start, gate), velocity_(n.velocity), noise_left_(seed), noise_right_(seed ^ 0x77ull)
    {
    }

private:
    bool sample(int64_t age, double, double& l, double& r)
    {
        if (age >= gate_)
            return false;
        double p = static_cast<double>(age) / static_cast<double>(gate_);
        // Retuning every 16 samples, about 0.36 ms, saves a pow and two tan calls on the samples
        // between. Age 0 qualifies, so a voice starting there has its bands tuned before their
        // first use.
        if (age % 16 == 0) {
            // The sweep covers equal musical intervals in equal times: halfway it is at about 1446
            // Hz, not at the midpoint in hertz. The right band runs 6% higher for width and ends
            // at 10070 Hz.
            double hz = 220.0 * std::pow(9500.0 / 220.0, p);
            band_[0].set(hz, 2.2);
            band_[1].set(hz * 1.06, 2.2);
        }
        // The squared position makes the riser a quarter as loud halfway through as it would be at
        // the end without the fade.
        double gain = p * p * velocity_ * tail_fade(age, gate_, 0.012 * kRate);
        l = band_[0].band(noise_left_.next()) * gain;
        r = band_[1].band(noise_right_.next()) * gain;
        return true;
    }

    double velocity_;
    Noise noise_left_, noise_right_;
    Svf band_[2];
};

// A deep falling boom with a soft noise burst: marks the big downbeats.
class ImpactVoice : public Voiced<ImpactVoice> {
    friend class Voiced<ImpactVoice>;

public:
    ImpactVoice(const Note& n, int64_t start, uint64_t seed) : Voiced(start, 0), velocity_(n.velocity), noise_(seed)
    {
        low_.set(700.0, 0.7);
        length_ = static_cast<int64_t>(2.6 * kRate);
    }

private:
    bool sample(int64_t age, double, double& l, double&)
    {
        if (age >= length_)
            return false;
        double t = age / kRate;
        // The boom falls from 94 Hz toward 34 Hz, more slowly than the kick, with a 140 ms time
        // constant.
        phase_ += (34.0 + 60.0 * std::exp(-t / 0.14)) / kRate;
        double attack = std::min(1.0, t / 0.003);
        double boom = std::sin(2.0 * kPi * phase_) * std::exp(-t / 0.55) * attack;
        double burst = low_.low(noise_.next()) * std::exp(-t / 0.18) * attack;
        // After 2.2 s, when the fade sets in, the boom is already below 2%, so the cut at 2.6 s
        // goes unheard.
        l = (boom + 0.8 * burst) * velocity_ * tail_fade(age, length_, 0.4 * kRate);
        return true;
    }

    double velocity_;
    Noise noise_;
    Svf low_;
    double phase_ = 0.0;
    int64_t length_;
};

} // namespace

// Both hat tracks share one class, told apart by the open flag. The gate is counted in samples, as
// the voices compare it with lengths built from kRate; kick, snare and impact are not given it.
// Callers have to handle the null returned for other tracks.
std::unique_ptr<Voice> make_drum_voice(Track track, const Note& n, int64_t start, int64_t gate, uint64_t seed)
{
    switch (track) {
    case Kick: return std::make_unique<KickVoice>(n, start, seed);
    case Snare: return std::make_unique<SnareVoice>(n, start, seed);
    case HatClosed: return std::make_unique<HatVoice>(n, start, gate, false, seed);
    case HatOpen: return std::make_unique<HatVoice>(n, start, gate, true, seed);
    case Crash: return std::make_unique<CrashVoice>(n, start, gate, seed);
    case Riser: return std::make_unique<RiserVoice>(n, start, gate, seed);
    case Impact: return std::make_unique<ImpactVoice>(n, start, seed);
    default: return nullptr;
    }
}

} // namespace soundtrack
