// Seeking the show: which unseen frames rebuild the state at a time, and that
// the state they rebuild does not depend on what the show played before.
#include "parts/show_seek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "display/frame.h"
#include "engine/data_path.h"
#include "parts/demo_setup.h"
#include "parts/show.h"

namespace {

// Events cut the script at 0, 2, 3, 4.5, 5 and 6 s: five segments.
const TimelineEvent SMALL_SCRIPT[] = {
    {0.0f, 2.0f, 0, nullptr},
    {0.0f, 3.0f, 0, nullptr},
    {2.0f, 5.0f, 0, nullptr},
    {4.5f, 6.0f, 0, nullptr},
};

TEST(ReplayTimes, OneFramePerSegmentBeforeTheTimeAtItsLastStep)
{
    struct Case {
        float t;
        float step;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {0.0f, 0.1f, {}},                                   // nothing lies before the start
        {-1.0f, 0.1f, {}},
        {1.0f, 0.1f, {1.0f - 0.1f}},                        // inside the first segment
        {2.0f, 0.1f, {2.0f - 0.1f}},                        // a segment starting at t is not replayed
        {2.05f, 0.1f, {2.0f - 0.1f, 2.0f}},                 // kept inside its segment
        {10.0f, 0.1f, {2.0f - 0.1f, 3.0f - 0.1f, 4.5f - 0.1f, 5.0f - 0.1f, 6.0f - 0.1f}},
        {10.0f, 5.0f, {0.0f, 2.0f, 3.0f, 4.5f, 5.0f}},      // a step longer than every segment
    };
    for (const Case& c : cases)
        EXPECT_EQ(replay_times(SMALL_SCRIPT, 4, c.t, c.step), c.expected) << c.t << " step " << c.step;
}

TEST(ReplayTimes, TheShowsScriptIsCutAtEveryStartAndEnd)
{
    // 51 distinct starts and 8 ends that are no start cut the script into 58
    // segments; every frame lies inside one and the script runs them in order.
    const std::vector<float> times = replay_times(timeline_events, TIMELINE_EVENT_COUNT, 300.0f, 1.0f / 60.0f);
    EXPECT_EQ(times.size(), 58u);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    // An event that ends inside the segment of a later start still gets its frame.
    EXPECT_NE(std::find_if(times.begin(), times.end(), [](float r) { return r >= 65.3f && r < 65.35f; }),
              times.end());
}

class ShowSeek : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(std::filesystem::path(CORVANE_TEST_DATA_DIR) / "3d" / "catwalk.3ds"))
            return;
        set_data_dir(CORVANE_TEST_DATA_DIR);
        for (auto* show : {&played_, &fresh_}) {
            *show = std::make_unique<Show>();
            if (!demo_init(**show, DemoOptions{}))
                show->reset();
        }
    }
    static void TearDownTestSuite()
    {
        played_.reset();
        fresh_.reset();
    }
    void SetUp() override
    {
        if (!played_ || !fresh_)
            GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    }

    // Draws `frames` frames from `from` into a (the played show) and b (the
    // fresh one), calling `between()` after each; fails at the first frame
    // that differs.
    template <typename Between>
    static testing::AssertionResult same_frames(std::vector<uint32_t>& a, std::vector<uint32_t>& b, float from,
                                                int frames, Between between);
    static testing::AssertionResult same_frames(std::vector<uint32_t>& a, std::vector<uint32_t>& b, float from,
                                                int frames)
    {
        return same_frames(a, b, from, frames, [] {});
    }

    // Seeks the played show to `target` from the states it kept, and the
    // fresh one from its set-up's state; fails unless they then draw the
    // same `frames` frames.
    static testing::AssertionResult seek_from_kept_states_matches(std::vector<uint32_t>& a, std::vector<uint32_t>& b,
                                                                  float target, int frames)
    {
        show_seek(*played_, a.data(), target, STEP);
        fresh_->replay_checkpoints.clear();
        show_seek(*fresh_, b.data(), target, STEP);
        if (a != b)
            return testing::AssertionFailure() << "the work frames differ after the seek";
        return same_frames(a, b, target, frames);
    }

    static constexpr float STEP = 1.0f / 20.0f;
    static std::unique_ptr<Show> played_;
    static std::unique_ptr<Show> fresh_;
};

std::unique_ptr<Show> ShowSeek::played_;
std::unique_ptr<Show> ShowSeek::fresh_;

template <typename Between>
testing::AssertionResult ShowSeek::same_frames(std::vector<uint32_t>& a, std::vector<uint32_t>& b, float from,
                                               int frames, Between between)
{
    for (int i = 0; i < frames; ++i) {
        const float t = from + static_cast<float>(i) * STEP;
        timeline_step(*played_, played_->forms, a.data(), t);
        timeline_step(*fresh_, fresh_->forms, b.data(), t);
        if (a != b)
            return testing::AssertionFailure() << "the frames at " << t << " differ";
        between();
    }
    return testing::AssertionSuccess();
}

