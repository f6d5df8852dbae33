// Bounds of the chunk walk over a scene file: headers, nesting, names and
// counts are checked before anything is read or written.
#include "loaders/chunks_3ds.h"

#include <cstdarg>
#include <cstdio>

#include "engine/diagnostics.h"
#include "engine/file_io.h"
#include "engine/names.h"

namespace chunks_3ds {

namespace {
// Far deeper than any scene file nests (about six levels); it keeps a file of
// chunks nested in chunks from exhausting the stack.
constexpr int MAX_DEPTH = 64;
// A 16-bit identifier and a 32-bit length; the length counts these six bytes too.
constexpr long HEADER_SIZE = 6;
} // namespace

// Callers carry on after their checks as if the value were good, so this must not return. Reasons
// longer than 255 characters are cut.
void damaged(const ChunkFile& in, const char* fmt, ...)
{
    char reason[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(reason, sizeof reason, fmt, args);
    va_end(args);
    fatal_error("FLDS: %s is damaged: %s\n", in.path, reason);
}

long position(const ChunkFile& in)
{
    return std::ftell(in.f);
}

void seek(const ChunkFile& in, long offset)
{
    std::fseek(in.f, offset, SEEK_SET);
}

// Leaves the position on the first byte after the header, where the chunk's data starts.
Chunk read_chunk(const ChunkFile& in, long end)
{
    Chunk chunk;
    chunk.start = position(in);
    if (end - chunk.start < HEADER_SIZE)
        damaged(in, "%ld bytes at offset %ld are too few for a chunk header", end - chunk.start,
                chunk.start);
    chunk.id = read_u16(in.f);
    const uint32_t length = read_u32(in.f);
    // A smaller length would put the end inside the header, and zero would put it back at the
    // start, so stepping to it would gain nothing.
    if (length < HEADER_SIZE)
        damaged(in, "chunk %04X at offset %ld has length %u", chunk.id, chunk.start, length);
    // Compared in 64 bits because a 32-bit long cannot hold every length. With start 100 and end
    // 200, length 100 passes and 101 does not.
    if (static_cast<long long>(length) > end - chunk.start)
        damaged(in, "chunk %04X at offset %ld (length %u) runs past %s at offset %ld", chunk.id,
                chunk.start, length, end == in.size ? "the end of the file" : "its parent", end);
    chunk.end = chunk.start + static_cast<long>(length);
    return chunk;
}

void enter(ChunkFile& in, const Chunk& chunk)
{
    // Counted before the test, so level 64 passes and level 65 ends the program.
    if (++in.depth > MAX_DEPTH)
        damaged(in, "chunk %04X at offset %ld is nested more than %d deep", chunk.id, chunk.start,
                MAX_DEPTH);
}

void leave(ChunkFile& in)
{
    --in.depth;
}

void need(const ChunkFile& in, const Chunk& chunk, long long bytes, const char* what)
{
    const long at = position(in);
    // Subtracting the position avoids an overflow that adding a huge count to it could cause.
    if (bytes < 0 || bytes > chunk.end - at)
        damaged(in, "%s (%lld bytes at offset %ld) runs past the end of chunk %04X at offset %ld",
                what, bytes, at, chunk.id, chunk.end);
}

void read_name(const ChunkFile& in, const Chunk& chunk, char* field)
{
    const long at = position(in);
    int length = 0;
    for (long p = at;; ++p) {
        if (p >= chunk.end)
            damaged(in, "the name at offset %ld has no end inside chunk %04X", at, chunk.id);
        const int c = std::fgetc(in.f);
        if (c == EOF)
            damaged(in, "the name at offset %ld has no end inside chunk %04X", at, chunk.id);
        if (c == 0)
            break;
        // Long names are still read through their zero, so the next field starts at the right
        // offset.
        if (length < NAME_SIZE - 1)
            field[length++] = static_cast<char>(c);
    }
    field[length] = 0;
}

int read_count(const ChunkFile& in, const Chunk& chunk, const char* what)
{
    need(in, chunk, 2, what);
    const long at = position(in);
    // Values from 0x8000 up turn negative, as 0xFFFF becomes -1, leaving 0 to 32767.
    const int count = static_cast<int16_t>(read_u16(in.f));
    if (count < 0)
        damaged(in, "%s at offset %ld is negative (%d)", what, at, count);
    return count;
}

} // namespace chunks_3ds
