// The soundtrack's instruments. Every voice starts from silence and ends in
// silence (short attacks and fades) so that nothing clicks where notes or
// sections meet.
#include "datagen/soundtrack/instruments.h"

#include <algorithm>
#include <cmath>

#include "datagen/soundtrack/drums.h"
#include "datagen/soundtrack/voice.h"

namespace soundtrack {

namespace {

// A deterministic seed for a voice's noise and phases.
uint64_t voice_seed(int track, size_t index)
{
    // Depends on the track and note index alone, so rendering the same score again gives the same
    // phases and noise. Both multipliers are prime, so neighbouring notes and tracks get different
    // seeds: the next note of a track is 104729 further on.
    return 0x5EEDull * 1000003ull + static_cast<uint64_t>(track) * 7919ull + index * 104729ull + 1;
}

// Plays each note as a new voice; voices end by themselves. With a shared
// filter (the pads) the voices are summed first and low-passed together at
// the brightness of the score.
class PolyInstrument : public Instrument {
public:
    // The notes must be sorted by start, because render_voices() stops looking at the first one
    // that begins after the block.
    PolyInstrument(Track track, const std::vector<TimedNote>& notes, bool shared_filter)
        : track_(track), notes_(notes), shared_filter_(shared_filter)
    {
    }
    bool render(int64_t block_start, int count, double tone, double* left, double* right) override
    {
        if (shared_filter_) {
            // Squaring the tone makes the dark end finer: 350 Hz at tone 0, 1650 Hz at 0.5 and
            // 5550 Hz at 1. The cutoff is set once per call, while the filters' state carries over
            // from block to block.
            double hz = 350.0 + 5200.0 * tone * tone;
            filter_[0].set(hz, 0.75);
            filter_[1].set(hz * 1.03, 0.75);
            bool sounded = false;
            // Works in pieces of at most 256 samples so that the scratch buffers have a fixed size
            // on the stack. They are zeroed again for each piece because the voices are summed
            // into them.
            for (int at = 0; at < count; at += kScratch) {
                int n = std::min(kScratch, count - at);
                double scratch_l[kScratch] = {}, scratch_r[kScratch] = {};
                // The |= evaluates its right side even when sounded is already true. A
                // short-circuiting || would skip rendering the later pieces.
                sounded |= render_voices(block_start + at, n, tone, scratch_l, right ? scratch_r : nullptr);
                for (int i = 0; i < n; ++i) {
                    left[at + i] += filter_[0].low(scratch_l[i]);
                    if (right)
                        right[at + i] += filter_[1].low(scratch_r[i]);
                }
            }
            return sounded;
        }
        return render_voices(block_start, count, tone, left, right);
    }

protected:
    // Called once per note, when the rendering reaches it. The start may lie inside the block
    // being rendered; the gate is the length in samples until release.
    virtual std::unique_ptr<Voice> make_voice(const Note& note, int64_t start, int64_t gate, uint64_t seed) = 0;

private:
    static constexpr int kScratch = 256;

    bool render_voices(int64_t block_start, int count, double tone, double* left, double* right)
    {
        // Starts the notes that begin before the end of this block, then renders the live voices.
        // With a block of 0 to 255, a note at sample 256 waits for the next call. Since next_
        // moves forward alone, blocks have to be rendered in ascending order.
        int64_t block_end = block_start + count;
        while (next_ < notes_.size() && notes_[next_].start < block_end) {
            const TimedNote& n = notes_[next_];
            voices_.push_back(make_voice(n.note, n.start, n.gate, voice_seed(track_, next_)));
            ++next_;
        }
        // Taken before finished voices are removed, so a block in which the last voice ends still
        // counts as sounding.
        bool sounded = !voices_.empty();
        // The index stays put after an erase, because the next voice has moved into that slot;
        // advancing as well would skip its samples for this block.
        for (size_t i = 0; i < voices_.size();) {
            if (!voices_[i]->render(block_start, count, tone, left, right))
                voices_.erase(voices_.begin() + static_cast<long>(i));
            else
                ++i;
        }
        return sounded;
    }

