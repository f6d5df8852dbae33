// Joining the data directory with the show's relative file names.
#include "engine/data_path.h"

namespace {
// One per process: the shell sets it from "--data" before anything is read,
// and every loader's file names are relative to it.
std::string data_directory = "data";
}

void set_data_dir(const std::string& dir)
{
    data_directory = dir;
}

const std::string& data_dir()
{
    return data_directory;
}

std::string data_path(const char* relative)
{
    std::string path = data_directory;
    if (!path.empty() && path.back() != '/')
        path += '/';
    for (const char* c = relative; *c; ++c)
        path += (*c == '\\') ? '/' : *c;
    return path;
}

FILE* open_data_file(const char* relative, const char* mode)
{
    return std::fopen(data_path(relative).c_str(), mode);
}
