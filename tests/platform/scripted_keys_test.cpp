// Keys pressed by script: handed out as key presses when the clock reaches
// their time, one per message, in time order, before a posted quit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/window.h"
#include "support/headless_platform.h"

namespace {

class ScriptedKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_headless_platform());
        ASSERT_TRUE(window_create("Corvane"));
        clock_set_fixed_step(20);
    }
    void TearDown() override
    {
        window_script_keys({});
        WindowMessage m;
        while (window_peek_message(&m)) {
        }
        clock_set_fixed_step(0);
    }
    // The keys handed out now, until there is no message.
    static std::vector<int> keys_now()
    {
        std::vector<int> keys;
        WindowMessage m;
        while (window_peek_message(&m))
            keys.push_back(m.type == MessageType::key_down ? m.key : -1);
        return keys;
    }
};

TEST_F(ScriptedKeys, EachKeyComesAtTheFirstFrameOfItsTime)
{
    clock_advance_frame();   // the script counts from when it is armed
    window_script_keys({{0.1, KEY_SPACE}, {0.05, KEY_LEFT}, {0.1, KEY_RIGHT}, {0.3, KEY_ESCAPE}});
    EXPECT_EQ(keys_now(), std::vector<int>{});
    clock_advance_frame();
    EXPECT_EQ(keys_now(), std::vector<int>{KEY_LEFT});
    clock_advance_frame();
    // Equal times keep their order.
    EXPECT_EQ(keys_now(), (std::vector<int>{KEY_SPACE, KEY_RIGHT}));
    for (int i = 0; i < 3; ++i)
        clock_advance_frame();
    EXPECT_EQ(keys_now(), std::vector<int>{});
    // A quit posted meanwhile waits for the key that is due.
    post_quit_message(0);
    clock_advance_frame();
    EXPECT_EQ(keys_now(), (std::vector<int>{KEY_ESCAPE, -1}));
}

TEST(KeyNames, AsSdlNamesThem)
{
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"Escape", KEY_ESCAPE}, {"Space", KEY_SPACE},     {"Left", KEY_LEFT},     {"Right", KEY_RIGHT},
        {"PageUp", KEY_PAGE_UP}, {"PageDown", KEY_PAGE_DOWN}, {"Home", KEY_HOME}, {"Period", KEY_PERIOD},
        {"Comma", KEY_COMMA},   {"pageup", KEY_PAGE_UP}, {"SPACE", KEY_SPACE},   {"Page Up", 0},
        {"", 0},                {"Enter", 0},            {".", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_code_from_name(c.name), c.code) << c.name;
}

} // namespace
