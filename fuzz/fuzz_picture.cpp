// Fuzz target for one picture reader, chosen by the extension the build
// gives (FUZZ_EXTENSION): the size-only read, then, for a picture of a
// moderate size, the whole decode.
#include "fuzz/harness.h"
#include "loaders/picture.h"

namespace {
// Larger pictures decode the same way, only slower.
constexpr long FUZZ_MAX_PIXELS = 2048L * 2048L;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name = fuzz::setup("picture." FUZZ_EXTENSION);
    fuzz::write_input(name, data, size);
    try {
        const PictureSize size = load_picture_size(name.c_str());
        const long pixels = static_cast<long>(size.width) * size.height;
        if (pixels < 1 || pixels > FUZZ_MAX_PIXELS)
            return 0;
        const LoadedPicture picture = load_picture(name.c_str());
        if (picture.width != size.width || picture.height != size.height ||
            picture.pixels.size() != static_cast<size_t>(pixels))
            __builtin_trap();  // the two reads disagree
    } catch (const fuzz::FatalExit&) {
    }
    return 0;
}
