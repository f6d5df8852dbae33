// A data directory of its own for a test: files are written into it by their
// data names and the loaders find them there; it goes away with the test.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/data_path.h"
#include "loaders/fixtures.h"
#include "loaders/picture.h"

class TempData {
public:
    TempData()
    {
        char pattern[] = "/tmp/corvane-loaders-XXXXXX";
        const char* made = mkdtemp(pattern);
        dir_ = made ? made : "";
        previous_ = data_dir();
        set_data_dir(dir_);
    }
    ~TempData()
    {
        set_data_dir(previous_);
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;

    // Writes the bytes under the data name and returns the name.
    std::string write(const std::string& name, const fixtures::Bytes& bytes)
    {
        const std::filesystem::path path = data_path(name.c_str());
        std::filesystem::create_directories(path.parent_path());
        EXPECT_TRUE(fixtures::write_file(path.string(), bytes)) << path;
        return name;
    }

    // The file on disk behind a data name.
    std::string path(const std::string& name) const { return data_path(name.c_str()); }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
};

// A picture read the way the show reads one, as a test image.
inline fixtures::Image read_picture(const std::string& name)
{
    LoadedPicture picture = load_picture(name.c_str());
    return {picture.width, picture.height, std::move(picture.pixels)};
}

// The same size and the same pixels, the first difference named.
inline void expect_same(const fixtures::Image& got, const fixtures::Image& want)
{
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (size_t i = 0; i < want.pixels.size(); ++i)
        ASSERT_EQ(got.pixels[i], want.pixels[i]) << "pixel (" << i % want.width << ", " << i / want.width << ")";
}

// A picture file a test writes, under a data name, and what it must decode to.
struct PictureCase {
    const char* label;
    const char* name;
    std::function<fixtures::Bytes()> file;
    std::function<fixtures::Image()> expected;
};

inline void expect_pictures(const std::vector<PictureCase>& cases)
{
    TempData data;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.label);
        data.write(c.name, c.file());
        expect_same(read_picture(c.name), c.expected());
    }
}

// The fatal convention: the message on standard output and exit code 1.
// Standard output is sent where the death test looks.
#define EXPECT_FATAL(statement, regex)                                                         \
    EXPECT_EXIT(                                                                               \
        {                                                                                      \
            dup2(2, 1);                                                                        \
            statement;                                                                         \
        },                                                                                     \
        testing::ExitedWithCode(1), regex)
