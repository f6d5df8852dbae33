// One show set up over the generated data, shared by the tests of the
// routines in one run (the set-up takes seconds), the routines played on
// their rows of the script, and data copies with some files damaged.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_path.h"
#include "parts/demo_setup.h"
#include "parts/show.h"
#include "support/data_copy.h"
#include "timeline/timeline.h"

inline bool have_generated_data()
{
    return std::filesystem::exists(std::filesystem::path(CORVANE_TEST_DATA_DIR) / "3d" / "catwalk.3ds");
}

// The shared show, set up on first use; null without the data or when the
// set-up failed (`set_up_failed` tells which).
inline Show* shared_show(bool* set_up_failed = nullptr)
{
    static std::unique_ptr<Show> show;
    static bool tried = false, failed = false;
    if (!tried) {
        tried = true;
        if (have_generated_data()) {
            set_data_dir(CORVANE_TEST_DATA_DIR);
            show = std::make_unique<Show>();
            if (!demo_init(*show, DemoOptions{})) {
                show.reset();
                failed = true;
            }
        }
    }
    if (set_up_failed)
        *set_up_failed = failed;
    return show.get();
}

// A test of routines on the shared show: skipped without the data, failed
// when the set-up over the data fails.
class SharedShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool set_up_failed = false;
        show = shared_show(&set_up_failed);
        ASSERT_FALSE(set_up_failed) << "the set-up failed on " << CORVANE_TEST_DATA_DIR;
        if (!show)
            GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    }
    Show* show = nullptr;
};

// Plays every row of the script whose routine is one of `routines` at its
// start, middle and end, each time into a frame of `fill` fenced by guard
// rows: no routine may write outside the frame, and each must leave more
// than `least` pixels whose colour is not `fill`'s, unless `may_be_blank`
// says that row may draw nothing at that time. Returns the number of rows
// played.
inline int play_rows_inside_the_frame(
    Show& show, std::initializer_list<EventRoutine> routines, int least, uint32_t fill = 0,
    const std::function<bool(const TimelineEvent&, float t)>& may_be_blank = nullptr)
{
    constexpr int guard = 2 * FRAME_WIDTH;
    constexpr uint32_t GUARD = 0xA5A5A5A5u;
    std::vector<uint32_t> store(FRAME_PIXELS + 2 * guard, GUARD);
    uint32_t* frame = store.data() + guard;
    int rows = 0;
    for (const TimelineEvent& e : timeline_events) {
        if (std::find(routines.begin(), routines.end(), e.routine) == routines.end())
            continue;
        ++rows;
        for (float f : {0.0f, 0.5f, 0.99f}) {
            std::fill(frame, frame + FRAME_PIXELS, fill);
            const float t = e.start + f * (e.end - e.start);
            const float progress = (t - e.start) / (e.end - e.start);
            e.routine(show, Cue{frame, t, e.start, e.end, progress, e.param});
            for (int i = 0; i < guard; ++i) {
                EXPECT_EQ(store[static_cast<size_t>(i)], GUARD) << t;
                EXPECT_EQ(store[static_cast<size_t>(guard + FRAME_PIXELS + i)], GUARD) << t;
            }
            if (may_be_blank && may_be_blank(e, t))
                continue;
            EXPECT_GT(std::count_if(frame, frame + FRAME_PIXELS,
                                    [fill](uint32_t p) { return ((p ^ fill) & 0xFFFFFF) != 0; }),
                      least)
                << "t " << t << " param " << e.param;
        }
    }
    return rows;
}

// A data directory of links to the generated files, with some replaced: by
// the given bytes, by nothing (removed), or by a copy of another data file
// ("copy:FILE").
inline std::string data_copy_with(const std::vector<std::pair<std::string, std::string>>& replaced)
{
    const std::filesystem::path source(CORVANE_TEST_DATA_DIR);
    const std::string dir = linked_data_copy(source, "setup");
    for (const auto& [file, replacement] : replaced) {
        const std::filesystem::path target = std::filesystem::path(dir) / file;
        std::filesystem::remove(target);
        if (replacement.rfind("copy:", 0) == 0)
            std::filesystem::copy_file(source / replacement.substr(5), target);
        else if (!replacement.empty()) {
            FILE* f = std::fopen(target.c_str(), "wb");
            std::fwrite(replacement.data(), 1, replacement.size(), f);
            std::fclose(f);
        }
    }
    return dir;
}

// Sets up a show from `dir` in a death test: the set-up prints on standard
// output, and the death test reads standard error.
inline void init_from(const std::string& dir)
{
    dup2(2, 1);
    set_data_dir(dir);
    const auto show = std::make_unique<Show>();
    demo_init(*show, DemoOptions{});
}
