// The show played at one's own pace, end to end and headless: keys pressed by
// script seek, pause and step the show, and the frames and the sound that
// follow are set against a fresh run started where the seek went.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "music/sound_files.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int FPS = 20;
constexpr int WAV_RATE = 44100;                      // the generated soundtrack's rate
constexpr size_t SAMPLES_PER_FRAME = WAV_RATE / FPS;  // stereo frames of sound per picture frame

std::string data_dir()
{
    return CORVANE_TEST_DATA_DIR;
}

bool have_data()
{
    return fs::exists(fs::path(data_dir()) / "3d" / "catwalk.3ds") &&
           fs::exists(fs::path(data_dir()) / "music" / "elt56.mp3");
}

// One captured frame: its number in the run, its show time as the file name
// gives it (in milliseconds), and its bytes.
struct Frame {
    int number;
    int time_ms;
    std::string bytes;
};

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frames a run captured, in the order it presented them.
std::vector<Frame> captured(const std::string& dir)
{
    std::vector<Frame> frames;
    for (const auto& entry : fs::directory_iterator(dir)) {
        int number = 0;
        double t = 0;
        if (std::sscanf(entry.path().filename().c_str(), "frame_%d_t%lf.png", &number, &t) != 2)
            continue;
        frames.push_back(Frame{number, static_cast<int>(t * 1000.0 + 0.5), slurp(entry.path())});
    }
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.number < b.number; });
    return frames;
}

// A headless run at FPS frames a second from show time `start`, every frame
// captured; with `wav`, the sound too. Returns the frames.
struct Played {
    ProgramResult result;
    std::vector<Frame> frames;
    WavData sound;
};

Played run_show(float start, const std::vector<std::string>& extra, bool with_sound = false)
{
    const std::string dir = make_temp_dir("seek");
    std::vector<std::string> args = {"--headless", "--data", data_dir(), "--fixed-fps", std::to_string(FPS),
                                     "--start", std::to_string(start), "--capture", dir};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string wav = dir + ".wav";
    if (with_sound) {
        args.push_back("--wav");
        args.push_back(wav);
    } else {
        args.push_back("/nosound");
    }
    Played run;
    run.result = run_program(CORVANE_DEMO_BINARY, args);
    run.frames = captured(dir);
    if (with_sound) {
        run.sound = read_wav(wav);
        fs::remove(wav);
    }
    fs::remove_all(dir);
    return run;
}

// The frames of `run` from index `from` on that share a show time with a
// frame of `fresh`, each set against that frame. Returns how many matched.
int expect_same_frames(const Played& run, size_t from, const Played& fresh)
{
    std::map<int, const Frame*> by_time;
    for (const Frame& f : fresh.frames)
        by_time.emplace(f.time_ms, &f);
    int compared = 0;
    for (size_t i = from; i < run.frames.size(); ++i) {
        auto it = by_time.find(run.frames[i].time_ms);
        if (it == by_time.end())
            continue;
        EXPECT_TRUE(run.frames[i].bytes == it->second->bytes)
            << "frame " << run.frames[i].number << " at " << run.frames[i].time_ms << " ms";
        ++compared;
    }
    return compared;
}

class SeekRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_data())
            GTEST_SKIP() << "no generated data in " << data_dir();
    }
};

