// Event dispatch by show time: which rows of the script run, in what order,
// with what arguments, and when the show is over.
#include "timeline/timeline.h"

#include "timeline/blenders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "parts/show.h"

namespace {

struct Call {
    const Show* show;
    Cue cue;
};

std::vector<Call> calls;

void capture(Show& show, const Cue& cue)
{
    calls.push_back({&show, cue});
}

// A show that was never set up: the capturing routines only pass it on.
std::unique_ptr<Show> bare_show()
{
    return std::make_unique<Show>();
}

// The show's script with every row calling the capturing routine.
std::vector<TimelineEvent> captured_script()
{
    std::vector<TimelineEvent> rows(timeline_events, timeline_events + TIMELINE_EVENT_COUNT);
    for (TimelineEvent& row : rows)
        row.routine = capture;
    return rows;
}

struct DispatchCase {
    float t;
    std::vector<int> rows;  // rows of the script called, in this order
    int result;
    const char* what;
};

TEST(RunEvents, ShowScriptAtKnownTimes)
{
    const float after_end = std::nextafter(266.0f, 300.0f);
    const DispatchCase cases[] = {
        {0.0f, {0, 1}, 1, "opening: catwalk then title"},
        {3.85f, {2, 3}, 1, "start inclusive, end exclusive"},
        {31.75f, {11, 12}, 1, "overlapping rows in table order"},
        {180.6f, {38, 39, 53}, 1, "three rows start together; row 37 has ended"},
        {195.0f, {54, 55}, 1, "background then the scene over it"},
        {265.99f, {64}, 1, "last row"},
        {266.0f, {}, 1, "no row active, but the last has not ended"},
        {after_end, {}, 0, "past the end of the show"},
        {1000.0f, {}, 0, "long past the end"},
        {-0.01f, {}, 1, "before the start"},
    };
    std::vector<TimelineEvent> script = captured_script();
    const auto show = bare_show();
    uint32_t frame[4] = {};
    for (const DispatchCase& c : cases) {
        calls.clear();
        EXPECT_EQ(run_events(*show, frame, script.data(), TIMELINE_EVENT_COUNT, c.t), c.result)
            << c.what;
        ASSERT_EQ(calls.size(), c.rows.size()) << c.what;
        for (size_t k = 0; k < calls.size(); ++k) {
            const TimelineEvent& row = timeline_events[c.rows[k]];
            const Cue& call = calls[k].cue;
            EXPECT_EQ(calls[k].show, show.get()) << c.what;
            EXPECT_EQ(call.frame, frame) << c.what;
            EXPECT_EQ(call.t, c.t) << c.what;
            EXPECT_EQ(call.start, row.start) << c.what << " row " << c.rows[k];
            EXPECT_EQ(call.end, row.end) << c.what << " row " << c.rows[k];
            EXPECT_EQ(call.param, row.param) << c.what << " row " << c.rows[k];
            EXPECT_EQ(call.progress, (c.t - row.start) / (row.end - row.start)) << c.what;
            EXPECT_GE(call.progress, 0.0f) << c.what;
            EXPECT_LT(call.progress, 1.0f) << c.what;
        }
    }
}

TEST(RunEvents, ProgressAndParamsOfKnownRows)
{
    std::vector<TimelineEvent> script = captured_script();
    const auto show = bare_show();
    calls.clear();
    run_events(*show, nullptr, script.data(), TIMELINE_EVENT_COUNT, 0.0f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].cue.param, 0);  // catwalk, first camera
    EXPECT_EQ(calls[1].cue.param, 1);  // title
    EXPECT_EQ(calls[0].cue.progress, 0.0f);
    EXPECT_EQ(calls[1].cue.progress, 0.0f);

    calls.clear();
    run_events(*show, nullptr, script.data(), TIMELINE_EVENT_COUNT, 31.75f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].cue.param, 4);
    EXPECT_EQ(calls[1].cue.progress, 0.5f);
}

TEST(RunEvents, NullRoutinesAndRowsNotYetStarted)
{
    const TimelineEvent table[] = {
        {0.0f, 1.0f, 7, nullptr},
        {0.5f, 2.0f, 8, capture},
        {5.0f, 6.0f, 9, capture},
    };
    struct {
        float t;
        int result;
        size_t called;
    } cases[] = {
        {0.25f, 1, 0},  // only the null row is active
        {0.75f, 1, 1},  // null row skipped, the next one called
        {3.0f, 1, 0},   // between rows: the last has not started, so not over
        {6.0f, 1, 0},   // on the end of the last row
        {6.5f, 0, 0},
    };
    const auto show = bare_show();
    for (const auto& c : cases) {
        calls.clear();
        EXPECT_EQ(run_events(*show, nullptr, table, 3, c.t), c.result) << c.t;
        ASSERT_EQ(calls.size(), c.called) << c.t;
        if (c.called) {
            EXPECT_EQ(calls[0].cue.param, 8);
        }
    }
    EXPECT_EQ(run_events(*show, nullptr, table, 0, 0.5f), 0) << "empty table";
}

// The whole show with the envelope over a frame, as the shell steps it: it
// opens from black and ends at the first time past 266 s.
TEST(TimelineStep, RunsTheShowToItsEnd)
{
    const KernelForms forms{best_instruction_set()};
    const auto show = bare_show();
    std::vector<uint32_t> frame(320 * 240, 0x00FFFFFF);
    EXPECT_EQ(timeline_step(*show, forms, frame.data(), 0.0f), 2);
    EXPECT_EQ(frame[0], 0u);
    EXPECT_EQ(frame[320 * 240 - 1], 0u);

    float t = 0.0f;
    int last = 1;
    for (int step = 0; last != 0; ++step) {
        t = step * 0.05f;
        last = timeline_step(*show, forms, frame.data(), t);
        ASSERT_LT(step, 10000);
    }
    EXPECT_GT(t, 266.0f);
    EXPECT_LT(t, 266.1f);

    std::fill(frame.begin(), frame.end(), 0x00123456);
    EXPECT_EQ(timeline_step(*show, forms, frame.data(), 266.0f), 1);
    EXPECT_EQ(frame[100], 0x00123456u);  // past the envelope's last key: untouched
    EXPECT_EQ(timeline_step(*show, forms, frame.data(), 300.0f), 0);
}

}
