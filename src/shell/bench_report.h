// The --bench run's record: how long each frame step took, and the timings
// of the whole run and of each stretch of the script, as one JSON line.
#pragma once
#include <string>
#include <vector>

#include "platform/cpu.h"

struct TimelineEvent;

// Frame-time figures of a set of frames, in milliseconds.
struct FrameTimes {
    int frames = 0;
    double seconds = 0.0;   // the frames' times added up
    double median_ms = 0.0;
    double p99_ms = 0.0;    // nearest rank
    double max_ms = 0.0;
};
FrameTimes frame_times(std::vector<double> seconds_each);

// Show time at which each stretch of the script begins: every distinct start
// of the table's rows, in order.
std::vector<float> script_stretch_starts(const TimelineEvent* table, int rows);

class BenchRecorder {
public:
    void frame(float show_time, double seconds) { frames_.push_back({show_time, seconds}); }
    // {"frames":..,"wall_seconds":..,"fps":..,"median_ms":..,"p99_ms":..,"max_ms":..,
    //  "startup_seconds":..,"fast_set":..,"instruction_set":"..","threads":..,"groups":[{"start":..,"end":..,"frames":..,"fps":..,
    //  "median_ms":..,"p99_ms":..,"max_ms":..},...]}; a stretch no frame fell in is left out.
    std::string json(double wall_seconds, double startup_seconds, InstructionSet set, int threads,
                     const TimelineEvent* table, int rows) const;

private:
    struct Frame {
        float show_time;
        double seconds;
    };
    std::vector<Frame> frames_;
};
