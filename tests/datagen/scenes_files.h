// Test support for the generated scenes: runs the generator's scene step
// once into a temporary directory (removed when the tests end), and reads its 3D Studio, motion and
// visibility files back with small readers of the tests' own.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace scenes_test {

// The directory holding the generated files ("" when the generator could not
// be run; the reason is in *error).
const std::string& generated_dir(std::string* error);
std::vector<uint8_t> read_file(const std::string& relative);

struct V3 {
    float x, y, z;
};

struct Track {
    int kind = 0;                  // chunk id
    std::vector<int> frames;
    std::vector<std::vector<float>> values;
};

struct Node {
    int tag = 0;                   // node tag chunk id
    int id = -1, parent = -1;
    std::string name, instance;
    std::map<int, Track> tracks;   // by chunk id
};

struct Object {
    std::string name;
    std::vector<V3> vertices;      // file axes, as stored
    std::vector<std::array<int, 3>> faces;
    std::vector<float> uv;
    bool has_axes = false;
    float axes[12] = {};           // three axis rows and the origin
    std::vector<std::pair<std::string, std::vector<int>>> groups;
};

struct Light {
    std::string name;
    V3 position{};
    bool has_colour = false;
    V3 colour{};
};

struct Camera {
    std::string name;
    V3 position{}, target{};
    float roll = 0, lens = 0;
};

struct File3ds {
    bool well_formed = false;      // every chunk inside its parent
    std::string problem;
    std::vector<std::string> materials;
    std::vector<Object> objects;
    std::vector<Light> lights;
    std::vector<Camera> cameras;
    std::vector<Node> nodes;
    int kf_start = -1, kf_end = -1;
};

File3ds read_3ds(const std::vector<uint8_t>& bytes);

struct MotionTrack {
    std::string name;
    std::vector<std::array<float, 12>> keys;  // file order
};
// Empty with *ok false when the magic or the layout is wrong.
std::vector<MotionTrack> read_motion(const std::vector<uint8_t>& bytes, bool* ok);

std::vector<std::vector<int>> read_visibility(const std::vector<uint8_t>& bytes, bool* ok);

} // namespace scenes_test
