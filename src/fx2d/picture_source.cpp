// The effects' picture readers: the program's loader, checked for the size.
#include "fx2d/picture_source.h"

#include "loaders/picture.h"

namespace {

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

int loader_picture_reader(const char* path, uint32_t* pixels, int width, int height)
{
    return read_with_loader(path, pixels, width, height);
}

int read_picture(const char* path, uint32_t* pixels, int width, int height, PictureReader reader)
{
    if (!pixels || width < 1 || height < 1)
        return 0;
    return (reader ? reader : read_with_loader)(path, pixels, width, height);
}
