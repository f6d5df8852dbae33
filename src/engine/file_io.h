// Little-endian readers over binary streams, the file-size query and vector
// printing, shared by the engine and every loader.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/vec_math.h"

// An open stream that is closed when its owner goes out of scope, however
// the reader leaves.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Each reader returns the value read. A read past the end of the file leaves
// the result at zero (the readers never report a short read; callers bound
// their loops by chunk and file lengths).
uint8_t read_u8(FILE* f);
uint16_t read_u16(FILE* f);
uint32_t read_u32(FILE* f);
float read_f32(FILE* f);
// x, y, z in that order.
Vec3 read_vec3(FILE* f);

// Reads bytes up to and including a zero byte, or up to end of file, into a
// 32-byte name field; characters past the 31st are read and dropped. The
// field is always zero-terminated.
void read_cstring(FILE* f, char* name);

// Reads the `size` bytes a file format starts with (a text and its zero) and
// returns true when they hold the text `magic`.
bool read_magic(FILE* f, const char* magic, size_t size);

// Size of the file in bytes; the stream is left at offset 0.
long file_size(FILE* f);

// Writes "%f %f %f\n" to the diagnostics channel.
void print_vec3(const Vec3* v);
