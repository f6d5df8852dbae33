// corvane-icon: draws the program's icon from the title picture of a data
// set, at each size asked for, into a hicolor theme tree:
//   corvane-icon DATA_DIR NAME OUT_DIR SIZE...
// writes OUT_DIR/SIZExSIZE/apps/NAME.png. A bad data set ends it as it ends
// the show (message on standard output, exit code 1); bad usage exits with 2.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data_path.h"
#include "icon/icon.h"
#include "loaders/picture.h"
#include "platform/file_system.h"
#include "shell/frame_capture.h"

namespace {

constexpr const char* TITLE_PICTURE = "gfx\\title1.pcx";
constexpr int SMALLEST = 8, LARGEST = 1024;

int usage()
{
    std::fprintf(stderr, "usage: corvane-icon DATA_DIR NAME OUT_DIR SIZE...   (sizes %d to %d)\n", SMALLEST, LARGEST);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        return usage();
    std::vector<int> sizes;
    for (int i = 4; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < SMALLEST || size > LARGEST)
            return usage();
        sizes.push_back(static_cast<int>(size));
    }
    if (!is_directory(argv[1])) {
        std::printf("corvane-icon: data directory '%s' not found\n", argv[1]);
        return 1;
    }
    set_data_dir(argv[1]);
    const LoadedPicture title = load_picture(TITLE_PICTURE);
    for (int size : sizes) {
        IconImage icon;
        std::string error;
        if (!draw_icon(title, size, &icon, &error)) {
            std::printf("corvane-icon: %s\n", error.c_str());
            return 1;
        }
        const std::string side = std::to_string(size);
        const std::string folder = std::string(argv[3]) + "/" + side + "x" + side + "/apps";
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        if (made || !write_png_rgba(folder + "/" + argv[2] + ".png", icon.rgba.data(), size, size, &error)) {
            std::fprintf(stderr, "corvane-icon: cannot write into %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
