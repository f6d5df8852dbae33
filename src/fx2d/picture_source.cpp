// The installed picture reader of the effects.
#include "fx2d/picture_source.h"

namespace {
PictureReader installed_reader = nullptr;
}

void set_picture_reader(PictureReader reader)
{
    installed_reader = reader;
}

int read_picture(const char* path, uint32_t* pixels, int width, int height)
{
    if (!installed_reader || !pixels || width < 1 || height < 1)
        return 0;
    return installed_reader(path, pixels, width, height);
}
