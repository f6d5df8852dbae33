// Binary readers: values are assembled from little-endian bytes, and a short
// read gives zero rather than whatever the stream left in a buffer.
#include "engine/file_io.h"

#include <cstring>
#include <vector>

#include "engine/diagnostics.h"
#include "engine/names.h"

namespace {
// Reads exactly n bytes into bytes[], or returns 0 leaving them as they were.
int read_bytes(FILE* f, unsigned char* bytes, int n)
{
    unsigned char buffer[4];
    if (std::fread(buffer, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n))
        return 0;
    std::memcpy(bytes, buffer, static_cast<size_t>(n));
    return 1;
}
} // namespace

uint8_t read_u8(FILE* f)
{
    unsigned char b[1] = {0};
    read_bytes(f, b, 1);
    return b[0];
}

uint16_t read_u16(FILE* f)
{
    unsigned char b[2] = {0, 0};
    read_bytes(f, b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t read_u32(FILE* f)
{
    unsigned char b[4] = {0, 0, 0, 0};
    read_bytes(f, b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float read_f32(FILE* f)
{
    const uint32_t bits = read_u32(f);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vec3 read_vec3(FILE* f)
{
    Vec3 v;
    v.x = read_f32(f);
    v.y = read_f32(f);
    v.z = read_f32(f);
    return v;
}

void read_cstring(FILE* f, char* name)
{
    int length = 0;
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == 0)
            break;
        if (length < NAME_SIZE - 1)
            name[length++] = static_cast<char>(c);
    }
    name[length] = 0;
}

long file_size(FILE* f)
{
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // A stream that cannot seek reports -1; it holds nothing we can read.
    return size < 0 ? 0 : size;
}

void print_vec3(const Vec3* v)
{
    diag_print("%f %f %f\n", static_cast<double>(v->x), static_cast<double>(v->y),
               static_cast<double>(v->z));
}

bool read_magic(FILE* f, const char* magic, size_t size)
{
    std::vector<char> text(size + 1, 0);
    return std::fread(text.data(), 1, size, f) == size && std::strcmp(text.data(), magic) == 0;
}
