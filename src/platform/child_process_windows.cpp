// Child processes on Windows. Finding a program follows Windows' own order
// (the program's folder, then PATH split on ';', the name with ".exe" when
// it has no extension). Starting one is not there yet: the video encoder's
// second input has no Windows form, so this build says so.
#include "platform/child_process.h"

#include <cstdlib>

#include "platform/file_system.h"

namespace {

constexpr char PATH_LIST_SEPARATOR = ';';
constexpr const char* PROGRAM_EXTENSION = ".exe";

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string find_program_on_path(const std::string& name)
{
    const size_t last_separator = name.find_last_of(PATH_SEPARATORS);
    const std::string base = last_separator == std::string::npos ? name : name.substr(last_separator + 1);
    const std::string file = base.find('.') == std::string::npos ? name + PROGRAM_EXTENSION : name;
    if (last_separator != std::string::npos)
        return is_regular_file(file) ? file : std::string();

    std::string dirs = folder_of(executable_path());
    if (const char* path = std::getenv("PATH"))
        dirs += PATH_LIST_SEPARATOR + std::string(path);
    size_t begin = 0;
    while (begin <= dirs.size()) {
        size_t end = dirs.find(PATH_LIST_SEPARATOR, begin);
        if (end == std::string::npos)
            end = dirs.size();
        if (end > begin) {
            const std::string candidate = dirs.substr(begin, end - begin) + "\\" + file;
            if (is_regular_file(candidate))
                return candidate;
        }
        begin = end + 1;
    }
    return std::string();
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::start(const std::string&, const std::vector<std::string>&, std::string* error)
{
    *error = "video is not available in this build";
    return false;
}

void ChildProcess::queue(int, const void*, size_t) {}

bool ChildProcess::write_queued(size_t, size_t, std::string* error)
{
    *error = "video is not available in this build";
    return false;
}

int ChildProcess::finish()
{
    return -1;
}

void ChildProcess::kill_and_wait() {}

void ChildProcess::stop() {}

void ChildProcess::close_inputs() {}
