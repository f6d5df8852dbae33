// Finding the script's event starts around a time (for seeking from one
// event to the next) and the time the last event ends.
#include <gtest/gtest.h>

#include "timeline/timeline.h"

namespace {

// Starts at 0, 0, 2 and 4.5 s, out of order; the last event ends at 7 s.
const TimelineEvent SMALL_SCRIPT[] = {
    {0.0f, 2.0f, 0, nullptr},
    {4.5f, 6.0f, 0, nullptr},
    {2.0f, 7.0f, 0, nullptr},
    {0.0f, 3.0f, 0, nullptr},
};

TEST(EventStarts, LatestAtOrBeforeAndNextAfter)
{
    struct Case {
        float t;
        float latest;
        float next;
    };
    const Case cases[] = {
        {-0.5f, -1.0f, 0.0f},
        {0.0f, 0.0f, 2.0f},
        {1.99f, 0.0f, 2.0f},
        {2.0f, 2.0f, 4.5f},   // a start counts as at or before itself, and not after
        {4.0f, 2.0f, 4.5f},
        {4.5f, 4.5f, -1.0f},
        {100.0f, 4.5f, -1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(latest_event_start(SMALL_SCRIPT, 4, c.t), c.latest) << c.t;
        EXPECT_EQ(next_event_start(SMALL_SCRIPT, 4, c.t), c.next) << c.t;
    }
}

TEST(EventStarts, TheShowEndsWithItsLastEvent)
{
    EXPECT_EQ(last_event_end(SMALL_SCRIPT, 4), 7.0f);
    EXPECT_EQ(last_event_end(timeline_events, TIMELINE_EVENT_COUNT), 266.0f);
    EXPECT_EQ(next_event_start(timeline_events, TIMELINE_EVENT_COUNT, 131.0f), 144.6f);
    EXPECT_EQ(latest_event_start(timeline_events, TIMELINE_EVENT_COUNT, 266.0f), 252.2f);
}

} // namespace
