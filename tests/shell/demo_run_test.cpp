// The programs run end to end, headless: options, start-up failures, capture,
// and a whole show that ends by itself.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/data_copy.h"
#include "support/run_program.h"

namespace {

std::vector<std::string> list_dir(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void remove_dir(const std::string& dir)
{
    for (const std::string& name : list_dir(dir))
        unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

// The data directory the build generates (an empty one stands in while the
// show loads nothing from it).
std::string data_dir()
{
    static std::string dir = [] {
        std::string built = CORVANE_TEST_DATA_DIR;
        return access(built.c_str(), F_OK) == 0 ? built : make_temp_dir("data");
    }();
    return dir;
}

TEST(DemoRun, BadUsageExitsWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--fixed-fps", "abc"},
        {"--fixed-fps"},
        {"--start", "-3"},
        {"--start", "nan"},
        {"--capture-at", "1,x", "--capture", "/tmp"},
        {"--capture-at", "1"},
        {"--wav", "x.wav"},                 // needs --headless
        {"--start", "10", "--end", "5"},
        {"--window=yes"},
        {"--fixed-fps", "60/0"},
        {"--fixed-fps", "2000"},
        {"--video"},
        {"--video", "x.mp4", "--video-size", "961x720"},
        {"--video", "x.mp4", "--video-size", "200x100"},
        {"--video-size", "960x720"},                 // needs --video
        {"--video", "x.mp4", "--window"},
        {"--video", "x.mp4", "--bench"},
        {"--video", "x.mp4", "--fixed-fps", "0"},
        {"--bench", "--fixed-fps", "0"},
        {"--bench=1"},
        {"--cpu", "avx512"},
        {"--cpu"},
        {"--threads", "0"},
        {"--threads", "65"},
        {"--threads", "two"},
    };
    for (const auto& args : cases) {
        ProgramResult r = run_program(CORVANE_DEMO_BINARY, args);
        EXPECT_EQ(r.exit_code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(r.err.find("demo: "), std::string::npos) << r.err;
    }
}

TEST(DemoRun, HelpAndVersion)
{
    ProgramResult help = run_program(CORVANE_DEMO_BINARY, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    ProgramResult version = run_program(CORVANE_DEMO_LITE_BINARY, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("demo-lite ", 0), 0u);
}

TEST(DemoRun, MissingDataDirectoryIsReported)
{
    ProgramResult r = run_program(CORVANE_DEMO_BINARY, {"--headless", "--data", "/nonexistent/corvane"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("/nonexistent/corvane"), std::string::npos);
}

TEST(DemoRun, DisplayThatCannotOpenEndsWithItsMessage)
{
    for (const char* mode : {"7", "-2"}) {
        ProgramResult r = run_program(CORVANE_DEMO_BINARY,
                                      {"--headless", "--data", data_dir(), "/nosound", "/v", mode, "/fps"});
        EXPECT_EQ(r.exit_code, 1) << mode;
        EXPECT_NE(r.err.find("Corvane: Error! Unable to init Direct Draw."), std::string::npos) << r.err;
        // The frame-rate box still comes, with no frames run.
        EXPECT_NE(r.err.find("Average fps: 0.000000"), std::string::npos) << r.err;
    }
}

// A set-up that fails (here a twisting object's scene with no object in it)
// still goes on to open the display before the quit is seen: a display that
// cannot open then adds its own message, and no frame is run.
TEST(DemoRun, AFailedSetUpStillOpensTheDisplayAndRunsNoFrame)
{
    namespace fs = std::filesystem;
    const fs::path source(CORVANE_TEST_DATA_DIR);
    if (!fs::exists(source / "3d" / "dings.3ds"))
        GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    const std::string dir = linked_data_copy(source, "setup_fails");
    ASSERT_FALSE(dir.empty());
    const fs::path dings = fs::path(dir) / "3d" / "dings.3ds";
    fs::remove(dings);
    FILE* f = std::fopen(dings.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char empty_scene[6] = {0x4D, 0x4D, 6, 0, 0, 0};
    std::fwrite(empty_scene, 1, sizeof empty_scene, f);
    std::fclose(f);

    for (const char* mode : {"2", "7"}) {
        ProgramResult r = run_program(CORVANE_DEMO_BINARY, {"--headless", "--data", dir, "/nosound", "/v", mode, "/fps"});
        EXPECT_EQ(r.exit_code, 1) << mode;
        EXPECT_NE(r.err.find("Corvane: Error! Unable to init demo, (out of memory?)."), std::string::npos) << r.err;
        const bool display_fails = std::string(mode) == "7";
        EXPECT_EQ(r.err.find("Corvane: Error! Unable to init Direct Draw.") != std::string::npos, display_fails)
            << mode << r.err;
        EXPECT_NE(r.err.find("Average fps: 0.000000"), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

TEST(DemoRun, CapturesTheRequestedFramesAndStops)
{
    std::string dir = make_temp_dir("capture");
    ProgramResult r = run_program(CORVANE_DEMO_BINARY,
                                  {"--headless", "--data", data_dir(), "--end", "1.0", "--capture", dir,
                                   "--capture-at", "0.5,0,0.51", "/nosound", "/v", "2"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> files = list_dir(dir);
    // One frame for each requested time: the first at or after it, at 1/60 s steps.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "frame_000001_t0000.000.png");
    EXPECT_EQ(files[1], "frame_000031_t0000.500.png");
    EXPECT_EQ(files[2], "frame_000032_t0000.517.png");
    remove_dir(dir);
}

TEST(DemoRun, WholeShowEndsByItselfHeadless)
{
    for (const char* binary : {CORVANE_DEMO_BINARY, CORVANE_DEMO_LITE_BINARY}) {
        ProgramResult r = run_program(binary, {"--headless", "--data", data_dir(), "--fixed-fps", "10",
                                               "/nosound", "/fps"});
        EXPECT_EQ(r.exit_code, 0) << binary << r.err;
        // 266 s at 10 frames a second: the first frame past 266 s is the last.
        EXPECT_NE(r.err.find("Average fps: "), std::string::npos) << r.err;
    }
}

} // namespace

// Every option the program's help lists is also in the README's table and in
// the manual page, where the dashes are escaped.
TEST(DemoRun, HelpReadmeAndManualPageListTheSameOptions)
{
    ProgramResult help = run_program(CORVANE_DEMO_BINARY, {"--help"});
    ASSERT_EQ(help.exit_code, 0);
    auto read = [](const char* name) {
        std::ifstream in(std::filesystem::path(CORVANE_SOURCE_DIR) / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string readme = read("README.md");
    const std::string manual = read("packaging/corvane.6");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    const std::regex option_line(R"(^  (--[a-z-]+))");
    int options = 0;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, option_line))
            continue;
        ++options;
        const std::string option = m[1];
        EXPECT_NE(readme.find("`" + option), std::string::npos) << option << " is not in README.md";
        const std::string escaped = std::regex_replace(option, std::regex("-"), "\\-");
        EXPECT_NE(manual.find(escaped), std::string::npos) << option << " is not in packaging/corvane.6";
    }
    EXPECT_GE(options, 15);
}
