// Mixing the soundtrack. The song is rendered in short blocks; automation is
// read once a block and ramped across it, so level changes never step.
#include "datagen/soundtrack/mixer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "datagen/soundtrack/instruments.h"
#include "datagen/soundtrack/meters.h"

namespace soundtrack {

namespace {

constexpr int kBlock = 64;
// Blocks after which a silent track's high-pass has settled (about 0.3 s).
constexpr int kSettleBlocks = 200;

struct TrackMix {
    double gain;
    double pan;         // -1 left .. 1 right (mono tracks)
    double reverb;      // send levels
    double delay;
    double duck;        // how far the kick pushes the track down
    double high_pass;   // Hz, 0 = none; keeps the low end to kick and bass
};

const TrackMix kMix[kTrackCount] = {
    /* Kick      */ {0.34, 0.00, 0.00, 0.00, 0.00, 0.0},
    /* Snare     */ {0.70, 0.00, 0.20, 0.00, 0.00, 140.0},
    /* HatClosed */ {0.75, 0.22, 0.04, 0.00, 0.00, 0.0},
    /* HatOpen   */ {0.50, -0.18, 0.06, 0.00, 0.15, 0.0},
    /* Crash     */ {0.30, 0.00, 0.20, 0.00, 0.00, 0.0},
    /* Riser     */ {0.35, 0.00, 0.30, 0.00, 0.00, 0.0},
    /* Impact    */ {0.40, 0.00, 0.30, 0.00, 0.00, 0.0},
    /* Bass      */ {0.23, 0.00, 0.00, 0.00, 0.80, 0.0},
    /* Acid      */ {0.55, 0.00, 0.06, 0.14, 0.60, 70.0},
    /* Pad       */ {0.24, 0.00, 0.28, 0.00, 0.55, 170.0},
    /* Stab      */ {0.55, 0.00, 0.18, 0.10, 0.40, 220.0},
    /* Pluck     */ {0.55, 0.15, 0.18, 0.26, 0.45, 200.0},
    /* Lead      */ {0.90, 0.00, 0.20, 0.24, 0.25, 220.0},
    /* Harmony   */ {0.55, 0.00, 0.20, 0.22, 0.25, 220.0},
};

constexpr double kReverbReturn = 0.9;
constexpr double kDelayReturn = 0.55;
constexpr double kMasterGain = 1.2;

// The ducking shape after a kick: pulled down within 5 ms, back up over
// 0.3 s, well before the next beat (0.45 s).
double duck_shape(double seconds)
{
    if (seconds < 0.005)
        return seconds / 0.005;
    if (seconds < 0.305)
        return 0.5 * (1.0 + std::cos(kPi * (seconds - 0.005) / 0.3));
    return 0.0;
}

} // namespace

std::vector<float> render_song(const Score& score, int64_t samples)
{
    std::unique_ptr<Instrument> instruments[kTrackCount];
    Svf high_pass[kTrackCount][2];
    for (int t = 0; t < kTrackCount; ++t) {
        instruments[t] = make_instrument(static_cast<Track>(t), place_notes(score.notes[t], score.tempo));
        for (Svf& f : high_pass[t])
            f.set(std::max(10.0, kMix[t].high_pass), 0.707);
    }
    Reverb reverb(0.78, 0.45);
    // A dotted eighth: three sixteenths of 0.1125 s.
    PingPongDelay delay(static_cast<int>(std::lround(0.3375 * kRate)), 0.38);
    Svf master_high_pass[2];
    for (Svf& f : master_high_pass)
        f.set(22.0, 0.707);

    int quiet_blocks[kTrackCount] = {};
    std::vector<int64_t> kick_starts;
    std::vector<double> kick_strength;
    for (const Note& n : score.notes[Kick]) {
        kick_starts.push_back(score.tempo.sample(n.beat));
        kick_strength.push_back(std::min(1.0, n.velocity));
    }
    size_t next_kick = 0;
    int64_t last_kick = -1;
    double last_strength = 0.0;

    std::vector<float> out(static_cast<size_t>(samples) * 2);
    double left[kBlock], right[kBlock], sidechain[kBlock];
    double mix_l[kBlock], mix_r[kBlock], reverb_l[kBlock], reverb_r[kBlock], delay_l[kBlock], delay_r[kBlock];

    for (int64_t block = 0; block < samples; block += kBlock) {
        int n = static_cast<int>(std::min<int64_t>(kBlock, samples - block));
        double beat0 = score.tempo.beat_at_sample(block), beat1 = score.tempo.beat_at_sample(block + n);

        for (int i = 0; i < n; ++i) {
            int64_t s = block + i;
            while (next_kick < kick_starts.size() && kick_starts[next_kick] <= s) {
                last_kick = kick_starts[next_kick];
                last_strength = kick_strength[next_kick];
                ++next_kick;
            }
            sidechain[i] = last_kick < 0 ? 0.0 : last_strength * duck_shape((s - last_kick) / kRate);
        }
        std::fill(mix_l, mix_l + n, 0.0);
        std::fill(mix_r, mix_r + n, 0.0);
        std::fill(reverb_l, reverb_l + n, 0.0);
        std::fill(reverb_r, reverb_r + n, 0.0);
        std::fill(delay_l, delay_l + n, 0.0);
        std::fill(delay_r, delay_r + n, 0.0);

        for (int t = 0; t < kTrackCount; ++t) {
            const TrackMix& m = kMix[t];
            bool stereo = track_is_stereo(static_cast<Track>(t));
            std::fill(left, left + n, 0.0);
            std::fill(right, right + n, 0.0);
            bool sounded = instruments[t]->render(block, n, std::clamp(score.tone[t].at(beat0), 0.0, 1.0), left,
                                                  stereo ? right : nullptr);
            // A track silent for a while (its filters settled) costs nothing.
            quiet_blocks[t] = sounded ? 0 : quiet_blocks[t] + 1;
            if (quiet_blocks[t] > kSettleBlocks)
                continue;
            double level0 = score.level[t].at(beat0) * m.gain;
            double level1 = score.level[t].at(beat1) * m.gain;
            // Equal-power pan, unity in the middle.
            double angle = (m.pan + 1.0) * kPi / 4.0;
            double pan_l = std::cos(angle) * std::sqrt(2.0), pan_r = std::sin(angle) * std::sqrt(2.0);
            for (int i = 0; i < n; ++i) {
                double gain = (level0 + (level1 - level0) * i / n) * (1.0 - m.duck * sidechain[i]);
                double l, r;
                if (stereo) {
                    l = left[i];
                    r = right[i];
                } else {
                    l = left[i] * pan_l;
                    r = left[i] * pan_r;
                }
                if (m.high_pass > 0.0) {
                    l = high_pass[t][0].high(l);
                    r = high_pass[t][1].high(r);
                }
                l *= gain;
                r *= gain;
                mix_l[i] += l;
                mix_r[i] += r;
                reverb_l[i] += l * m.reverb;
                reverb_r[i] += r * m.reverb;
                delay_l[i] += l * m.delay;
                delay_r[i] += r * m.delay;
            }
        }

        double master0 = score.master.at(beat0), master1 = score.master.at(beat1);
        for (int i = 0; i < n; ++i) {
            double dl, dr, rl, rr;
            delay.run(delay_l[i], delay_r[i], dl, dr);
            reverb.run(reverb_l[i] + 0.3 * dl, reverb_r[i] + 0.3 * dr, rl, rr);
            // The returns breathe with the kick a little, so tails don't smear it.
            double returns = 1.0 - 0.3 * sidechain[i];
            double l = mix_l[i] + (kDelayReturn * dl + kReverbReturn * rl) * returns;
            double r = mix_r[i] + (kDelayReturn * dr + kReverbReturn * rr) * returns;
            double master = (master0 + (master1 - master0) * i / n) * kMasterGain;
            l = master_high_pass[0].high(l) * master;
            r = master_high_pass[1].high(r) * master;
            out[2 * (block + i)] = static_cast<float>(l);
            out[2 * (block + i) + 1] = static_cast<float>(r);
        }
    }
    limit_true_peak(out, kCeiling);
    return out;
}

// The gain needed at every frame (from its oversampled peak, and from those
// of the frames whose interpolation reaches it) is taken as a minimum over a
// short look-ahead window, then averaged over the same window (which keeps it below what is
// needed while ramping smoothly) and let back up slowly.
void limit_true_peak(std::vector<float>& pcm, double ceiling)
{
    const size_t frames = pcm.size() / 2;
    const size_t window = 96;
    // The interpolation of a point between frames reads this far either side.
    const size_t reach = kTruePeakTaps / 2;
    std::vector<float> gain = frame_true_peaks(pcm);
    for (float& g : gain)
        g = static_cast<float>(g > ceiling ? ceiling / g : 1.0);
    // Sliding minimum over [i, i + window + 2 reach), walking backwards;
    // frame i needs the minimum from `reach` frames before it.
    const size_t span = window + 2 * reach;
    std::vector<float> ahead(frames);
    std::deque<std::pair<size_t, float>> minimum;
    for (size_t i = frames; i-- > 0;) {
        while (!minimum.empty() && minimum.back().second >= gain[i])
            minimum.pop_back();
        minimum.push_back({i, gain[i]});
        while (minimum.front().first >= i + span)
            minimum.pop_front();
        ahead[i] = minimum.front().second;
    }
    std::vector<float> needed(frames);
    for (size_t i = 0; i < frames; ++i)
        needed[i] = ahead[i > reach ? i - reach : 0];
    // Moving average over [i - window + 1, i], then a slow release.
    std::vector<float> history(window, 1.0f);
    double sum = static_cast<double>(window);
    double released = 1.0;
    const double release = time_coefficient(0.12);
    for (size_t i = 0; i < frames; ++i) {
        sum += needed[i] - history[i % window];
        history[i % window] = needed[i];
        double smooth = std::min(1.0, sum / window);
        released = std::min(smooth, released + (1.0 - released) * release);
        // A hair under the ceiling, for rounding in the average.
        double g = released * 0.9995;
        pcm[2 * i] = static_cast<float>(pcm[2 * i] * g);
        pcm[2 * i + 1] = static_cast<float>(pcm[2 * i + 1] * g);
    }
}

} // namespace soundtrack
