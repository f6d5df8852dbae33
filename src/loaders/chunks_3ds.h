// Reading the chunks of a scene file safely: every chunk must lie inside its
// parent, and every read inside the chunk that holds it. A file that breaks
// either rule ends the program with a message naming the file.
#pragma once
#include <cstdint>
#include <cstdio>

namespace chunks_3ds {

// Chunk identifiers the reader acts on.
enum : uint16_t {
    FLOAT_COLOUR = 0x0010,
    MAIN = 0x4D4D,
    MESH_DATA = 0x3D3D,
    NAMED_OBJECT = 0x4000,
    TRIANGLE_MESH = 0x4100,
    VERTEX_LIST = 0x4110,
    FACE_LIST = 0x4120,
    FACE_MATERIAL = 0x4130,
    TEXTURE_COORDS = 0x4140,
    LOCAL_AXES = 0x4160,
    LIGHT = 0x4600,
    CAMERA = 0x4700,
    MATERIAL_ENTRY = 0xAFFF,
    MATERIAL_NAME = 0xA000,
    KEYFRAMER = 0xB000,
    AMBIENT_TAG = 0xB001,
    OBJECT_TAG = 0xB002,
    CAMERA_TAG = 0xB003,
    TARGET_TAG = 0xB004,
    LIGHT_TAG = 0xB005,
    SEGMENT = 0xB008,
    NODE_HEADER = 0xB010,
    INSTANCE_NAME = 0xB011,
    PRESCALE = 0xB012,
    PIVOT = 0xB013,
    POSITION_TRACK = 0xB020,
    ROTATION_TRACK = 0xB021,
    SCALE_TRACK = 0xB022,
    FOV_TRACK = 0xB023,
    ROLL_TRACK = 0xB024,
    COLOUR_TRACK = 0xB025,
    NODE_ID = 0xB030,
};

// The open file being walked.
struct ChunkFile {
    FILE* f;
    const char* path;  // as the caller named it, for messages
    long size;
    int depth;         // nesting of the walk
};

struct Chunk {
    uint16_t id;
    long start;  // offset of its header
    long end;    // start + length
};

// Prints "FLDS: <path> is damaged: <reason>" and ends the program.
[[noreturn]] void damaged(const ChunkFile& in, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

long position(const ChunkFile& in);
void seek(const ChunkFile& in, long offset);

// Reads the header at the current position of a walk that ends at `end`.
// The header and the whole chunk must fit before `end`.
Chunk read_chunk(const ChunkFile& in, long end);

// Enters / leaves one level of descent; the nesting is bounded.
void enter(ChunkFile& in, const Chunk& chunk);
void leave(ChunkFile& in);

// Ends the program unless `bytes` more bytes lie between the current
// position and the chunk's end. `what` names the data in the message.
void need(const ChunkFile& in, const Chunk& chunk, long long bytes, const char* what);

// Reads a zero-terminated name that must end inside the chunk into a 32-byte
// field (characters past the 31st are read and dropped).
void read_name(const ChunkFile& in, const Chunk& chunk, char* field);

// A 16-bit count that must not be negative.
int read_count(const ChunkFile& in, const Chunk& chunk, const char* what);

} // namespace chunks_3ds