// After a seek, every frame is the frame a run started at the target shows
// at the same show time: back and forward, from stretches whose routines
// keep state (the catwalk lights' spots and dance, the mirror's motion).
TEST_F(SeekRun, EveryFrameAfterASeekIsTheFrameOfAFreshStartThere)
{
    struct Case {
        float start;
        const char* key;
        float target;
    };
    const Case cases[] = {
        {24.0f, "Left", 20.0f},       // one second in: 25 - 5
        {15.5f, "Right", 21.5f},      // 16.5 + 5
        {20.0f, "PageUp", 14.0f},     // the start of the catwalk lights' event
        {128.5f, "PageDown", 130.2f}, // the mirror's event, ahead
        {133.0f, "Home", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Two seconds after the seek: an event's start comes out of black.
        const Played seeked = run_show(c.start, {"--keys", std::string("1:") + c.key + ",3:Escape"});
        ASSERT_EQ(seeked.result.exit_code, 0) << seeked.result.err;
        // FPS frames before the key, 2 x FPS after it, and the one drawn
        // while Escape's quit is on its way.
        ASSERT_EQ(seeked.frames.size(), static_cast<size_t>(3 * FPS + 1));
        const int target_ms = static_cast<int>(c.target * 1000.0f + 0.5f);
        EXPECT_EQ(seeked.frames[FPS].time_ms, target_ms);

        const Played fresh = run_show(c.target, {"--end", std::to_string(c.target + 1.99f)});
        ASSERT_EQ(fresh.result.exit_code, 0) << fresh.result.err;
        EXPECT_EQ(expect_same_frames(seeked, FPS, fresh), 2 * FPS + 1);
        // The stretch moves: these are not copies of one still frame.
        std::set<std::string> distinct;
        for (size_t i = FPS; i < seeked.frames.size(); ++i)
            distinct.insert(seeked.frames[i].bytes);
        EXPECT_GT(distinct.size(), static_cast<size_t>(FPS));
    }
}

// The music after a seek is the music of a run started at the target, to
// the sample, from the seek's sample on.
TEST_F(SeekRun, TheMusicRestartsAtTheTargetToTheSample)
{
    const Played seeked = run_show(24.0f, {"--keys", "1:Left,2:Escape"}, true);
    ASSERT_EQ(seeked.result.exit_code, 0) << seeked.result.err;
    const Played fresh = run_show(20.0f, {"--end", "20.99"}, true);
    ASSERT_EQ(fresh.result.exit_code, 0) << fresh.result.err;
    ASSERT_EQ(seeked.sound.rate, WAV_RATE);
    ASSERT_EQ(fresh.sound.rate, WAV_RATE);

    const size_t at = FPS * SAMPLES_PER_FRAME * 2;
    ASSERT_GE(seeked.sound.samples.size(), 2 * at);
    ASSERT_GE(fresh.sound.samples.size(), at);
    const auto after = seeked.sound.samples.begin() + static_cast<long>(at);
    EXPECT_TRUE(std::equal(after, after + static_cast<long>(at), fresh.sound.samples.begin()));
    // And before the seek the music of 24 s played: not the same samples.
    EXPECT_FALSE(std::equal(seeked.sound.samples.begin(), after, fresh.sound.samples.begin()));
}

// A show opened paused (Space before the first frame) shows the frame of its
// start time, as a run that plays from there does, and holds it.
TEST_F(SeekRun, OpenedPausedShowsTheStartFrame)
{
    const Played paused = run_show(87.0f, {"--keys", "0:Space,0.2:Escape"});
    ASSERT_EQ(paused.result.exit_code, 0) << paused.result.err;
    const Played straight = run_show(87.0f, {"--end", "87.01"});
    ASSERT_EQ(straight.result.exit_code, 0) << straight.result.err;
    ASSERT_GE(paused.frames.size(), static_cast<size_t>(2));
    ASSERT_FALSE(straight.frames.empty());
    for (const Frame& frame : paused.frames) {
        EXPECT_EQ(frame.time_ms, 87000);
        EXPECT_TRUE(frame.bytes == straight.frames[0].bytes);
    }
}

// Space holds the picture and the sound where they are: the frame on the
// screen stays, the sound falls silent, and after the second Space both go
// on exactly where they stopped, as if there had been no pause.
TEST_F(SeekRun, PauseHoldsThePictureAndTheSoundsPosition)
{
    const Played paused = run_show(20.0f, {"--keys", "0.5:Space,1.5:Space,2.5:Escape"}, true);
    ASSERT_EQ(paused.result.exit_code, 0) << paused.result.err;
    const Played straight = run_show(20.0f, {"--end", "21.49"}, true);
    ASSERT_EQ(straight.result.exit_code, 0) << straight.result.err;
    ASSERT_EQ(paused.frames.size(), static_cast<size_t>(51));
    ASSERT_EQ(straight.frames.size(), static_cast<size_t>(31));

    // Frames 0-9 played; the pause held frame 9 for twenty frames.
    const Frame& held = paused.frames[9];
    EXPECT_EQ(held.time_ms, 20450);
    for (size_t i = 10; i < 30; ++i) {
        EXPECT_EQ(paused.frames[i].time_ms, held.time_ms) << i;
        EXPECT_TRUE(paused.frames[i].bytes == held.bytes) << i;
    }
    // Then the show goes on from 20.5 s with the frames it would have shown.
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(paused.frames[30 + i].time_ms, straight.frames[10 + i].time_ms) << i;
        EXPECT_TRUE(paused.frames[30 + i].bytes == straight.frames[10 + i].bytes) << i;
    }

    // The sound: silence while paused, then the rest of the music from the
    // sample where it stopped.
    const std::vector<int16_t>& a = paused.sound.samples;
    const std::vector<int16_t>& b = straight.sound.samples;
    const size_t pause_at = 10 * SAMPLES_PER_FRAME * 2;
    const size_t resume_at = 30 * SAMPLES_PER_FRAME * 2;
    ASSERT_GE(a.size(), resume_at + 20 * SAMPLES_PER_FRAME * 2);
    ASSERT_GE(b.size(), 30 * SAMPLES_PER_FRAME * 2);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + static_cast<long>(pause_at), b.begin()));
    EXPECT_TRUE(std::all_of(a.begin() + static_cast<long>(pause_at), a.begin() + static_cast<long>(resume_at),
                            [](int16_t s) { return s == 0; }));
    EXPECT_TRUE(std::equal(a.begin() + static_cast<long>(resume_at),
                           a.begin() + static_cast<long>(resume_at + 20 * SAMPLES_PER_FRAME * 2),
                           b.begin() + static_cast<long>(pause_at)));
}

