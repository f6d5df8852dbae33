// The linked copy of a data directory.
#include "support/data_copy.h"

#include <filesystem>
#include <system_error>

#include "support/run_program.h"

// Builds the tree parent first: the walk reaches a directory before its contents, so each link's
// folder already exists.
std::string linked_data_copy(const std::string& source, const std::string& tag)
{
    namespace fs = std::filesystem;
    const std::string dir = make_temp_dir(tag);
    if (dir.empty())
        return dir;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(source, error)) {
        // An entry at source/a/b lands at a/b under the new directory.
        const fs::path target = fs::path(dir) / fs::relative(entry.path(), source);
        if (entry.is_directory())
            fs::create_directories(target, error);
        else
            fs::create_symlink(entry.path(), target, error);
        if (error)
            break;
    }
    // Also true when the source could not be opened, since the loop then runs zero times; the
    // partial copy is removed.
    if (error) {
        fs::remove_all(dir);
        return std::string();
    }
    return dir;
}
