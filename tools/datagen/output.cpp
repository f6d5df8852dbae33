// File output and the little helpers shared by the generators.
#include "datagen/output.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

// With out_dir "data", the name "3d\catwalk.3ds" becomes "data/3d/catwalk.3ds". An empty out_dir
// adds no slash, so the path stays relative.
std::string output_path(const GeneratorContext& context, const std::string& relative)
{
    std::string path = context.out_dir;
    if (!path.empty() && path.back() != '/')
        path += '/';
    for (char c : relative)
        path += (c == '\\') ? '/' : c;
    return path;
}

bool write_output(const GeneratorContext& context, const std::string& relative, const std::vector<uint8_t>& bytes)
{
    std::string path = output_path(context, relative);
    std::error_code ec;
    // The error code keeps this call from throwing on a file system error; a folder that could not
    // be made shows up as the failing fopen below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("datagen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands before
    // the && so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::printf("datagen: cannot write %s\n", path.c_str());
    return ok;
}

// Copies the bit pattern, so 1.0f is written as 00 00 80 3F.
void ByteWriter::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

void ByteWriter::text(const std::string& s, bool zero_terminated)
{
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    if (zero_terminated)
        u8(0);
}

void ByteWriter::raw(const void* data, size_t size)
{
    auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

// All four bytes must have been written already; the size does not change.
void ByteWriter::patch_u32(size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Random::next()
{
    // xorshift64*
    state_ ^= state_ >> 12;
    // The order and widths of the shifts fix the sequence. A zero state would stay zero for good,
    // which is why the constructor replaces a zero seed.
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}