    Track track_;
    std::vector<TimedNote> notes_;
    bool shared_filter_;
    Svf filter_[2];
    // Index of the first note not yet started.
    size_t next_ = 0;
    std::vector<std::unique_ptr<Voice>> voices_;
};

// ---------------------------------------------------------------- chords

// A wide pad: six detuned saws, alternately left and right, with slow
// attack and release (the pad track low-passes all its voices together).
class PadVoice : public Voiced<PadVoice> {
    // Lets the base template reach the private sample().
    friend class Voiced<PadVoice>;

public:
    PadVoice(const Note& n, int64_t start, int64_t gate, uint64_t seed) : Voiced(start, gate), velocity_(n.velocity)
    {
        // Offsets in hundredths of a semitone: -16 becomes -0.16 of a key, which note_hz() takes
        // as a fractional key.
        static const double cents[6] = {-16.0, -9.0, -3.0, 4.0, 10.0, 15.0};
        Random random(seed);
        for (int i = 0; i < 6; ++i) {
            saws_[i].set_hz(note_hz(n.key + cents[i] / 100.0));
            // Random phases keep the six saws from starting in step, which would make a sharp peak
            // at the onset.
            saws_[i].set_phase(random.uniform());
        }
        envelope_.set(0.45, 1.5, 0.8, 1.1);
        envelope_.gate_on();
    }

private:
    bool sample(int64_t age, double, double& l, double& r)
    {
        // Release is triggered on the single sample where age equals gate_, so sample() relies on
        // being called for consecutive ages; skipping that one would leave the note held.
        if (age == gate_)
            envelope_.gate_off();
        double env = envelope_.next();
        // Idleness is tested after the gate has passed, so a voice cannot end while its note is
        // still held. Returning false ends the voice.
        if (age > gate_ && envelope_.idle())
            return false;
        // Odd saws left, even ones right, the two inner ones shared a little.
        double s3 = saws_[3].next(), s2 = saws_[2].next();
        // By array index, saws 0, 2 and 4 go left and 1, 3 and 5 right. The weights on a side add
        // up to 3.4, so with the 0.24 below a full-velocity pad reaches at most 0.816 of a saw's
        // peak. Saws 2 and 3 are read into locals because next() advances the oscillator and both
        // sides need the same value.
        double a = saws_[0].next() + s2 + saws_[4].next() + 0.4 * s3;
        double b = saws_[1].next() + s3 + saws_[5].next() + 0.4 * s2;
        double gain = env * velocity_ * 0.24;
        l = a * gain;
        r = b * gain;
        return true;
    }

    double velocity_;
    Saw saws_[6];
    Adsr envelope_;
};

// A short chord stab: three saws with a snappy filter envelope.
class StabVoice : public Voiced<StabVoice> {
    friend class Voiced<StabVoice>;

public:
    StabVoice(const Note& n, int64_t start, int64_t gate, uint64_t seed) : Voiced(start, gate), velocity_(n.velocity)
    {
        static const double cents[3] = {-9.0, 0.0, 8.0};
        Random random(seed);
        for (int i = 0; i < 3; ++i) {
            saws_[i].set_hz(note_hz(n.key + cents[i] / 100.0));
            saws_[i].set_phase(random.uniform());
        }
        envelope_.set(0.002, 0.2, 0.3, 0.07);
        envelope_.gate_on();
    }

private:
    bool sample(int64_t age, double tone, double& l, double& r)
    {
        if (age == gate_)
            envelope_.gate_off();
        double env = envelope_.next();
        if (age > gate_ && envelope_.idle())
            return false;
        // The exponential and the filter coefficients are refreshed every 16 samples to save work.
        // Age 0 passes the test, so the filters are set before their first use.
        if (age % 16 == 0) {
            double t = age / kRate;
            // At tone 1 the cutoff starts at 5650 Hz and has dropped to about 2363 Hz after 0.09
            // s. The 450 Hz floor does not depend on the tone, so a dark score still lets the stab
            // through.
            double hz = 450.0 + 5200.0 * tone * std::exp(-t / 0.09);
            filter_[0].set(hz, 1.4);
            filter_[1].set(hz, 1.4);
        }
        double middle = saws_[1].next();
        double gain = env * velocity_ * 0.3;
        // The outer saws are kept to one side each and the middle one is shared. Each side has its
        // own filter since the two inputs differ.
        l = filter_[0].low(saws_[0].next() + 0.6 * middle) * gain;
        r = filter_[1].low(saws_[2].next() + 0.6 * middle) * gain;
        return true;
    }

