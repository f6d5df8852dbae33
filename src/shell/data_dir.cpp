// Finding the data directory from the executable's own place. Every path
// this needs is made here, from the folder that holds the executable.
#include "shell/data_dir.h"

#include "platform/file_system.h"

namespace {

constexpr const char* INSTALLED_DATA = "share/corvane/data";  // under the installation prefix
constexpr const char* DATA_FOLDER = "data";

// "/a/b" from "/a/b/c"; "" when there is no folder above.
std::string parent_folder(const std::string& path)
{
    const size_t slash = path.find_last_of(PATH_SEPARATORS);
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder of the running executable, links resolved; "" if not known.
std::string executable_folder()
{
    return parent_folder(executable_path());
}

}  // namespace

std::vector<std::string> data_dir_candidates(const std::string& program_folder)
{
    std::vector<std::string> places;
    if (!program_folder.empty()) {
        const std::string prefix = parent_folder(program_folder);
        places.push_back(prefix + "/" + INSTALLED_DATA);
        places.push_back(program_folder + "/" + DATA_FOLDER);
        if (!prefix.empty())
            places.push_back(prefix + "/" + DATA_FOLDER);
    }
    places.push_back(DATA_FOLDER);
    return places;
}

std::string find_data_dir(const std::string& program_folder)
{
    for (const std::string& place : data_dir_candidates(program_folder)) {
        if (is_directory(place))
            return place;
    }
    return DATA_FOLDER;
}

std::string default_data_dir()
{
    return find_data_dir(executable_folder());
}
