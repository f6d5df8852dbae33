// The program run on a data set with one file damaged: a file the show needs
// ends it with exit code 1 and a message naming that file, even when the show
// reads it only midway; a damaged soundtrack leaves a silent show.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/data_copy.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A linked copy of the generated data with `file` replaced by `bytes`, or
// removed when `remove` is set; removed with the object.
class DamagedCopy {
public:
    DamagedCopy(const std::string& file, const std::string& bytes, bool remove)
    {
        dir_ = linked_data_copy(CORVANE_TEST_DATA_DIR, "damaged");
        if (dir_.empty())
            return;
        const fs::path target = fs::path(dir_) / file;
        fs::remove(target);
        if (!remove) {
            FILE* f = std::fopen(target.c_str(), "wb");
            if (f) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
    }
    ~DamagedCopy()
    {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    DamagedCopy(const DamagedCopy&) = delete;
    DamagedCopy& operator=(const DamagedCopy&) = delete;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// The first `n` bytes of a generated file.
std::string head_of(const std::string& file, size_t n)
{
    std::string bytes(n, '\0');
    FILE* f = std::fopen((fs::path(CORVANE_TEST_DATA_DIR) / file).c_str(), "rb");
    if (!f)
        return std::string();
    bytes.resize(std::fread(bytes.data(), 1, n, f));
    std::fclose(f);
    return bytes;
}

bool have_data()
{
    return fs::exists(fs::path(CORVANE_TEST_DATA_DIR) / "3d" / "motion05.vyn");
}

struct DamageCase {
    const char* file;
    bool remove;
    std::string bytes;
    std::vector<std::string> run;  // where in the show the file is read
    const char* named;             // how the message names it
};

TEST(DamagedData, AFileTheShowNeedsEndsItNamingTheFile)
{
    if (!have_data())
        GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    const std::vector<std::string> start_up = {"--end", "0.1"};
    // The catwalk's lights switch to the second motion at 14 s and the mirror
    // scene to the third at 87 s, but every file is read at start-up: a run
    // that starts there stops before its first frame all the same.
    const std::vector<std::string> at_14 = {"--start", "14", "--end", "14.1"};
    const std::vector<std::string> at_87 = {"--start", "87", "--end", "87.1"};
    const DamageCase cases[] = {
        {"3d/motion01.vyn", true, "", start_up, "missing data file: 3d\\motion01.vyn"},
        {"3d/motion01.vyn", false, "not a motion", start_up, "motion file 3d\\motion01.vyn"},
        {"3d/motion02.vyn", true, "", at_14, "3d\\motion02.vyn"},
        {"3d/motion02.vyn", false, head_of("gfx/kblue.jpg", 500), at_14, "motion file 3d\\motion02.vyn"},
        {"3d/motion03.vyn", false, head_of("3d/motion03.vyn", 100), at_87, "motion file 3d\\motion03.vyn is damaged"},
        {"flares/lenz4.raw", true, "", start_up, "flares\\lenz4.raw"},
        {"flares/lenz4.raw", false, "short", start_up, "flares\\lenz4.raw"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.remove ? " removed" : " damaged"));
        DamagedCopy copy(c.file, c.bytes, c.remove);
        ASSERT_FALSE(copy.dir().empty());
        std::vector<std::string> args = {"--headless", "--data", copy.dir(), "/nosound"};
        args.insert(args.end(), c.run.begin(), c.run.end());
        const ProgramResult r = run_program(CORVANE_DEMO_BINARY, args);
        EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    }
}

TEST(DamagedData, ADamagedSoundtrackPlaysTheSilentShowAfterTheWarning)
{
    if (!have_data())
        GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    const std::string cases[] = {
        "",                                     // empty
        head_of("music/elt56.mp3", 3000),       // cut after a few frames
        head_of("gfx/kblue.jpg", 200000),       // not sound at all
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        DamagedCopy copy("music/elt56.mp3", bytes, false);
        ASSERT_FALSE(copy.dir().empty());
        const ProgramResult r = run_program(CORVANE_DEMO_BINARY,
                                            {"--headless", "--data", copy.dir(), "--end", "1", "/fps"});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        const size_t warning = r.err.find("Warning! Unable to init Direct Sound, using nosound.");
        EXPECT_NE(warning, std::string::npos) << r.err;
        // The show ran on after the warning: the frame-rate box counts frames.
        const size_t fps = r.err.find("Average fps: ");
        ASSERT_NE(fps, std::string::npos) << r.err;
        EXPECT_GT(fps, warning);
        EXPECT_EQ(r.err.find("Average fps: 0.000000"), std::string::npos) << r.err;
    }
}

} // namespace
