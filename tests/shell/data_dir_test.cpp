// Where a program finds its data set with no --data: the installed layout
// first, then the build tree's places, then ./data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/data_dir.h"
#include "support/run_program.h"

namespace {

TEST(DataDir, CandidatesInOrder)
{
    EXPECT_EQ(data_dir_candidates("/usr/games"),
              (std::vector<std::string>{"/usr/share/corvane/data", "/usr/games/data", "/usr/data", "data"}));
    EXPECT_EQ(data_dir_candidates("/games"), (std::vector<std::string>{"/share/corvane/data", "/games/data", "data"}));
    EXPECT_EQ(data_dir_candidates(""), (std::vector<std::string>{"data"}));
}

TEST(DataDir, FirstExistingPlaceWins)
{
    struct Case {
        const char* program_folder;          // under the scratch root
        std::vector<const char*> made;       // data folders that exist
        const char* expected;                // under the scratch root; "data" alone: none found
    };
    const Case cases[] = {
        {"prefix/bin", {"prefix/share/corvane/data"}, "prefix/share/corvane/data"},
        {"prefix/games", {"prefix/share/corvane/data", "prefix/games/data"}, "prefix/share/corvane/data"},
        {"build", {"build/data"}, "build/data"},
        {"build/bench", {"build/data"}, "build/data"},
        {"build/bench", {"build/bench/data", "build/data"}, "build/bench/data"},
        {"prefix/bin", {}, "data"},
    };
    for (const Case& c : cases) {
        const std::string root = make_temp_dir("datadir");
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directories(root + "/" + c.program_folder);
        for (const char* made : c.made)
            std::filesystem::create_directories(root + "/" + made);
        const std::string expected = std::string(c.expected) == "data" ? "data" : root + "/" + c.expected;
        EXPECT_EQ(find_data_dir(root + "/" + c.program_folder), expected) << c.program_folder;
        std::filesystem::remove_all(root);
    }
}

}  // namespace
