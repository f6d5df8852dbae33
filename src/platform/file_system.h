// What finding files and making folders needs from the operating system: the
// running program's own path, what a path names, making one folder, and which
// characters part the folders of a path. Paths are UTF-8 on every system.
#pragma once
#include <string>

// The characters that end a folder's name in a path: '/' everywhere, and '\'
// too on Windows, where both are separators.
#ifdef _WIN32
constexpr const char* PATH_SEPARATORS = "/\\";
#else
constexpr const char* PATH_SEPARATORS = "/";
#endif

// The full path of the running executable, links resolved (UTF-8 on
// Windows); "" when it cannot be known.
std::string executable_path();

// True when `path` names a plain file (not a folder), or a folder.
bool is_regular_file(const std::string& path);
bool is_directory(const std::string& path);

// Gives file `from` the name `to`, replacing a file already there (which
// POSIX rename does, and Windows does only when asked to). False on failure.
bool replace_file(const std::string& from, const std::string& to);
// Removes a file; false when there was none or it could not be removed.
bool remove_file(const std::string& path);

// Makes one folder (not its parents), readable and writable by everyone the
// user's defaults allow. False when it could not be made.
bool make_directory(const std::string& path);
