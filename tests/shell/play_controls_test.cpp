// The show clock that pauses, steps and restarts, the keys that drive it, and
// the key scripts of the command line.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/window.h"
#include "shell/launch_options.h"
#include "shell/shell.h"
#include "shell/show_clock.h"

namespace {

// The clock's time after k steps of a run started at `start`, as the shell
// has always computed it.
float fresh_run_time(float start, int64_t k, double fps)
{
    return static_cast<float>(start + static_cast<double>(k) / fps);
}

class FixedClock : public ::testing::Test {
protected:
    void TearDown() override { clock_set_fixed_step(0); }
    static void advance(int frames)
    {
        for (int i = 0; i < frames; ++i)
            clock_advance_frame();
    }
};

TEST_F(FixedClock, PauseHoldsStepsMoveAndResumeGoesOnAsIfNeverPaused)
{
    clock_set_fixed_step(20);
    ShowClock clock;
    clock.start(20.0f);
    EXPECT_EQ(clock.now(), 20.0f);
    advance(3);
    EXPECT_EQ(clock.now(), fresh_run_time(20.0f, 3, 20));

    clock.pause(fresh_run_time(20.0f, 2, 20));
    advance(5);
    EXPECT_TRUE(clock.paused());
    EXPECT_EQ(clock.now(), fresh_run_time(20.0f, 3, 20));
    clock.step(1);
    EXPECT_EQ(clock.now(), fresh_run_time(20.0f, 4, 20));
    clock.step(-2);
    EXPECT_EQ(clock.now(), fresh_run_time(20.0f, 2, 20));

    clock.resume();
    EXPECT_EQ(clock.now(), fresh_run_time(20.0f, 2, 20));
    advance(7);
    EXPECT_EQ(clock.now(), fresh_run_time(20.0f, 9, 20));
    EXPECT_EQ(clock.step_seconds(), 0.05f);
}

// A restart at T, deep into a run, gives the times a run started at T has,
// at any rate, paused or not.
TEST_F(FixedClock, RestartGivesTheTimesOfAFreshStart)
{
    for (auto [numerator, denominator] : {std::pair<int64_t, int64_t>{60, 1}, {60000, 1001}, {7, 1}}) {
        const double fps = static_cast<double>(numerator) / static_cast<double>(denominator);
        clock_set_fixed_rate(numerator, denominator);
        ShowClock clock;
        clock.start(3.0f);
        advance(12345);
        clock.restart_at(131.7f);
        for (int k = 0; k < 200; ++k) {
            ASSERT_EQ(clock.now(), fresh_run_time(131.7f, k, fps)) << numerator << "/" << denominator << " " << k;
            advance(1);
        }
        clock.pause(clock.now());
        clock.restart_at(20.0f);
        EXPECT_EQ(clock.now(), 20.0f);
        clock.step(3);
        EXPECT_EQ(clock.now(), fresh_run_time(20.0f, 3, fps));
    }
}

TEST(RealClock, PauseHoldsTheFrameAfterTheOneShown)
{
    clock_set_fixed_step(0);
    ShowClock clock;
    clock.start(10.0f);
    EXPECT_GE(clock.now(), 10.0f);
    clock.pause(10.5f);
    EXPECT_EQ(clock.now(), 10.5f + REAL_CLOCK_FRAME_STEP);
    clock.step(-2);
    EXPECT_EQ(clock.now(), 10.5f + REAL_CLOCK_FRAME_STEP - 2 * REAL_CLOCK_FRAME_STEP);
    clock.restart_at(3.0f);
    EXPECT_EQ(clock.now(), 3.0f);
    clock.resume();
    EXPECT_GE(clock.now(), 3.0f);
    EXPECT_LT(clock.now(), 4.0f);
    EXPECT_EQ(clock.step_seconds(), REAL_CLOCK_FRAME_STEP);
}

// The keys on a running show at a given time: where each one moves it.
class PlayKeys : public FixedClock {
protected:
    void SetUp() override
    {
        clock_set_fixed_step(20);
        shell_.running = true;
    }
    // Presses `key` with the show at `now`; returns the time the next frame
    // is drawn at, or -1 when the key asked for no seek.
    float press(float now, int key)
    {
        shell_.clock.start(now);
        shell_.seek_pending = false;
        play_key(shell_, key, false);
        return shell_.seek_pending ? shell_.clock.now() : -1.0f;
    }
    ShellState shell_;
};

TEST_F(PlayKeys, SeekKeysAndWhereTheyGo)
{
    struct Case {
        float now;
        int key;
        float run_end;   // < 0: the script's end
        float target;    // -1: no seek
    };
    const Case cases[] = {
        {25.0f, KEY_LEFT, -1.0f, 20.0f},
        {3.0f, KEY_LEFT, -1.0f, 0.0f},          // not before the start
        {16.5f, KEY_RIGHT, -1.0f, 21.5f},
        {263.0f, KEY_RIGHT, -1.0f, 266.0f},     // not past the end of the script
        {28.0f, KEY_RIGHT, 30.0f, 30.0f},       // nor past the run's end
        {20.5f, KEY_PAGE_UP, -1.0f, 14.0f},     // the start of this event
        {14.3f, KEY_PAGE_UP, -1.0f, 12.0f},     // early in an event: the one before
        {0.2f, KEY_PAGE_UP, -1.0f, 0.0f},
        {20.0f, KEY_PAGE_DOWN, -1.0f, 22.3f},
        {129.5f, KEY_PAGE_DOWN, -1.0f, 130.2f},
        {253.0f, KEY_PAGE_DOWN, -1.0f, -1.0f},  // no event starts later
        {140.0f, KEY_HOME, -1.0f, 0.0f},
        {20.0f, KEY_PERIOD, -1.0f, -1.0f},      // frame steps only while paused
        {20.0f, KEY_COMMA, -1.0f, -1.0f},
        {20.0f, 'A', -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        shell_.run_end_time = c.run_end;
        EXPECT_EQ(press(c.now, c.key), c.target) << c.now << " key " << c.key;
        EXPECT_FALSE(shell_.clock.paused());
    }
}

TEST_F(PlayKeys, NothingMovesBeforeTheShowRuns)
{
    shell_.running = false;
    for (int key : {KEY_SPACE, KEY_LEFT, KEY_RIGHT, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_HOME})
        EXPECT_EQ(press(30.0f, key), -1.0f) << key;
    EXPECT_FALSE(shell_.clock.paused());
}

TEST_F(PlayKeys, WhilePausedFramesStepAndSeeksDrawTheirFrame)
{
    shell_.clock.start(20.0f);
    advance(10);                  // frame 9 at 20.45 s is on the screen
    shell_.last_frame_time = 20.45f;
    play_key(shell_, KEY_SPACE, false);
    ASSERT_TRUE(shell_.clock.paused());
    play_key(shell_, KEY_SPACE, true);   // a held key does not toggle again
    ASSERT_TRUE(shell_.clock.paused());
    EXPECT_EQ(shell_.clock.now(), fresh_run_time(20.0f, 10, 20));

    play_key(shell_, KEY_PERIOD, false);
    EXPECT_TRUE(shell_.draw_held_frame);
    EXPECT_FALSE(shell_.seek_pending);
    EXPECT_TRUE(shell_.music_moved);

    shell_.draw_held_frame = false;
    play_key(shell_, KEY_COMMA, false);
    EXPECT_TRUE(shell_.seek_pending);
    EXPECT_TRUE(shell_.draw_held_frame);
    EXPECT_EQ(shell_.clock.now(), fresh_run_time(20.0f, 8, 20));

    play_key(shell_, KEY_HOME, false);
    EXPECT_TRUE(shell_.clock.paused());
    EXPECT_EQ(shell_.clock.now(), 0.0f);

    play_key(shell_, KEY_SPACE, false);
    EXPECT_FALSE(shell_.clock.paused());
    EXPECT_FALSE(shell_.music_moved);
}

TEST(KeyScript, TimesAndNames)
{
    std::vector<ScriptedKey> keys;
    ASSERT_TRUE(parse_key_script("1:Space,0.1:escape,2.5:PageUp,3:PAGEDOWN,4:Left,4:Right,5:Home,6:Period,7:Comma",
                                 &keys));
    const std::vector<int> codes = {KEY_SPACE,     KEY_ESCAPE, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_LEFT,
                                    KEY_RIGHT,     KEY_HOME,   KEY_PERIOD,  KEY_COMMA};
    ASSERT_EQ(keys.size(), codes.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].key, codes[i]) << i;
    EXPECT_EQ(keys[1].seconds, 0.1);   // read in double precision
    EXPECT_EQ(keys[2].seconds, 2.5);

    for (const char* bad : {"", "1", "1:", ":Space", "1:Space,", "x:Space", "-1:Space", "1:Enter", "1:Space:2",
                            "inf:Space", "1e9:Space", "1:Space,,2:Left"}) {
        std::vector<ScriptedKey> untouched = {ScriptedKey{9.0, KEY_HOME}};
        EXPECT_FALSE(parse_key_script(bad, &untouched)) << bad;
        EXPECT_EQ(untouched.size(), 1u) << bad;
    }
}

} // namespace
