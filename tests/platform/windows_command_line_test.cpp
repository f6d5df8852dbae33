// The command line a Windows child process is started with: each awkward
// argument must come back whole from the C run time's parsing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows_command_line.h"

namespace {

TEST(WindowsCommandLine, QuotesWhatWindowsWouldSplitOrUnescape)
{
    struct Case {
        std::string arg;
        std::string quoted;  // as it appears after the program's name
    };
    const Case cases[] = {
        {"-i", "-i"},
        {"pipe:0", "pipe:0"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"new\nline", "\"new\nline\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"\"", "\"\\\"\""},
        {"C:\\dir\\file.mp4", "C:\\dir\\file.mp4"},               // no quoting: backslashes stay plain
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},                   // doubled before the closing quote
        {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},                       // two backslashes and a quote
        {"\\\\.\\pipe\\corvane-1-x", "\\\\.\\pipe\\corvane-1-x"},
        {"scale=960:720:flags=neighbor,pad=960:720:0:0:black", "scale=960:720:flags=neighbor,pad=960:720:0:0:black"},
        {"100%", "100%"},                                         // no shell: nothing expands
        {"a&b|c>d", "a&b|c>d"},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows_command_line({"ffmpeg", c.arg}), "\"ffmpeg\" " + c.quoted) << c.arg;
}

TEST(WindowsCommandLine, ProgramIsQuotedWholeAndArgumentsKeepTheirOrder)
{
    EXPECT_EQ(windows_command_line({"C:\\Program Files\\ffmpeg.exe", "-y", "out file.mp4", "-v"}),
              "\"C:\\Program Files\\ffmpeg.exe\" -y \"out file.mp4\" -v");
    EXPECT_EQ(windows_command_line({"ffmpeg"}), "\"ffmpeg\"");
}

}  // namespace
