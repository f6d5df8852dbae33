// The program's path and folders on Linux and other POSIX systems.
#include "platform/file_system.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers each file question with one POSIX call and reduces its result to a bool or a string, so
// callers learn that something failed but not why.
constexpr mode_t NEW_FOLDER_MODE = 0777;  // narrowed by the user's umask

}  // namespace

std::string executable_path()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating null, so the length comes from its return value.
    return std::string(self, static_cast<size_t>(n));
}

bool is_regular_file(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a plain file counts as one.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_directory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool replace_file(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool make_directory(const std::string& path)
{
    return mkdir(path.c_str(), NEW_FOLDER_MODE) == 0;
}
