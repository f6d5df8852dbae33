// The show's slash options, found once in the command-line text and handed
// to each layer as the part of this record it needs.
#pragma once

#include "music/music.h"

struct SlashOptions {
    bool vblank = false;      // "/vblank" (never in demo-lite)
    bool sound_sync = false;  // "/soundsync" (never in demo-lite)
    bool log = false;         // "/log"
    bool fps = false;         // "/fps"
    bool no_mmx = false;      // "/nommx"
    int mode = -1;            // "/v" N
    int doubling = 0;         // "/b" N
    MusicOptions music;       // "/nosound", "/mp3_8bit", "/mp3_mono", "/mp3_d1", "/mp3_d2", "/mp3_d4"
};

// Reads every slash option the way the show finds them (see find_option);
// `lite` leaves out the options demo-lite does not have.
SlashOptions read_slash_options(const char* command_line, bool lite);
