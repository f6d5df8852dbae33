// Writes motion track files: for each named part, the sampled sequence of its
// object-to-world matrices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/matrix.h"

struct MotionTrackSpec {
    std::string name;
    std::vector<Matrix4> keys;  // engine axes
};

// The file's bytes: the magic, the track count, each track's name, float
// count and keys in the file's axis order (second and third axes exchanged).
std::vector<uint8_t> write_motion(const std::vector<MotionTrackSpec>& tracks);

// The element of the engine matrix that file float i of a key holds.
extern const int MOTION_KEY_ELEMENT[12];
