// The slash options read once into their record: each layer's part, the
// order in which the decoder rates are tested, and what demo-lite lacks.
#include "shell/slash_options.h"

#include <gtest/gtest.h>

namespace {

TEST(SlashOptions, ReadIntoTheRecord)
{
    struct Case {
        const char* line;
        bool lite;
        bool vblank, sound_sync, log, fps, no_mmx;
        int mode, doubling;
        bool no_sound, eight_bit, mono;
        int down_sampling;
    };
    // The defaults are mode -1 and doubling 0. With lite set, /vblank and /soundsync are ignored
    // while /log still counts. Numbers may be hexadecimal (0x2 gives 2), and /v 2 placed after
    // /vblank leaves the mode at -1. Letter case does not matter.
    const Case cases[] = {
        {"", false, false, false, false, false, false, -1, 0, false, false, false, 0},
        {"/vblank /soundsync /log /fps /nommx", false, true, true, true, true, true, -1, 0, false, false, false, 0},
        {"/vblank /soundsync /log", true, false, false, true, false, false, -1, 0, false, false, false, 0},
        {"/v 2 /b 0x2", false, false, false, false, false, false, 2, 2, false, false, false, 0},
        {"/vblank /v 2", false, true, false, false, false, false, -1, 0, false, false, false, 0},
        {"/NOSOUND /mp3_8bit /MP3_MONO", false, false, false, false, false, false, -1, 0, true, true, true, 0},
        {"/mp3_d2 /mp3_d4", false, false, false, false, false, false, -1, 0, false, false, false, 1},
        {"/mp3_d4 /MP3_D1", false, false, false, false, false, false, -1, 0, false, false, false, 0},
        {"/mp3_d4", false, false, false, false, false, false, -1, 0, false, false, false, 2},
        {"/soundsync /nosound", false, false, true, false, false, false, -1, 0, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << (c.lite ? " (lite)" : ""));
        // The rate switches are ranked by kind and not by their place in the line: /mp3_d2 before
        // /mp3_d4 gives 1, yet /mp3_d4 before /MP3_D1 gives 0, so the smaller division wins both
        // times. An implementation that let the last switch win would fail the first of these, and
        // one that kept the first would fail the second.
        SlashOptions o = read_slash_options(c.line, c.lite);
        EXPECT_EQ(o.vblank, c.vblank);
        EXPECT_EQ(o.sound_sync, c.sound_sync);
        EXPECT_EQ(o.log, c.log);
        EXPECT_EQ(o.fps, c.fps);
        EXPECT_EQ(o.no_mmx, c.no_mmx);
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.doubling, c.doubling);
        EXPECT_EQ(o.music.no_sound, c.no_sound);
        EXPECT_EQ(o.music.eight_bit, c.eight_bit);
        EXPECT_EQ(o.music.mono, c.mono);
        EXPECT_EQ(o.music.down_sampling, c.down_sampling);
    }
}

} // namespace