    double velocity_;
    Saw saws_[3];
    Svf filter_[2];
    Adsr envelope_;
};

// A plucked arpeggio note: saw and narrow pulse, a fast-closing filter.
class PluckVoice : public Voiced<PluckVoice> {
    friend class Voiced<PluckVoice>;

public:
    // Takes no seed: the oscillators keep their initial phases, so the attack is the same on
    // repeated notes.
    PluckVoice(const Note& n, int64_t start, int64_t gate) : Voiced(start, gate), velocity_(n.velocity)
    {
        double hz = note_hz(n.key);
        saw_.set_hz(hz);
        // About 5 cents sharp, so the pulse beats slowly against the saw: 1.3 times a second at
        // 440 Hz.
        pulse_.set_hz(hz * 1.003);
        // With a sustain of 0 the note dies away even while held; the voice itself stays until its
        // gate has passed.
        envelope_.set(0.001, 0.26, 0.0, 0.06);
        envelope_.gate_on();
    }

private:
    // Writes l alone, in keeping with track_is_stereo(), which reports Pluck as mono.
    bool sample(int64_t age, double tone, double& l, double&)
    {
        if (age == gate_)
            envelope_.gate_off();
        double env = envelope_.next();
        if (age > gate_ && envelope_.idle())
            return false;
        if (age % 16 == 0) {
            double t = age / kRate;
            // At tone 1 the cutoff falls from 6720 Hz to about 2611 Hz in 0.075 s, towards the
            // fixed 220 Hz.
            filter_.set(220.0 + 6500.0 * tone * std::exp(-t / 0.075), 1.6);
        }
        double x = saw_.next() + 0.5 * pulse_.next(0.32);
        l = filter_.low(x) * env * velocity_ * 0.5;
        return true;
    }

    double velocity_;
    Saw saw_;
    Pulse pulse_;
    Svf filter_;
    Adsr envelope_;
};

// The voice for each note of a polyphonic track.
class VoiceInstrument : public PolyInstrument {
public:
    // Pads alone use the shared filter; stabs and plucks carry a filter per voice because theirs
    // follows the age of the note.
    VoiceInstrument(Track track, const std::vector<TimedNote>& notes)
        : PolyInstrument(track, notes, track == Pad), track_(track)
    {
    }

protected:
    std::unique_ptr<Voice> make_voice(const Note& n, int64_t start, int64_t gate, uint64_t seed) override
    {
        switch (track_) {
        case Pad: return std::make_unique<PadVoice>(n, start, gate, seed);
        case Stab: return std::make_unique<StabVoice>(n, start, gate, seed);
        case Pluck: return std::make_unique<PluckVoice>(n, start, gate);
        // Tracks without a case above go to the drum voices, so a new pitched track needs its own
        // case here.
        default: return make_drum_voice(track_, n, start, gate, seed);
        }
    }

private:
    Track track_;
};

// ---------------------------------------------------------------- mono synths

struct MonoPatch {
    int saws;               // 1, or 3 detuned (stereo: outer ones left and right)
    double detune_cents;
    double sub;             // level of a sine at the note's pitch, for weight
    double cutoff;          // filter base (Hz) before the score's tone
    double env_amount;      // filter envelope depth (Hz)
    double env_decay;       // seconds
    double resonance;       // filter Q
    double accent;          // extra envelope depth and level for loud notes
    double attack, decay, sustain, release;
    double glide;           // seconds, for sliding notes
    double vibrato_depth;   // semitones
    double vibrato_delay;   // seconds after a new note
    double drive;           // saturation, 0 = none
    double gain;
    // When false, the right side is a copy of the filtered left one.
    bool stereo;
};

// One voice that follows its notes in turn: a new note retriggers the
// envelopes, a sliding note glides there from the previous pitch.
class MonoSynth : public Instrument {
public:
    // Phases are drawn once here and not reset by notes, so the oscillators run on from one note
    // to the next.
    MonoSynth(const MonoPatch& patch, const std::vector<TimedNote>& notes, uint64_t seed) : patch_(patch), notes_(notes)
    {
        Random random(seed);
        for (Saw& s : saws_)
            s.set_phase(random.uniform());
        envelope_.set(patch.attack, patch.decay, patch.sustain, patch.release);
        // A factor per sample that brings the filter envelope down to 1/e after env_decay seconds.
        filter_decay_ = std::exp(-1.0 / (patch.env_decay * kRate));
        glide_coefficient_ = time_coefficient(patch.glide);
    }

