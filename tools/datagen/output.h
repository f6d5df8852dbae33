// Writing generated files under the data directory, by the show's relative
// names ("3d\catwalk.3ds"), creating folders as needed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/registry.h"

// The on-disk path of a relative data name (backslashes become '/').
std::string output_path(const GeneratorContext& context, const std::string& relative);

// Writes the bytes; prints a message and returns false on failure.
bool write_output(const GeneratorContext& context, const std::string& relative, const std::vector<uint8_t>& bytes);

// A little-endian byte writer for the binary formats.
class ByteWriter {
public:
    void u8(uint8_t v) { bytes_.push_back(v); }
    void u16(uint16_t v) { u8(static_cast<uint8_t>(v)); u8(static_cast<uint8_t>(v >> 8)); }
    void u32(uint32_t v) { u16(static_cast<uint16_t>(v)); u16(static_cast<uint16_t>(v >> 16)); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v);
    void text(const std::string& s, bool zero_terminated = true);
    void raw(const void* data, size_t size);
    // Overwrites a 32-bit value written earlier (chunk lengths).
    void patch_u32(size_t offset, uint32_t v);
    size_t size() const { return bytes_.size(); }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A small deterministic random generator for the procedural content
// (the same seed gives the same data on every run and machine).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint32_t next();
    // Uniform in [0, 1).
    double uniform() { return next() * (1.0 / 4294967296.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t state_;
};
