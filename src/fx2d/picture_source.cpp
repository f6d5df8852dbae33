// The installed picture reader of the effects.
#include "fx2d/picture_source.h"

#include <algorithm>

#include "loaders/picture.h"

namespace {
PictureReader installed_reader = nullptr;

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
