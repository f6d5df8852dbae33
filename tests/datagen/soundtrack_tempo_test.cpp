// The soundtrack's tempo map: a beat exactly on every flash and fade to black
// of the show's envelope, whole beats near the nominal tempo between them.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "datagen/soundtrack/score.h"
#include "datagen/soundtrack/tempo_map.h"
#include "timeline/envelope.h"

using namespace soundtrack;

namespace {

TEST(SoundtrackTempo, AnchorsAreTheEnvelopesFlashesAndBlacks)
{
    std::vector<Anchor> anchors = envelope_anchors(envelope_keys, 110);
    int flashes = 0, blacks = 0;
    for (const Anchor& a : anchors) {
        const EnvelopeKey& key = envelope_keys[a.key];
        const EnvelopeKey& before = envelope_keys[a.key - 1];
        EXPECT_EQ(a.seconds, static_cast<double>(key.time));
        if (a.kind == AnchorKind::Flash) {
            ++flashes;
            EXPECT_EQ(key.flash, 1.0f);
            EXPECT_LT(before.flash, 1.0f);
        } else {
            ++blacks;
            EXPECT_EQ(key.fade, 1.0f);
            EXPECT_LT(before.fade, 1.0f);
        }
    }
    EXPECT_EQ(flashes, 20);
    EXPECT_EQ(blacks, 11);
}

TEST(SoundtrackTempo, ABeatLandsOnEveryAnchorToTheSample)
{
    TempoMap map = TempoMap::for_show();
    ASSERT_EQ(map.anchors().size(), 31u);
    for (const Anchor& a : map.anchors()) {
        EXPECT_EQ(map.seconds(a.beat), a.seconds) << a.seconds;
        EXPECT_EQ(map.sample(a.beat), std::llround(a.seconds * 44100.0)) << a.seconds;
        EXPECT_NEAR(map.beat_at(a.seconds), a.beat, 1e-9);
    }
    // Between anchors: the whole number of beats nearest the nominal tempo.
    for (size_t i = 1; i < map.anchors().size(); ++i) {
        const Anchor& a = map.anchors()[i - 1];
        const Anchor& b = map.anchors()[i];
        double nominal_beats = (b.seconds - a.seconds) / kNominalBeat;
        EXPECT_LE(std::abs((b.beat - a.beat) - nominal_beats), 0.5) << a.seconds << " to " << b.seconds;
    }
    // The tightest spots (1.2 s and 0.8 s of flashes) bend it by an eighth.
    EXPECT_NEAR(map.worst_bend(), 0.125, 1e-5);
}

TEST(SoundtrackTempo, SmallMapInterpolatesAndRunsNominallyOutside)
{
    TempoMap map({{1.0, AnchorKind::Black, 3}, {2.0, AnchorKind::Flash, 5}, {2.45, AnchorKind::Flash, 9}});
    ASSERT_EQ(map.anchors()[0].beat, 2);   // 1 s is 2.2 nominal beats
    ASSERT_EQ(map.anchors()[1].beat, 4);   // 1 s later: 2 beats of 0.5 s
    ASSERT_EQ(map.anchors()[2].beat, 5);
    struct Case {
        double beat, seconds;
    };
    for (Case c : {Case{0.0, 0.1}, Case{1.0, 0.55}, Case{2.0, 1.0}, Case{3.0, 1.5}, Case{3.5, 1.75}, Case{4.5, 2.225},
                   Case{7.0, 3.35}}) {
        EXPECT_NEAR(map.seconds(c.beat), c.seconds, 1e-12) << c.beat;
        EXPECT_NEAR(map.beat_at(c.seconds), c.beat, 1e-12) << c.seconds;
    }
    EXPECT_NEAR(map.beat_seconds(2), 0.5, 1e-12);
    EXPECT_NEAR(map.beat_seconds(4), 0.45, 1e-12);
    EXPECT_NEAR(map.worst_bend(), 0.1, 1e-12);
    EXPECT_EQ(map.anchor_beat(AnchorKind::Flash, 1), 5);
    EXPECT_THROW(map.anchor_beat(AnchorKind::Black, 1), std::out_of_range);
    // Anchors closer than a beat still get one beat each.
    TempoMap close({{1.0, AnchorKind::Flash, 1}, {1.1, AnchorKind::Flash, 2}});
    EXPECT_EQ(close.anchors()[1].beat - close.anchors()[0].beat, 1);
    EXPECT_THROW(TempoMap({{2.0, AnchorKind::Flash, 1}, {1.0, AnchorKind::Flash, 2}}), std::invalid_argument);
}

// The arrangement leans on the map: each drop and stop it marks lies on a
// beat, and its sections start on the anchors it names.
TEST(SoundtrackTempo, ScoreIsLaidOnTheMap)
{
    Score score = compose_score(TempoMap::for_show());
    ASSERT_EQ(score.tempo.anchors().size(), 31u);
    EXPECT_FALSE(score.drops.empty());
    EXPECT_FALSE(score.stops.empty());
    for (double beat : score.drops)
        EXPECT_EQ(beat, std::floor(beat));
    // Every anchor has a note starting exactly on it.
    for (const Anchor& a : score.tempo.anchors()) {
        bool struck = false;
        for (Track t : {Kick, Crash, Impact, Snare})
            for (const Note& n : score.notes[t])
                struck |= n.beat == a.beat;
        EXPECT_TRUE(struck) << a.seconds;
    }
}

} // namespace
