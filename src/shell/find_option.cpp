// Option scanning over the raw command-line text.
#include "shell/find_option.h"

#include <cstdio>
#include <cstring>

namespace {
char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}

int find_option(const char* command_line, const char* option)
{
    size_t line_length = std::strlen(command_line);
    size_t option_length = std::strlen(option);
    if (line_length < 2 || option_length == 0)
        return 0;
    for (size_t i = 0; i + option_length <= line_length; ++i) {
        if (command_line[i] != option[0])
            continue;
        size_t k = 1;
        while (k < option_length && ascii_lower(command_line[i + k]) == ascii_lower(option[k]))
            ++k;
        if (k == option_length)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void read_option_value(const char* command_line, int found, int* value)
{
    // found is 1 + the index of the slash; the value starts after the two
    // option characters.
    size_t start = static_cast<size_t>(found) + 1;
    if (found <= 0 || start > std::strlen(command_line))
        return;
    int parsed = 0;
    if (std::sscanf(command_line + start, "%i\n", &parsed) == 1)
        *value = parsed;
}
