// Where the generated data set is found when no --data is given, for the
// programs and the benchmarks alike, wherever they are started from.
#pragma once
#include <string>

bool is_directory(const std::string& path);

// data/ beside the running executable, else data/ in the folder above it
// (programs built into a subfolder of the build tree), else ./data.
std::string default_data_dir();
