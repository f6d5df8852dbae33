// One show set up over the generated data, shared by the tests of the
// routines in one run (the set-up takes seconds). Null without the data.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/data_path.h"
#include "parts/demo_setup.h"
#include "parts/show.h"

inline bool have_generated_data()
{
    return std::filesystem::exists(std::filesystem::path(CORVANE_TEST_DATA_DIR) / "3d" / "catwalk.3ds");
}

inline Show* shared_show()
{
    static std::unique_ptr<Show> show;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (have_generated_data()) {
            set_data_dir(CORVANE_TEST_DATA_DIR);
            show = std::make_unique<Show>();
            if (!demo_init(*show, DemoOptions{}))
                show.reset();
        }
    }
    return show.get();
}

// A test of routines on the shared show; skipped without the data.
class SharedShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        show = shared_show();
        if (!show)
            GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    }
    Show* show = nullptr;
};
