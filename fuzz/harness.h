// What every fuzz target shares: the input written to a data file of its
// own, the fatal path turned into an exception the target catches (the
// programs keep ending the process), and the release of a loaded scene.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "engine/scene.h"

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

inline void free_node(Node& n)
{
    std::free(n.rotation.keys);
    std::free(n.position.keys);
    std::free(n.scale.keys);
    std::free(n.colour.keys);
    std::free(n.fov.keys);
    std::free(n.roll.keys);
    std::free(n.extra.keys);
    std::free(n.children);
}

// Everything a load and the hierarchy linking allocated.
inline void free_scene(Scene& s)
{
    for (int i = 0; i < s.object_count; ++i)
        free_node(s.objects[i].node);
    for (int i = 0; i < s.dummy_count; ++i)
        free_node(s.dummies[i].node);
    for (int i = 0; i < s.camera_count; ++i) {
        free_node(s.cameras[i].node);
        free_node(s.cameras[i].target_node);
    }
    for (int i = 0; i < s.light_count; ++i) {
        free_node(s.lights[i].node);
        free_node(s.lights[i].target_node);
    }
    free_node(s.root);
    std::free(s.vertices);
    std::free(s.faces);
    std::free(s.objects);
    std::free(s.lights);
    std::free(s.cameras);
    std::free(s.dummies);
    std::free(s.nodes);
}

} // namespace fuzz
