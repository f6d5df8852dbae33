// Where the generated data set is found when no --data is given, for the
// programs and the benchmarks alike, wherever they are started from and
// wherever they are installed.
#pragma once
#include <string>
#include <vector>

// The places looked at, in order, for a program in `program_folder`:
// share/corvane/data beside the folder (an installed program: bin/ or games/
// under the prefix), data/ in the folder itself (the build tree), data/ in
// the folder above it (programs built into a subfolder of the build tree),
// then ./data. An empty folder (not known) leaves only ./data.
std::vector<std::string> data_dir_candidates(const std::string& program_folder);

// The first candidate that is a directory, else ./data (which the caller
// reports as missing).
std::string find_data_dir(const std::string& program_folder);

// find_data_dir for the running executable's own folder.
std::string default_data_dir();
