// Option scanning over the command-line text, as the show reads its slash options.
#include "shell/find_option.h"

#include <gtest/gtest.h>

namespace {

struct FindCase {
    const char* line;
    const char* option;
    int expected;
};

TEST(FindOption, Cases)
{
    const FindCase cases[] = {
        {"", "/v", 0},
        {"/", "/v", 0},                 // shorter than two characters
        {"/v 2", "/v", 1},
        {"/V 2", "/v", 1},              // case of the letters ignored
        {"x/V 2", "/v", 2},
        {"/vblank /v 2", "/v", 1},      // found inside the longer word first
        {"/nosound", "/NOSOUND", 1},
        {"/fps", "/fpsx", 0},           // option runs past the end
        {"\\v 2", "/v", 0},             // only the slash matches exactly
        {"/mp3_d2 /mp3_d4", "/mp3_d4", 9},
    };
    for (const FindCase& c : cases)
        EXPECT_EQ(find_option(c.line, c.option), c.expected) << c.line << " / " << c.option;
}

struct ValueCase {
    const char* line;
    const char* option;
    int expected;
};

TEST(FindOption, NumericValues)
{
    const ValueCase cases[] = {
        {"/v 2", "/v", 2},
        {"/v2", "/v", 2},
        {"/vblank /v 2", "/v", -1},     // first "/v" is inside "/vblank": no number there
        {"/v 2 /vblank", "/v", 2},
        {"/v", "/v", -1},
        {"/v abc", "/v", -1},
        {"/b 0x2", "/b", 2},
        {"/b 010", "/b", 8},            // octal
        {"/v -1", "/v", -1},
        {"/V 4", "/v", 4},
    };
    for (const ValueCase& c : cases) {
        int value = -1;
        read_option_value(c.line, find_option(c.line, c.option), &value);
        EXPECT_EQ(value, c.expected) << c.line;
    }
}

} // namespace
