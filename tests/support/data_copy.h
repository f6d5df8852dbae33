// A scratch data directory that mirrors a real one through symbolic links, so
// a test can replace a few files without copying the whole set.
#pragma once
#include <string>

// A fresh temporary directory holding `source`'s tree: its directories made
// anew, every file a link to the original. Empty on failure.
std::string linked_data_copy(const std::string& source, const std::string& tag);
