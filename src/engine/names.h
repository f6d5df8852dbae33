// The engine's 32-byte name fields: copying into them and comparing them the
// way the demo looks names up (ASCII letters without regard to case).
#pragma once

constexpr int NAME_SIZE = 32;

// Copies at most 31 characters of `src` into `field` and zero-terminates it.
void name_copy(char* field, const char* src);

// 1 when the name held in `field` (ending at its zero byte or after 32
// characters) equals `name` ignoring the case of ASCII letters, else 0.
int name_equal_nocase(const char* field, const char* name);
