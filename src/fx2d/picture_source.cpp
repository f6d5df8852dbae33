// The effects' picture readers: the program's loader, checked for the size.
#include "fx2d/picture_source.h"

#include <algorithm>

#include "loaders/picture.h"

namespace {

// The loader decodes whatever size the file has; only the size asked for is
// taken.
int read_with_loader(const char* path, uint32_t* pixels, int width, int height)
{
    const LoadedPicture picture = load_picture(path);
    if (picture.width != width || picture.height != height)
        return 0;
    std::copy(picture.pixels.begin(), picture.pixels.end(), pixels);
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
