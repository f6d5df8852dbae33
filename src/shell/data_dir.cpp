// Finding the data directory from the executable's own place.
#include "shell/data_dir.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

bool is_directory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string default_data_dir()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string folder(self);
        folder = folder.substr(0, folder.rfind('/'));
        for (int level = 0; level < 2 && !folder.empty(); ++level) {
            if (is_directory(folder + "/data"))
                return folder + "/data";
            folder = folder.substr(0, folder.rfind('/'));
        }
    }
    return "data";
}
