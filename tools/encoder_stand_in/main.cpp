// encoder-stand-in: takes the video encoder's place in the tests of the
// process and pipe code, where the real encoder is not at hand (under Wine).
// It reads both inputs it is given with -i to their end, at once, as the
// encoder does, and writes to its output file (the last argument) what it got:
// each input's length and FNV-1a hash, and its arguments, with the two that
// differ between systems (the sound input's name and the output) named by
// their role. Exit code 0.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;
constexpr size_t READ_BYTES = 1 << 16;
constexpr const char* STANDARD_INPUT = "pipe:0";
constexpr const char* DESCRIPTOR_PREFIX = "pipe:";

struct Digest {
    uint64_t bytes = 0;
    uint64_t hash = FNV_OFFSET;
    bool opened = false;
};

std::FILE* open_input(const std::string& name)
{
    if (name == STANDARD_INPUT) {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return stdin;
    }
#ifndef _WIN32
    if (name.rfind(DESCRIPTOR_PREFIX, 0) == 0)
        return fdopen(std::stoi(name.substr(std::strlen(DESCRIPTOR_PREFIX))), "rb");
#endif
    return std::fopen(name.c_str(), "rb");
}

void read_all(const std::string& name, Digest* digest)
{
    std::FILE* in = open_input(name);
    if (!in)
        return;
    digest->opened = true;
    std::vector<unsigned char> buffer(READ_BYTES);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        digest->bytes += n;
        for (size_t i = 0; i < n; ++i)
            digest->hash = (digest->hash ^ buffer[i]) * FNV_PRIME;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: encoder-stand-in ... -i INPUT ... -i INPUT ... OUTPUT\n");
        return 2;
    }
    std::vector<std::string> inputs;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-i") == 0)
            inputs.push_back(argv[i + 1]);
    std::vector<Digest> digests(inputs.size());
    std::vector<std::thread> readers;
    for (size_t i = 0; i < inputs.size(); ++i)
        readers.emplace_back(read_all, inputs[i], &digests[i]);
    for (std::thread& reader : readers)
        reader.join();

    std::FILE* out = std::fopen(argv[argc - 1], "wb");
    if (!out) {
        std::fprintf(stderr, "encoder-stand-in: cannot write %s\n", argv[argc - 1]);
        return 1;
    }
    for (size_t i = 0; i < digests.size(); ++i)
        std::fprintf(out, "input %zu: %s, %llu bytes, hash %016llx\n", i, digests[i].opened ? "read" : "not opened",
                     static_cast<unsigned long long>(digests[i].bytes),
                     static_cast<unsigned long long>(digests[i].hash));
    for (int i = 1; i < argc; ++i) {
        const bool sound_input = i > 1 && std::strcmp(argv[i - 1], "-i") == 0 && argv[i] != inputs.front();
        std::fprintf(out, "arg: %s\n", sound_input ? "<sound input>" : i == argc - 1 ? "<output>" : argv[i]);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
