// Running one of the programs as a child process and collecting what it
// printed and how it ended.
#pragma once
#include <string>
#include <vector>

struct ProgramResult {
    int exit_code = -1;      // -1 when it did not exit normally
    std::string out;         // standard output
    std::string err;         // standard error
    long max_rss_kb = 0;     // the most memory it held at once (resident, in KiB)
};

// `environment` entries ("NAME=value") are set in the child on top of this
// process's environment.
ProgramResult run_program(const std::string& binary, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment = {});

// A fresh empty directory under the system's temporary folder.
std::string make_temp_dir(const std::string& tag);
