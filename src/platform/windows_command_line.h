// The one string Windows hands a new process for its arguments, built so that
// the C run time's parsing (and CommandLineToArgvW's) gives back exactly the
// arguments we meant. Portable, so that every build's tests check it.
#pragma once
#include <string>
#include <vector>

// args[0] is the program: quoted whole, as Windows reads the first argument
// up to the next quote with no escapes. Every other argument is left as it is
// when it has no blank and no quote, and otherwise quoted, with each quote
// escaped and the backslashes before a quote (or the closing one) doubled.
std::string windows_command_line(const std::vector<std::string>& args);
