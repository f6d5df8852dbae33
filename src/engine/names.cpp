// Name fields of engine records: bounded copy and case-blind comparison.
#include "engine/names.h"

namespace {
char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

void name_copy(char* field, const char* src)
{
    int i = 0;
    for (; i < NAME_SIZE - 1 && src[i]; ++i)
        field[i] = src[i];
    field[i] = 0;
}

int name_equal_nocase(const char* field, const char* name)
{
    for (int i = 0; i < NAME_SIZE; ++i) {
        if (ascii_lower(field[i]) != ascii_lower(name[i]))
            return 0;
        if (field[i] == 0)
            return 1;
    }
    // A field without its closing zero ends after 32 characters.
    return name[NAME_SIZE] == 0 ? 1 : 0;
}
