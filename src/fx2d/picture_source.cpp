// The installed picture reader of the effects.
#include "fx2d/picture_source.h"

#include "loaders/picture.h"

namespace {
PictureReader installed_reader = nullptr;

// The loader decodes whatever size the file has, so the size is read first.
int read_with_loader(const char* path, uint32_t* pixels, int width, int height)
{
    load_picture(path, nullptr);
    if (picture_width != width || picture_height != height)
        return 0;
    load_picture(path, pixels);
    return 1;
}

} // namespace

void set_picture_reader(PictureReader reader)
{
    installed_reader = reader;
}

int read_picture(const char* path, uint32_t* pixels, int width, int height)
{
    if (!pixels || width < 1 || height < 1)
        return 0;
    return (installed_reader ? installed_reader : read_with_loader)(path, pixels, width, height);
}
