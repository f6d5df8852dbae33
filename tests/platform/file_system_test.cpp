// The operating system's side of finding and making folders: the running
// program's own path, and making one folder at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file_system.h"
#include "support/run_program.h"

namespace {

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

TEST(FileSystem, ExecutablePathIsThisProgram)
{
    const std::filesystem::path self = executable_path();
    ASSERT_TRUE(self.is_absolute()) << self;
    EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self;
    EXPECT_EQ(self.stem(), "corvane_tests");
}

TEST(FileSystem, MakeDirectoryMakesOneFolder)
{
    const std::string root = make_temp_dir("mkdir");
    ASSERT_FALSE(root.empty());
    struct Case {
        const char* path;  // under the scratch root
        bool made;
    };
    const Case cases[] = {
        {"new", true},
        {"new", false},            // already there
        {"missing/child", false},  // its parent is not there
        {"new/child", true},
    };
    for (const Case& c : cases) {
        const std::string path = root + "/" + c.path;
        EXPECT_EQ(make_directory(path), c.made) << c.path;
        EXPECT_EQ(std::filesystem::is_directory(path), c.made || std::string(c.path) == "new") << c.path;
    }
    std::filesystem::remove_all(root);
}

// A finished video takes its name over a file already there; a missing file
// is neither renamed nor removed.
TEST(FileSystem, ReplaceFileTakesTheNameOverAnOldFile)
{
    const std::string root = make_temp_dir("replace");
    ASSERT_FALSE(root.empty());
    const std::string from = root + "/.new.partial", to = root + "/show.mp4";
    write_text(from, "new");
    write_text(to, "old");
    EXPECT_TRUE(replace_file(from, to));
    EXPECT_EQ(read_text(to), "new");
    EXPECT_FALSE(std::filesystem::exists(from));
    EXPECT_FALSE(replace_file(from, to));
    EXPECT_EQ(read_text(to), "new");
    EXPECT_TRUE(remove_file(to));
    EXPECT_FALSE(remove_file(to));
    std::filesystem::remove_all(root);
}

}  // namespace
