// What every fuzz target shares: the input written to a data file of its
// own, and the fatal path turned into an exception the target catches (the
// programs keep ending the process). Scenes are released by the tests'
// SceneHolder.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/data_path.h"
#include "engine/diagnostics.h"

namespace fuzz {

struct FatalExit {};

inline void throw_fatal()
{
    throw FatalExit{};
}

// A data directory for this process, with the fatal path made catchable.
// Returns the data name the input is written under.
inline std::string setup(const char* name)
{
    static std::string dir;
    if (dir.empty()) {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        dir = std::string(base) + "/corvane-fuzz-" + std::to_string(getpid());
        std::string command = "mkdir -p " + dir;
        if (std::system(command.c_str()) != 0)
            std::abort();
        set_data_dir(dir);
        set_fatal_hook(throw_fatal);
    }
    return name;
}

// Writes the input under the data name.
inline void write_input(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(data_path(name.c_str()).c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

} // namespace fuzz
