// Frame-time statistics over the whole run and per stretch of the script.
#include "shell/bench_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "timeline/timeline.h"

namespace {

// Fixed notation with four decimals keeps the JSON numbers uniform: a 60 Hz step of 16.66667 ms
// comes out as 16.6667.
std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Returns bare fields without braces, so that json() can put the same set into the outer object
// and into each group. With no time added up fps is 0 instead of a division by zero; 120 frames in
// 2 seconds give 60.0000.
std::string figures(const FrameTimes& f)
{
    return "\"frames\":" + std::to_string(f.frames) + ",\"fps\":" + number(f.seconds > 0 ? f.frames / f.seconds : 0) +
           ",\"median_ms\":" + number(f.median_ms) + ",\"p99_ms\":" + number(f.p99_ms) +
           ",\"max_ms\":" + number(f.max_ms);
}

} // namespace

// Takes its list by value because it sorts it; the caller's order stays as it was.
FrameTimes frame_times(std::vector<double> seconds_each)
{
    FrameTimes f;
    f.frames = static_cast<int>(seconds_each.size());
    // The ranks and back() below need at least one element, so an empty list returns the zeroed
    // figures.
    if (seconds_each.empty())
        return f;
    std::sort(seconds_each.begin(), seconds_each.end());
    for (double s : seconds_each)
        f.seconds += s;
    // Nearest rank, counted from 1 and then moved to a 0-based index. With 10 frames the median is
    // ceil(5) = 5, index 4, and p99 is ceil(9.9) = 10, index 9. It relies on the sort above.
    auto rank = [&](double p) {
        auto index = static_cast<size_t>(std::ceil(p * static_cast<double>(seconds_each.size())));
        return seconds_each[index > 0 ? index - 1 : 0] * 1000.0;
    };
    f.median_ms = rank(0.5);
    f.p99_ms = rank(0.99);
    f.max_ms = seconds_each.back() * 1000.0;
    return f;
}

std::vector<float> script_stretch_starts(const TimelineEvent* table, int rows)
{
    std::vector<float> starts;
    for (int i = 0; i < rows; ++i)
        starts.push_back(table[i].start);
    // std::unique drops only neighbouring equals, so the sort must come first: 5, 0, 5 becomes 0,
    // 5.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

std::string BenchRecorder::json(double wall_seconds, double startup_seconds, InstructionSet set, int threads,
                                const TimelineEvent* table, int rows) const
{
    std::vector<double> all;
    for (const Frame& f : frames_)
        all.push_back(f.seconds);
    FrameTimes whole = frame_times(all);
    // The run's fps is taken over wall time, which includes what passes between the frame steps;
    // the groups below keep the sum of their own frames.
    whole.seconds = wall_seconds;

    std::vector<float> starts = script_stretch_starts(table, rows);
    float script_end = 0.0f;
    for (int i = 0; i < rows; ++i)
        script_end = std::max(script_end, table[i].end);
    // Frame times by stretch: the last start at or below the frame's time
    // (a frame before the first start counts with the first stretch).
    std::vector<std::vector<double>> by_stretch(starts.size());
    for (const Frame& f : frames_) {
        // upper_bound finds the first start after the frame's time. With starts 0, 5, 9 a frame at
        // 5 gets the 9, index 2, and so belongs to group 1.
        auto after = std::upper_bound(starts.begin(), starts.end(), f.show_time);
        size_t group = after == starts.begin() ? 0 : static_cast<size_t>(after - starts.begin()) - 1;
        by_stretch[group].push_back(f.seconds);
    }

    std::string out = "{";
    out += figures(whole);
    out += ",\"wall_seconds\":" + number(wall_seconds);
    out += ",\"startup_seconds\":" + number(startup_seconds);
    out += std::string(",\"fast_set\":") + (set != InstructionSet::plain ? "true" : "false");
    out += std::string(",\"instruction_set\":\"") + instruction_set_name(set) + "\"";
    out += ",\"threads\":" + std::to_string(threads);
    out += ",\"groups\":[";
    bool first = true;
    for (size_t g = 0; g < starts.size(); ++g) {
        // A skipped stretch may be the first one, so the comma depends on `first` and not on g.
        if (by_stretch[g].empty())
            continue;
        float end = g + 1 < starts.size() ? starts[g + 1] : script_end;
        out += first ? "{" : ",{";
        out += "\"start\":" + number(starts[g]) + ",\"end\":" + number(end) + ",";
        out += figures(frame_times(by_stretch[g]));
        out += "}";
        first = false;
    }
    out += "]}";
    return out;
}
