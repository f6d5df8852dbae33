// The whole show played headless in every instruction set and on one and
// two threads: the frames captured along it are the same bytes in every run;
// and the benchmark line names the forms that ran.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/instruction_sets.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Every 2.5 s of the show, so that every stretch of the script is caught.
std::string capture_times()
{
    std::string times;
    for (int i = 0; i * 2.5 < 266.0; ++i)
        times += (i ? "," : "") + std::to_string(0.25 + i * 2.5);
    return times;
}

// File name to contents of every frame a run captured.
std::vector<std::pair<std::string, std::string>> captured(const std::string& dir)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().filename().string(),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(IdenticalFrames, EveryInstructionSetAndThreadCountDrawsTheSameShow)
{
    if (!fs::exists(fs::path(CORVANE_TEST_DATA_DIR) / "3d" / "catwalk.3ds"))
        GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    struct Run {
        std::string cpu;
        std::string threads;
    };
    std::vector<Run> runs;
    for (InstructionSet set : runnable_instruction_sets())
        runs.push_back({instruction_set_name(set), "1"});
    runs.push_back({"best", "2"});

    std::vector<std::pair<std::string, std::string>> reference;
    for (const Run& run : runs) {
        const std::string dir = make_temp_dir("frames");
        ProgramResult r = run_program(CORVANE_DEMO_BINARY,
                                      {"--headless", "--data", CORVANE_TEST_DATA_DIR, "--fixed-fps", "10", "--capture",
                                       dir, "--capture-at", capture_times(), "--cpu", run.cpu, "--threads",
                                       run.threads, "/nosound"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        auto frames = captured(dir);
        fs::remove_all(dir);
        ASSERT_GT(frames.size(), 100u);
        if (reference.empty()) {
            reference = std::move(frames);
            continue;
        }
        ASSERT_EQ(frames.size(), reference.size()) << run.cpu << " x " << run.threads;
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_TRUE(frames[i] == reference[i])
                << frames[i].first << " differs with --cpu " << run.cpu << " --threads " << run.threads;
    }
}

// The benchmark line says which forms ran: the set asked for, on the threads
// asked for, and "/nommx" as the plain set.
TEST(IdenticalFrames, BenchNamesTheFormsInUse)
{
    if (!fs::exists(fs::path(CORVANE_TEST_DATA_DIR) / "3d" / "catwalk.3ds"))
        GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    const struct {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"--cpu", "plain", "--threads", "1"}, "\"fast_set\":false,\"instruction_set\":\"plain\",\"threads\":1,"},
        {{"--cpu", "sse2", "--threads", "3"}, "\"fast_set\":true,\"instruction_set\":\"sse2\",\"threads\":3,"},
        {{"/nommx", "--threads", "2"}, "\"fast_set\":false,\"instruction_set\":\"plain\",\"threads\":2,"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--data", CORVANE_TEST_DATA_DIR, "--bench", "--end", "0.1", "/nosound"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = run_program(CORVANE_DEMO_BINARY, args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.expected << " in " << r.out;
    }
    ProgramResult both = run_program(CORVANE_DEMO_BINARY, {"--data", CORVANE_TEST_DATA_DIR, "--bench", "--end", "0.1",
                                                           "/nosound", "/nommx", "--cpu", "sse2"});
    EXPECT_EQ(both.exit_code, 2) << both.err;
}

}
