// Where the data files live. Every data file the program opens is named by
// its relative path as the show writes it ("3d\catwalk.3ds"); this is the one
// place that turns such a name into a path on disk.
#pragma once
#include <cstdio>
#include <string>

// Sets the data directory (default "data").
void set_data_dir(const std::string& dir);
const std::string& data_dir();

// The data directory joined with `relative`, backslashes turned into '/'.
std::string data_path(const char* relative);

// fopen of data_path(relative).
FILE* open_data_file(const char* relative, const char* mode);