    bool render(int64_t block_start, int count, double tone, double* left, double* right) override
    {
        bool sounded = false;
        for (int i = 0; i < count; ++i) {
            int64_t s = block_start + i;
            // Notes are triggered before the gate is checked. If one note ends at sample 1000 and
            // a sliding one starts there, the gate is still open and the slide works; in the
            // reverse order it would retrigger. Of several notes on the same sample, the last sets
            // the pitch.
            while (next_ < notes_.size() && notes_[next_].start <= s)
                trigger(notes_[next_++], s);
            if (gate_ && s >= gate_end_) {
                gate_ = false;
                envelope_.gate_off();
            }
            double env = envelope_.next();
            // While silent, the oscillators, glide and filter envelope stand still; trigger()
            // opens the envelope again.
            if (envelope_.idle())
                continue;
            sounded = true;
            // Covers a fixed fraction of the remaining distance per sample. After a note that does
            // not slide, pitch_ already equals target_ and this changes nothing.
            pitch_ += (target_ - pitch_) * glide_coefficient_;
            double age = static_cast<double>(s - note_start_) / kRate;
            double vibrato = 0.0;
            if (patch_.vibrato_depth > 0.0 && age > patch_.vibrato_delay) {
                // The vibrato fades in over 0.4 s once the delay is over. For the lead, 0.48 s
                // into a note it has reached half its depth, 0.065 semitones.
                double depth = std::min(1.0, (age - patch_.vibrato_delay) / 0.4) * patch_.vibrato_depth;
                vibrato = depth * std::sin(2.0 * kPi * 5.3 * age);
            }
            // Pitch and cutoff are refreshed every 8 samples. trigger() zeroes the counter so that
            // a new note takes effect on its first sample.
            if (counter_++ % 8 == 0)
                update_oscillators(pitch_ + vibrato, tone);
            filter_env_ *= filter_decay_;

            double l, r;
            if (patch_.saws == 3) {
                double middle = saws_[1].next();
                l = saws_[0].next() + 0.7 * middle;
                r = saws_[2].next() + 0.7 * middle;
                l *= 0.6;
                r *= 0.6;
            } else {
                l = r = saws_[0].next();
            }
            // Added after the filter, so a closing cutoff does not thin out the bottom.
            double sub = patch_.sub > 0.0 ? patch_.sub * sub_.next() : 0.0;
            l = filters_[0].low(l);
            r = patch_.stereo ? filters_[1].low(r) : l;
            double gain = env * velocity_gain_ * patch_.gain;
            l = (l + sub) * gain;
            r = (r + sub) * gain;
            if (patch_.drive > 0.0) {
                // Dividing by tanh(drive) keeps an input of 1 at 1 while lifting quieter levels:
                // with drive 1.2, 0.5 becomes about 0.64.
                double norm = std::tanh(patch_.drive);
                l = std::tanh(patch_.drive * l) / norm;
                r = std::tanh(patch_.drive * r) / norm;
            }
            left[i] += l;
            if (right)
                right[i] += r;
        }
        return sounded;
    }

private:
    void trigger(const TimedNote& timed, int64_t s)
    {
        const Note& n = timed.note;
        // A slide needs a note still held; after a gap the note starts afresh. A legato note
        // leaves both envelopes and note_start_ alone, so the filter goes on closing and the
        // vibrato does not start over.
        bool legato = n.slide && gate_;
        target_ = n.key;
        if (!legato) {
            pitch_ = n.key;
            note_start_ = s;
            envelope_.gate_on();
            filter_env_ = 1.0;
        }
        // An accented acid note at velocity 1 gets an envelope depth of 2600 * 1.9 = 4940 Hz and a
        // level of 1.27. Patches with accent 0 are unaffected.
        bool accent = n.velocity > 0.9;
        env_depth_ = patch_.env_amount * (accent ? 1.0 + patch_.accent : 1.0);
        velocity_gain_ = n.velocity * (accent ? 1.0 + 0.3 * patch_.accent : 1.0);
        gate_ = true;
        gate_end_ = timed.start + timed.gate;
        counter_ = 0;
    }

    void update_oscillators(double pitch, double tone)
    {
        double hz = note_hz(pitch);
        if (patch_.saws == 3) {
            // With the lead's 11 cents, a 440 Hz note puts the outer saws at about 437.2 and 442.8
            // Hz.
            saws_[0].set_hz(hz * std::pow(2.0, -patch_.detune_cents / 1200.0));
            saws_[1].set_hz(hz);
            saws_[2].set_hz(hz * std::pow(2.0, patch_.detune_cents / 1200.0));
        } else {
            saws_[0].set_hz(hz);
        }
        sub_.set_hz(hz);
        // The tone scales base and envelope together, from 0.15 to 1. The accented acid note above
        // opens to 5120 Hz at tone 1 and to 2944 Hz at tone 0.5.
        double cutoff = (patch_.cutoff + env_depth_ * filter_env_) * (0.15 + 0.85 * tone);
        filters_[0].set(cutoff, patch_.resonance);
        filters_[1].set(cutoff * 1.02, patch_.resonance);
    }

