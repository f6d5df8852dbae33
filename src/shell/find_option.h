// The slash-option scanner over the command-line text, and the reading of a
// numeric option value.
#pragma once

// 0 if `option` does not occur in `command_line`, else 1 + the index of its
// first occurrence. The first character must match exactly, the rest ignoring
// ASCII case; a match may sit inside a longer word ("/v" inside "/vblank").
int find_option(const char* command_line, const char* option);

// Reads the integer that follows a two-character option found at `found`
// (the result of find_option) the way "%i" reads it: blanks skipped, optional
// sign, decimal, 0x-hexadecimal or 0-octal. Leaves *value unchanged when no
// number can be read there.
void read_option_value(const char* command_line, int found, int* value);