// While paused, Period draws the next frame and Comma the one before: each
// moves the show time by exactly one step. A step forward carries the
// show on (the frame of a straight run); a step back seeks (the frame of a
// run started there).
TEST_F(SeekRun, FrameStepsMoveTheShowTimeByOneStep)
{
    const Played stepped = run_show(20.0f, {"--keys", "0.5:Space,0.6:Period,0.7:Period,0.8:Comma,0.9:Escape"});
    ASSERT_EQ(stepped.result.exit_code, 0) << stepped.result.err;
    std::vector<int> times;
    for (const Frame& f : stepped.frames)
        times.push_back(f.time_ms);
    // 10 frames played, then two held, a step, held, a step, held, a step
    // back, held until Escape.
    const std::vector<int> expected = {20000, 20050, 20100, 20150, 20200, 20250, 20300, 20350, 20400, 20450,
                                       20450, 20450, 20500, 20500, 20550, 20550, 20500, 20500, 20500};
    EXPECT_EQ(times, expected);

    const Played straight = run_show(20.0f, {"--end", "20.59"});
    ASSERT_EQ(straight.result.exit_code, 0) << straight.result.err;
    ASSERT_EQ(straight.frames.size(), static_cast<size_t>(13));
    ASSERT_EQ(stepped.frames.size(), expected.size());
    EXPECT_TRUE(stepped.frames[12].bytes == straight.frames[10].bytes);
    EXPECT_TRUE(stepped.frames[14].bytes == straight.frames[11].bytes);
    const Played fresh = run_show(20.5f, {"--end", "20.5"});
    ASSERT_EQ(fresh.result.exit_code, 0) << fresh.result.err;
    ASSERT_FALSE(fresh.frames.empty());
    EXPECT_TRUE(stepped.frames[16].bytes == fresh.frames[0].bytes);
}

// --loop plays the range again and again, with its music: twenty more
// loops hold no more memory than two.
TEST_F(SeekRun, LoopingKeepsTheMemoryFlat)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory resident in its quarantine; the plain build "
                    "measures this";
#endif
    // 20.0 to 20.5 s is eleven frames, and the twelfth, past the end, ends a loop.
    constexpr int FRAMES_PER_LOOP = 12;
    auto loops = [](int count) {
        const double end = static_cast<double>(count * FRAMES_PER_LOOP) / FPS;
        const std::string dir = make_temp_dir("loop");
        ProgramResult r = run_program(CORVANE_DEMO_BINARY,
                                      {"--headless", "--data", data_dir(), "--fixed-fps", std::to_string(FPS),
                                       "--start", "20", "--end", "20.5", "--loop", "--keys",
                                       std::to_string(end) + ":Escape", "--capture", dir});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // Each loop began with a frame at 20 s, and so did the one Escape cut short.
        const std::vector<Frame> frames = captured(dir);
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Frame& f) { return f.time_ms == 20000; }),
                  count + 1);
        fs::remove_all(dir);
        return r;
    };
    const ProgramResult two = loops(2);
    const ProgramResult twenty_two = loops(22);
    ASSERT_GT(two.max_rss_kb, 0);
    EXPECT_LT(twenty_two.max_rss_kb - two.max_rss_kb, 1024) << two.max_rss_kb << " KiB after 2 loops, "
                                                             << twenty_two.max_rss_kb << " KiB after 22";
}

TEST_F(SeekRun, LoopStartsAgainAtTheStart)
{
    const Played looped = run_show(20.0f, {"--end", "20.5", "--loop", "--keys", "1.5:Escape"});
    ASSERT_EQ(looped.result.exit_code, 0) << looped.result.err;
    ASSERT_EQ(looped.frames.size(), static_cast<size_t>(31));
    // Each loop draws 20.0 to 20.55 s, and every loop the same frames.
    for (size_t i = 12; i < looped.frames.size(); ++i) {
        EXPECT_EQ(looped.frames[i].time_ms, looped.frames[i % 12].time_ms) << i;
        EXPECT_TRUE(looped.frames[i].bytes == looped.frames[i % 12].bytes) << i;
    }
}

TEST(SeekOptions, BadKeyScriptsAndLoopingRunsThatNeverEndAreBadUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--keys", "1:Bogus"},
        {"--keys", "x:Space"},
        {"--keys", "-1:Space"},
        {"--keys", "1:Space,"},
        {"--keys", "1Space"},
        {"--keys", ""},
        {"--keys"},
        {"--loop=1"},
        {"--video", "x.mp4", "--loop"},
        {"--bench", "--loop"},
        {"--bench", "--keys", "1:Space"},
    };
    for (const auto& args : cases) {
        ProgramResult r = run_program(CORVANE_DEMO_BINARY, args);
        EXPECT_EQ(r.exit_code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(r.err.find("demo: "), std::string::npos) << r.err;
    }
}

TEST(SeekOptions, HelpListsTheKeys)
{
    ProgramResult help = run_program(CORVANE_DEMO_BINARY, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    for (const char* text : {"--loop", "--keys", "Space", "Left, Right", "Page Up, Page Down", "Home", ". and ,"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

} // namespace
