// The show clock's formula, the window's handling of its messages and the
// key log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/window.h"
#include "shell/shell.h"
#include "support/run_program.h"
#include "support/headless_platform.h"

namespace {

TEST(ShowTime, Formula)
{
    struct Case {
        uint32_t now;
        float start;
        float expected;
    };
    // Milliseconds go in and seconds come out: 5000 - 4000 gives 1.0. In the last row the
    // subtraction must not round the reading to a float first, because 0xFFFFFFFF would become
    // 4294967296 and the answer 0 instead of -0.001.
    const Case cases[] = {
        {1000, 0.0f, 1.0f},
        {5000, 4000.0f, 1.0f},
        {4000, 4000.0f, 0.0f},
        {3999, 4000.0f, -0.001f},                     // the first frame may come out just below 0
        {16777216u + 1500u, 16777216.0f, 1.5f},        // a reading above 2^24 is taken whole
        {0xFFFFFFFFu, 4294967296.0f, -0.001f},        // near 2^32 the stored start is rounded up
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(show_time_from(c.now, c.start), c.expected) << c.now;
}

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is written to the working directory, so the old one has to be saved before
        // moving into the temporary one. The final drain drops messages left over from creating
        // the window, so a test sees just what it caused.
        ASSERT_TRUE(start_headless_platform());
        ASSERT_TRUE(window_create("Corvane"));
        dir_ = make_temp_dir("keylog");
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        drain();
    }
    void TearDown() override
    {
        drain();
        // The name is relative, so the log must go while the temporary directory is still current;
        // rmdir then finds the directory empty, which it needs in order to succeed.
        unlink("debug.txt");
        EXPECT_EQ(chdir(old_cwd_), 0);
        rmdir(dir_.c_str());
    }
    static void drain()
    {
        WindowMessage m;
        while (window_peek_message(&m)) {
        }
    }
    static WindowMessage key(int code)
    {
        WindowMessage m;
        m.type = MessageType::key_down;
        m.key = code;
        return m;
    }
    static std::string log_text()
    {
        // A log that was never created reads as an empty string, which is what the test with
        // logging off relies on.
        std::ifstream in("debug.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string dir_;
    char old_cwd_[4096];
    ShellState shell_;
};

TEST_F(WindowProcTest, EscapeAndDestroyRequestQuit)
{
    for (MessageType type : {MessageType::destroy, MessageType::key_down}) {
        WindowMessage m;
        m.type = type;
        m.key = KEY_ESCAPE;
        main_window_proc(shell_, m);
        WindowMessage got;
        ASSERT_TRUE(window_peek_message(&got));
        EXPECT_EQ(got.type, MessageType::quit);
        EXPECT_EQ(got.quit_code, 0);
        // Exactly one quit message may come from each request. It also means the second pass
        // starts with an empty queue and cannot pick up the first one's quit.
        EXPECT_FALSE(window_peek_message(&got));
    }
}

TEST_F(WindowProcTest, KeysAreLoggedOnlyWithLogOn)
{
    main_window_proc(shell_, key('A'));
    EXPECT_EQ(log_text(), "");
    EXPECT_EQ(shell_.key_count, 0);

    shell_.log_enabled = 1;
    main_window_proc(shell_, key('A'));
    main_window_proc(shell_, key(KEY_ESCAPE));      // Escape is not logged
    main_window_proc(shell_, key(0x20));
    std::string text = log_text();
    EXPECT_EQ(shell_.key_count, 2);
    // Searching backwards from position 0 can match only at the start of the text. The numbering
    // begins at 0, and Escape uses up no number: A is 0 and the space key is 1.
    ASSERT_EQ(text.rfind("key: 0 time: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nkey: 1 time: "), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

} // namespace
