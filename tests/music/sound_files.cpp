// Making and reading the test soundtracks.
#include "music/sound_files.h"

#include "music/decoder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// The mpg123 player built from the same source and configuration as the
// program's libmpg123 (tools/native-deps.sh), quoted for the shell.
#define MPG123_PLAYER "'" CORVANE_MPG123_PLAYER "'"

// Owns one directory for its lifetime. `path` stays empty when the directory could not be made,
// and the destructor then has nothing to delete.
struct ScratchDir {
    std::string path;
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-sound-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of
        // the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr)
            path = buffer.data();
    }
    ~ScratchDir()
    {
        if (!path.empty()) {
            // The error_code overload reports a failed removal without throwing, which matters
            // inside a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// Judges by exit status alone. A command the shell cannot find also gives a nonzero status, so it
// counts as unavailable.
bool tool_runs(const char* command)
{
    std::string line = std::string(command) + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// Low byte first whatever the host's byte order: 0x01020304 is written as 04 03 02 01.
void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_u16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A signal that never repeats: a slow sweep and a steady tone per channel,
// a beat-like envelope and a little noise, so a gap or repeat shows at once.
std::vector<uint8_t> generated_wav(double seconds, int channels)
{
    const int rate = 44100;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> out;
    uint32_t data_bytes = frames * channels * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put_u32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(out, 16);
    put_u16(out, 1);
    put_u16(out, static_cast<uint16_t>(channels));
    put_u32(out, rate);
    put_u32(out, rate * channels * 2);
    put_u16(out, static_cast<uint16_t>(channels * 2));
    put_u16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put_u32(out, data_bytes);
    uint32_t noise = 12345;
    double phase_sweep = 0.0;
    for (uint32_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // The sweep's phase is summed step by step because its frequency changes with each sample:
        // 150 Hz at the start, 2950 Hz after 70 s.
        phase_sweep += 2.0 * M_PI * (150.0 + 40.0 * t) / rate;
        // Jumps to 1.0 every 0.45 s and decays towards 0.6.
        double beat = 0.6 + 0.4 * std::exp(-8.0 * std::fmod(t, 0.45));
        // The fixed seed and the wrapping unsigned arithmetic give the same noise on every run.
        noise = noise * 1664525u + 1013904223u;
        double hiss = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 800.0;
        // The peak is about 9000 + 5000 + 400 = 14400, well inside 16 bits, so the cast below
        // cannot overflow.
        double l = beat * (9000.0 * std::sin(phase_sweep) + 5000.0 * std::sin(2.0 * M_PI * 440.0 * t)) + hiss;
        double r = beat * (8000.0 * std::sin(2.0 * M_PI * 660.0 * t + 1.0) + 4000.0 * std::sin(1.5 * phase_sweep)) - hiss;
        put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(l)));
        if (channels == 2)
            put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(r)));
    }
    return out;
}

} // namespace

const std::string& sound_scratch_dir()
{
    // Made on the first call and destroyed at normal program exit, so all callers share one
    // directory.
    static ScratchDir dir;
    return dir.path;
}

bool mp3_tools_available()
{
    static const bool available = tool_runs("lame --version") && tool_runs(MPG123_PLAYER " --version");
    return available;
}

// A file that cannot be opened gives the same empty result as an empty file.
std::vector<uint8_t> read_file(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    // An empty vector still leaves a zero-length file behind, since opening with "wb" has already
    // created or truncated it.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string make_test_mp3(double seconds, int channels, const std::string& encoder_options)
{
    static std::map<std::string, std::string> made;
    char key[256];
    std::snprintf(key, sizeof key, "%g-%d-%s", seconds, channels, encoder_options.c_str());
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    // Each miss adds one map entry, so the map's size gives every new soundtrack its own number.
    std::string base = sound_scratch_dir() + "/tone" + std::to_string(made.size());
    write_file(base + ".wav", generated_wav(seconds, channels));
    std::string command = "lame --quiet -b 160 " + encoder_options + " '" + base + ".wav' '" + base + ".mp3'";
    std::string result = std::system(command.c_str()) == 0 ? base + ".mp3" : "";
    // A failure is cached too, as "", so the encoder is not run again for the same arguments.
    made[key] = result;
    return result;
}

std::vector<int16_t> reference_decode(const std::string& mp3, const std::string& options)
{
    static int count = 0;
    std::string raw = sound_scratch_dir() + "/reference" + std::to_string(count++) + ".raw";
    // `--cpu` fixes which decoder the player uses, because the music tests compare its output
    // sample for sample.
    std::string command = std::string(MPG123_PLAYER " -q -s --cpu ") + MP3_DECODER_NAME + " " + options + " '" + mp3 + "' > '" + raw + "' 2>/dev/null";
    std::vector<int16_t> samples;
    if (std::system(command.c_str()) != 0)
        return samples;
    std::vector<uint8_t> bytes = read_file(raw);
    samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    std::remove(raw.c_str());
    return samples;
}

WavData read_wav(const std::string& path)
{
    WavData wav;
    std::vector<uint8_t> b = read_file(path);
    // The top byte is widened first, as shifting it as an int could run into the sign bit.
    auto u32 = [&b](size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24); };
    auto u16 = [&b](size_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); };
    // 44 bytes is the smallest usual header: 12 for RIFF/WAVE, 24 for the format chunk and 8 for
    // the data chunk's header. It also keeps the subtraction below from wrapping.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return wav;
    if (u32(4) > b.size() - 8)
        return wav;   // header claims more than is there
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = u32(at + 4);
        // Offsets count from the chunk's start, including its 8-byte id and size, so the channel
        // count at byte 2 of the body is read at 10.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            wav.channels = static_cast<int>(u16(at + 10));
            wav.rate = static_cast<int>(u32(at + 12));
            wav.bits = static_cast<int>(u16(at + 22));
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (at + 8 + size > b.size()) {
                // The format chunk may already have set the channel count, so it is cleared again
                // to signal failure.
                wav.channels = 0;
                return wav;
            }
            wav.samples.resize(size / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<int16_t>(b[at + 8 + 2 * i] | (b[at + 9 + 2 * i] << 8));
            return wav;
        }
        // Chunks are padded to an even length: a 5-byte body moves `at` on by 14.
        at += 8 + size + (size & 1);
    }
    // No data chunk turned up, so any format already read is marked invalid.
    wav.channels = 0;
    return wav;
}
