// Turning the command-line text into the slash-option record.
#include "shell/slash_options.h"

#include "shell/find_option.h"

// Fills a settings record by searching the command-line text for one option after another; a
// nonzero result from find_option counts as present. With lite set, the first two searches are
// skipped, so those fields keep their false defaults even when the text names them.
SlashOptions read_slash_options(const char* command_line, bool lite)
{
    auto found = [command_line](const char* option) { return find_option(command_line, option) != 0; };
    SlashOptions options;
    if (!lite) {
        options.vblank = found("/vblank");
        options.sound_sync = found("/soundsync");
    }
    options.log = found("/log");
    options.fps = found("/fps");
    options.no_mmx = found("/nommx");
    read_option_value(command_line, find_option(command_line, "/v"), &options.mode);
    read_option_value(command_line, find_option(command_line, "/b"), &options.doubling);

    // A reference, so these writes land in the record that is returned.
    MusicOptions& music = options.music;
    music.no_sound = found("/nosound");
    music.eight_bit = found("/mp3_8bit");
    music.mono = found("/mp3_mono");
    // Tested in this order; the first one present wins.
    if (found("/mp3_d1"))
        music.down_sampling = 0;
    else if (found("/mp3_d2"))
        music.down_sampling = 1;
    else if (found("/mp3_d4"))
        music.down_sampling = 2;
    return options;
}