    MonoPatch patch_;
    std::vector<TimedNote> notes_;
    size_t next_ = 0;
    Saw saws_[3];
    Sine sub_;
    Svf filters_[2];
    Adsr envelope_;
    bool gate_ = false;
    int64_t gate_end_ = 0, note_start_ = 0;
    // The initial 60 is not heard: the first note finds the gate closed, so it sets both values
    // even if marked as sliding.
    double pitch_ = 60.0, target_ = 60.0;
    double filter_env_ = 0.0, filter_decay_ = 0.0, env_depth_ = 0.0;
    double velocity_gain_ = 0.0, glide_coefficient_ = 1.0;
    unsigned counter_ = 0;
};

// Designated initializers must follow the order of the fields in MonoPatch, so reordering one
// means reordering the other.
MonoPatch patch_for(Track track)
{
    switch (track) {
    case Bass:   // a saw over a sine, filter just opening on each note
        return {.saws = 1, .detune_cents = 0.0, .sub = 0.9, .cutoff = 120.0, .env_amount = 900.0, .env_decay = 0.11,
                .resonance = 0.9, .accent = 0.0, .attack = 0.003, .decay = 0.25, .sustain = 0.75, .release = 0.025,
                .glide = 0.05, .vibrato_depth = 0.0, .vibrato_delay = 0.0, .drive = 1.2, .gain = 0.55, .stereo = false};
    case Acid:   // resonant, accented, sliding
        return {.saws = 1, .detune_cents = 0.0, .sub = 0.35, .cutoff = 180.0, .env_amount = 2600.0, .env_decay = 0.13,
                .resonance = 5.5, .accent = 0.9, .attack = 0.002, .decay = 0.2, .sustain = 0.6, .release = 0.02,
                .glide = 0.055, .vibrato_depth = 0.0, .vibrato_delay = 0.0, .drive = 1.6, .gain = 0.5, .stereo = false};
    case Lead:   // three detuned saws spread wide, a slow vibrato on long notes
        return {.saws = 3, .detune_cents = 11.0, .sub = 0.0, .cutoff = 650.0, .env_amount = 3200.0, .env_decay = 0.28,
                .resonance = 1.1, .accent = 0.0, .attack = 0.006, .decay = 0.35, .sustain = 0.7, .release = 0.12,
                .glide = 0.05, .vibrato_depth = 0.13, .vibrato_delay = 0.28, .drive = 0.0, .gain = 0.5, .stereo = true};
    // Reached for Harmony, the one other track that make_instrument() gives to a MonoSynth.
    default:     // the harmony line, softer and darker than the lead
        return {.saws = 3, .detune_cents = 8.0, .sub = 0.0, .cutoff = 500.0, .env_amount = 2000.0, .env_decay = 0.25,
                .resonance = 0.9, .accent = 0.0, .attack = 0.01, .decay = 0.35, .sustain = 0.7, .release = 0.12,
                .glide = 0.05, .vibrato_depth = 0.1, .vibrato_delay = 0.3, .drive = 0.0, .gain = 0.45, .stereo = true};
    }
}

} // namespace

// Has to agree with the voices and patches: a track listed here writes two different sides, as the
// patches with stereo = true do.
bool track_is_stereo(Track track)
{
    switch (track) {
    case Crash:
    case Riser:
    case Pad:
    case Stab:
    case Lead:
    case Harmony:
        return true;
    default:
        return false;
    }
}

std::vector<TimedNote> place_notes(const std::vector<Note>& notes, const TempoMap& tempo)
{
    std::vector<TimedNote> timed;
    timed.reserve(notes.size());
    for (const Note& n : notes) {
        int64_t start = tempo.sample(n.beat);
        // The end is placed by the tempo map as well, so a tempo change inside a note alters its
        // length. A note whose start and end round to the same sample still gets a gate of 1, so
        // it is not released on its very first sample.
        timed.push_back({n, start, std::max<int64_t>(1, tempo.sample(n.beat + n.length) - start)});
    }
    return timed;
}

std::unique_ptr<Instrument> make_instrument(Track track, const std::vector<TimedNote>& notes)
{
    switch (track) {
    case Bass:
    case Acid:
    case Lead:
    case Harmony:
        // One voice plays the whole track, so a single seed, that of index 0, is enough.
        return std::make_unique<MonoSynth>(patch_for(track), notes, voice_seed(track, 0));
    default:
        return std::make_unique<VoiceInstrument>(track, notes);
    }
}

} // namespace soundtrack
