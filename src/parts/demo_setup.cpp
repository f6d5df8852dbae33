// The demo set-up's steps, in order.
#include "parts/demo_setup.h"

#include "shell/find_option.h"
#include "timeline/blenders.h"

bool demo_init(const char* command_line)
{
    // The frame blenders for a 320 x 240 frame, without the wide forms when
    // the command line asks for that.
    select_blenders(320, 240, find_option(command_line, "/nommx") != 0);
    return true;
}

void demo_shutdown()
{
}
