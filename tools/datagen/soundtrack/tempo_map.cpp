// The soundtrack's tempo map: piecewise constant tempo between the anchors,
// so every beat between two anchors has the same length.
#include "datagen/soundtrack/tempo_map.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "datagen/soundtrack/dsp.h"
#include "timeline/envelope.h"

namespace soundtrack {

// Only a rise to full counts: each key is compared with the one before it, so a run of full keys
// yields one anchor. If flash and fade both rise at one key, the flash wins.
std::vector<Anchor> envelope_anchors(const EnvelopeKey* keys, int count)
{
    std::vector<Anchor> anchors;
    for (int i = 1; i < count; ++i) {
        if (keys[i].flash >= 1.0f && keys[i - 1].flash < 1.0f)
            anchors.push_back({keys[i].time, AnchorKind::Flash, i});
        else if (keys[i].fade >= 1.0f && keys[i - 1].fade < 1.0f)
            anchors.push_back({keys[i].time, AnchorKind::Black, i});
    }
    return anchors;
}

TempoMap::TempoMap(std::vector<Anchor> anchors) : anchors_(std::move(anchors))
{
    for (size_t i = 0; i < anchors_.size(); ++i) {
        if (i == 0) {
            // Rounding shifts beat 0 off 0 s: a first anchor at 4.0 s gets beat 9 (4.0 / 0.45 =
            // 8.9), which puts beat 0 at -0.05 s.
            anchors_[i].beat = static_cast<int>(std::lround(anchors_[i].seconds / kNominalBeat));
            continue;
        }
        double gap = anchors_[i].seconds - anchors_[i - 1].seconds;
        // Written as a negation so that NaN is rejected along with equal or falling times.
        if (!(gap > 0.0))
            throw std::invalid_argument("tempo anchors must be in ascending order of time");
        // At least one beat per gap keeps beats strictly rising, so later divisions by a beat
        // difference never hit zero. A gap of 1.0 s gets 2 beats of 0.5 s; 0.2 s would round to 0
        // and gets 1.
        anchors_[i].beat = anchors_[i - 1].beat + std::max(1, static_cast<int>(std::lround(gap / kNominalBeat)));
    }
}

TempoMap TempoMap::for_show()
{
    return TempoMap(envelope_anchors(envelope_keys, 110));
}

namespace {

// Reads the piecewise-linear map through the anchors from one of its axes
// (beats or seconds) to the other; outside the anchors it runs at the
// nominal tempo.
template <class From, class To>
double through_anchors(const std::vector<Anchor>& anchors, From Anchor::*from, To Anchor::*to, double x,
                       double outside_slope)
{
    if (anchors.empty())
        return x * outside_slope;
    if (x <= anchors.front().*from)
        return anchors.front().*to + (x - anchors.front().*from) * outside_slope;
    if (x >= anchors.back().*from)
        return anchors.back().*to + (x - anchors.back().*from) * outside_slope;
    // Here x lies strictly between the first and last anchor, so the search finds neither begin
    // nor end and both neighbours exist.
    auto hi = std::upper_bound(anchors.begin(), anchors.end(), x,
                               [from](double v, const Anchor& a) { return v < a.*from; });
    const Anchor& lo = *(hi - 1);
    const Anchor& up = *hi;
    double fraction = (x - lo.*from) / (up.*from - lo.*from);
    return lo.*to + (up.*to - lo.*to) * fraction;
}

} // namespace

double TempoMap::seconds(double beat) const
{
    return through_anchors(anchors_, &Anchor::beat, &Anchor::seconds, beat, kNominalBeat);
}

double TempoMap::beat_at(double seconds) const
{
    // The inverse of seconds(): the axes swap and the outside slope becomes its reciprocal.
    return through_anchors(anchors_, &Anchor::seconds, &Anchor::beat, seconds, 1.0 / kNominalBeat);
}

int64_t TempoMap::sample(double beat) const
{
    return std::llround(seconds(beat) * kRate);
}

double TempoMap::beat_at_sample(int64_t sample) const
{
    return beat_at(static_cast<double>(sample) / kRate);
}

double TempoMap::beat_seconds(int beat) const
{
    // Anchors sit on whole beats, so a whole beat never straddles a tempo change.
    return seconds(beat + 1.0) - seconds(beat);
}

double TempoMap::worst_bend() const
{
    double worst = 0.0;
    for (size_t i = 1; i < anchors_.size(); ++i) {
        // Seconds per beat in this stretch: 0.5 s gives |0.45 / 0.5 - 1| = 0.1.
        double beat = (anchors_[i].seconds - anchors_[i - 1].seconds) / (anchors_[i].beat - anchors_[i - 1].beat);
        worst = std::max(worst, std::abs(kNominalBeat / beat - 1.0));
    }
    return worst;
}

int TempoMap::anchor_beat(AnchorKind kind, int n) const
{
    for (const Anchor& a : anchors_)
        if (a.kind == kind && n-- == 0)
            return a.beat;
    throw std::out_of_range("no such tempo anchor");
}

} // namespace soundtrack