// A show that played somewhere else, sought to T, and a show that has only
// been set up, sought to T, draw the same frames from T on: the seek leaves
// nothing of what played before, the work frame included.
TEST_F(ShowSeek, TheStateAtATimeDoesNotDependOnWhatPlayedBefore)
{
    struct Case {
        float played;   // where the first show played before the seek
        float target;
    };
    // The catwalk lights, the mirror, the dance floor and the dance in place;
    // then the picture parts, the city, the cube, the tunnels and the end.
    const Case cases[] = {{200.0f, 20.0f},  {20.0f, 133.0f},  {133.0f, 198.0f}, {100.0f, 250.0f},
                          {250.0f, 66.0f},  {66.0f, 87.5f},   {87.5f, 160.0f},  {160.0f, 185.0f},
                          {185.0f, 265.9f}, {265.9f, 0.5f}};
    std::vector<uint32_t> a(FRAME_PIXELS, 0x00FF00FF), b(FRAME_PIXELS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        for (int i = 0; i < 10; ++i)
            timeline_step(*played_, played_->forms, a.data(), c.played + i * STEP);
        show_seek(*played_, a.data(), c.target, STEP);
        show_seek(*fresh_, b.data(), c.target, STEP);
        ASSERT_TRUE(a == b);
        ASSERT_TRUE(same_frames(a, b, c.target, 20));
    }
}

// Seeks one after another, forward and back, each going on from the states
// kept along the script, leave the state a seek from the set-up's state
// leaves: the frames from the target on are the same.
TEST_F(ShowSeek, GoingOnFromTheKeptStateIsTheSameAsRebuildingIt)
{
    // Within one stretch, into later ones, back to earlier ones.
    const float targets[] = {265.9f, 260.0f, 255.0f, 250.0f, 200.0f, 201.0f, 230.0f, 131.0f, 132.0f, 20.0f, 23.0f, 0.0f};
    std::vector<uint32_t> a(FRAME_PIXELS), b(FRAME_PIXELS);
    // A seek to the end keeps states along the whole script.
    show_seek(*played_, a.data(), 266.0f, STEP);
    for (float target : targets) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(seek_from_kept_states_matches(a, b, target, 10));
    }
}

// Preparing the seeks between the frames of a playing show changes none of
// its frames (in stretches that notice a state another part left: the
// catwalk, the dings, the mirror, the tunnels); once every state is kept, a
// seek anywhere draws at most a stretch between two of them, and leaves the
// state a seek from the set-up's state leaves.
TEST_F(ShowSeek, PreparingTheSeeksBetweenFramesChangesNoFrameAndKeepsEveryState)
{
    std::vector<uint32_t> a(FRAME_PIXELS), b(FRAME_PIXELS);
    bool more = true;
    for (float start : {5.0f, 38.0f, 133.0f, 184.0f}) {
        SCOPED_TRACE(start);
        // Each stretch prepares from nothing kept, one unseen frame a slice.
        played_->replay_checkpoints.clear();
        show_seek(*played_, a.data(), start, STEP);
        show_seek(*fresh_, b.data(), start, STEP);
        ASSERT_TRUE(same_frames(a, b, start, 15, [&] { more = show_prepare_seeks(*played_, STEP, 0.0); }));
    }
    while (more)
        more = show_prepare_seeks(*played_, STEP, 1.0);
    const size_t whole = replay_times(timeline_events, TIMELINE_EVENT_COUNT, 266.0f, STEP).size() - 1;
    EXPECT_EQ(played_->replay_checkpoints.size(), whole / 8);
    for (float target : {265.9f, 131.0f, 40.0f}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(seek_from_kept_states_matches(a, b, target, 5));
    }
}

// The unseen frames carry what the routines build: at 20 s the catwalk
// lights have been sweeping for six seconds and the work frame holds their
// last picture, which a reset alone would not give.
TEST_F(ShowSeek, TheUnseenFramesLeaveTheStateOfTheStretchesBefore)
{
    std::vector<uint32_t> sought(FRAME_PIXELS), reset_only(FRAME_PIXELS);
    show_seek(*played_, sought.data(), 20.0f, STEP);
    EXPECT_TRUE(std::any_of(sought.begin(), sought.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
    show_reset(*fresh_);
    timeline_step(*played_, played_->forms, sought.data(), 20.0f);
    timeline_step(*fresh_, fresh_->forms, reset_only.data(), 20.0f);
    EXPECT_FALSE(sought == reset_only);
}

} // namespace
