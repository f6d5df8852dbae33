// Fuzz target for one picture reader, chosen by the extension the build
// gives (FUZZ_EXTENSION): the size call, then the decoding call into a buffer
// of exactly that size, as the show makes them.
#include <vector>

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
        load_picture(name.c_str(), nullptr);
        const long pixels = static_cast<long>(picture_width) * picture_height;
        if (pixels < 1 || pixels > FUZZ_MAX_PIXELS)
            return 0;
        std::vector<uint32_t> buffer(static_cast<size_t>(pixels));
        load_picture(name.c_str(), buffer.data());
    } catch (const fuzz::FatalExit&) {
    }
    return 0;
}
