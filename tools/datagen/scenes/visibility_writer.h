// Writes a visibility list: one record per animation frame, each the count
// and the indices of the mesh objects drawn at that frame.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> write_visibility(const std::vector<std::vector<int>>& records);
