// The tests' own readers of the generated scene files, and the one run of
// the generator they read from.
#include "datagen/scenes_files.h"

#include "datagen/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace scenes_test {
namespace {
// Parses the generated files with a bounds-checked little-endian cursor and a recursive chunk
// walker. A failed read yields zero and clears the cursor's ok flag for good, so callers may read
// several values and test the flag afterwards. read_3ds checks the outermost chunk and then hands
// the whole buffer to Walker, which fills a File3ds as it descends; the motion and visibility
// readers use the cursor directly. All files come from the directory that generated_dir creates on
// its first call and remembers in static state.
struct Cursor {
    const std::vector<uint8_t>& b;
    size_t at;
    size_t end;
    bool ok = true;

    // Checks both the chunk's end and the buffer's, so a read can neither leave its chunk nor run
    // off the data.
    bool has(size_t n) const { return at + n <= end && at + n <= b.size(); }
    uint8_t u8()
    {
        if (!has(1)) {
            ok = false;
            return 0;
        }
        return b[at++];
    }
    // The low byte is read in its own statement because the operands of | have no fixed evaluation
    // order. Bytes 10 41 give 0x4110.
    uint16_t u16() { uint16_t lo = u8(); return static_cast<uint16_t>(lo | (u8() << 8)); }
    uint32_t u32() { uint32_t lo = u16(); return lo | (static_cast<uint32_t>(u16()) << 16); }
    // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0.
    float f32()
    {
        uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // Declarators and braced initialisers are evaluated left to right, which keeps the reads in x,
    // y, z order.
    V3 vec() { float x = f32(), y = f32(); return {x, y, f32()}; }
    // Consumes the terminating zero without storing it, leaving the cursor on the first byte after
    // the string.
    std::string str()
    {
        std::string s;
        while (true) {
            uint8_t c = u8();
            if (!ok || c == 0)
                break;
            s += static_cast<char>(c);
        }
        return s;
    }
};

// Holds the state carried between nested chunks. It is filled by position in read_3ds, so the
// order of the data members matters.
struct Walker {
    File3ds* file;
    // Set by the named block (0x4000) and picked up by the mesh, light or camera inside it, since
    // those chunks carry no name themselves.
    std::string last_name;
    // The node whose chunk is being walked, null outside one. It points into file->nodes and is
    // taken afresh after each push_back, which may move the elements.
    Node* node = nullptr;

    void track(Cursor& c, int id)
    {
        Track t;
        t.kind = id;
        c.u16();
        for (int i = 0; i < 8; ++i)
            c.u8();
        uint32_t n = c.u32();
        // Testing c.ok ends the loop soon after the data runs out, however large the stored count
        // is.
        for (uint32_t k = 0; k < n && c.ok; ++k) {
            t.frames.push_back(static_cast<int>(c.u32()));
            uint16_t flags = c.u16();
            // Each set bit announces one extra float ahead of the key's values, which must be
            // skipped to stay aligned: flags 0x0005 skip two floats.
            for (int bit = 0; bit < 16; ++bit)
                if (flags & (1u << bit))
                    c.f32();
            // Rotation keys hold an angle and an axis, field of view and roll a single number, the
            // rest three floats. A position key without extras thus takes 4 + 2 + 12 = 18 bytes.
            int count = id == 0xB021 ? 4 : (id == 0xB023 || id == 0xB024) ? 1 : 3;
            std::vector<float> v;
            for (int i = 0; i < count; ++i)
                v.push_back(c.f32());
            t.values.push_back(v);
        }
        if (node)
            node->tracks[id] = t;
    }

    // Walks sibling chunks in [start, end) and recurses into containers. It advances by each
    // chunk's declared length, not by what was read, so unknown chunks and unread tails are
    // stepped over. On false, file->problem gives the reason; an empty range succeeds.
    bool walk(size_t start, size_t end)
    {
        size_t at = start;
        while (at < end) {
            if (at + 6 > end) {
                file->problem = "a chunk header crosses its parent's end";
                return false;
            }
            Cursor h{*bytes, at, end};
            int id = h.u16();
            uint32_t len = h.u32();
            // The length includes the 6-byte header. Accepting a length of 0 would leave the
            // position unchanged and loop for ever.
            if (len < 6 || at + len > end) {
                char buf[80];
                std::snprintf(buf, sizeof buf, "chunk %04X at %zu overruns its parent", id, at);
                file->problem = buf;
                return false;
            }
            // A chunk at 100 with length 26 has its body at 106 and its next sibling at 126.
            size_t body = at + 6, stop = at + len;
            Cursor c{*bytes, body, stop};
            switch (id) {
            case 0x4D4D: case 0x3D3D: case 0xB000: case 0xAFFF:
                if (!walk(body, stop))
                    return false;
                break;
            case 0x4000: {
                last_name = c.str();
                // Children start after the name, so the walk begins where the cursor stopped and
                // not at the body.
                if (!walk(c.at, stop))
                    return false;
                break;
            }
            case 0x4100:
                // Added before descending, because the vertex, face, mapping and axes cases write
                // to objects.back() and rely on a mesh having come first.
                file->objects.push_back(Object());
                file->objects.back().name = last_name;
                if (!walk(body, stop))
                    return false;
                break;
            case 0x4110: {
                int n = c.u16();
                for (int i = 0; i < n; ++i)
                    file->objects.back().vertices.push_back(c.vec());
                break;
            }
            case 0x4120: {
                int n = c.u16();
                for (int i = 0; i < n; ++i) {
                    int a = c.u16(), b = c.u16(), d = c.u16();
                    // The fourth value of each face is read only to reach the next one.
                    c.u16();
                    file->objects.back().faces.push_back({a, b, d});
                }
                // Material groups follow the face array inside the same chunk. With 12 faces they
                // start 2 + 12 * 8 = 98 bytes into the body.
                if (!walk(c.at, stop))
                    return false;
                break;
            }
            case 0x4130: {
                std::string name = c.str();
                int n = c.u16();
                std::vector<int> faces;
                for (int i = 0; i < n; ++i)
                    faces.push_back(c.u16());
                file->objects.back().groups.push_back({name, faces});
                break;
            }
            case 0x4140: {
                int n = c.u16();
                for (int i = 0; i < 2 * n; ++i)
                    file->objects.back().uv.push_back(c.f32());
                break;
            }
            case 0x4160:
                file->objects.back().has_axes = true;
                for (float& f : file->objects.back().axes)
                    f = c.f32();
                break;
            case 0x4600: {
                Light l;
                l.name = last_name;
                l.position = c.vec();
                file->lights.push_back(l);
                // Sub-chunks are scanned here and not by walk, so that a colour chunk is tied to
                // this light.
                size_t sub = c.at;
                while (sub + 6 <= stop) {
                    Cursor s{*bytes, sub, stop};
                    int sid = s.u16();
                    uint32_t slen = s.u32();
                    if (slen < 6)
                        break;
                    if (sid == 0x0010) {
                        file->lights.back().has_colour = true;
                        file->lights.back().colour = s.vec();
                    }
                    sub += slen;
                }
                break;
            }
            case 0x4700: {
                Camera cam;
                cam.name = last_name;
                cam.position = c.vec();
                cam.target = c.vec();
                cam.roll = c.f32();
                cam.lens = c.f32();
                file->cameras.push_back(cam);
                break;
            }
            case 0xA000:
                file->materials.push_back(c.str());
                break;
            case 0xB008:
                file->kf_start = static_cast<int>(c.u32());
                file->kf_end = static_cast<int>(c.u32());
                break;
            case 0xB002: case 0xB003: case 0xB004: case 0xB005:
                file->nodes.push_back(Node());
                node = &file->nodes.back();
                node->tag = id;
                if (!walk(body, stop))
                    return false;
                // Cleared so that a track outside a node chunk is not added to the finished node.
                node = nullptr;
                break;
            case 0xB030:
                if (node)
                    node->id = static_cast<int16_t>(c.u16());
                break;
            case 0xB010:
                if (node) {
                    node->name = c.str();
                    c.u32();
                    // The signed cast turns 0xFFFF into -1, which marks a node without a parent.
                    node->parent = static_cast<int16_t>(c.u16());
                }
                break;
            case 0xB011:
                if (node)
                    node->instance = c.str();
                break;
            case 0xB020: case 0xB021: case 0xB022: case 0xB023: case 0xB024: case 0xB025:
                track(c, id);
                break;
            default:
                break;
            }
            // One check after the switch covers the reads made through c in each case. Items
            // already added stay in the file, so callers must look at well_formed.
            if (!c.ok) {
                file->problem = "a chunk's data runs past its end";
                return false;
            }
            at = stop;
        }
        return true;
    }
    const std::vector<uint8_t>* bytes;
};
} // namespace

namespace {
// Removes the generated directory when the test program ends.
struct Cleanup {
    std::string dir;
    ~Cleanup()
    {
        if (!dir.empty()) {
            // The error_code overload reports failures without throwing, which a destructor
            // running at exit must not do.
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};
} // namespace

// Runs the generator at most once per process and remembers the outcome, failure included. The
// reference stays valid until static objects are destroyed.
const std::string& generated_dir(std::string* error)
{
    static Cleanup cleanup;
    static std::string dir;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // The generator's own scene step, as linked into the tests.
        std::filesystem::path out = std::filesystem::temp_directory_path() / ("corvane-scenes-test-" + std::to_string(::getpid()));
        int count = 0;
        const StepEntry* steps = registered_steps(&count);
        const StepEntry* scenes = nullptr;
        for (int i = 0; i < count; ++i)
            if (std::strcmp(steps[i].name, "scenes") == 0)
                scenes = &steps[i];
        GeneratorContext context;
        // The path ends in the process id, so test programs running side by side write to
        // different directories.
        context.out_dir = out.string();
        if (!scenes)
            failure = "the generator has no scene step";
        else if (!scenes->function(context))
            failure = "the generator's scene step failed";
        else
            dir = cleanup.dir = out.string();
    }
    // Callers that do not want the reason pass null, as read_file does.
    if (error)
        *error = failure;
    return dir;
}

// May be the call that triggers the generator. A file that cannot be opened gives an empty vector,
// which read_3ds and read_motion then reject.
std::vector<uint8_t> read_file(const std::string& relative)
{
    std::string path = generated_dir(nullptr) + "/" + relative;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

File3ds read_3ds(const std::vector<uint8_t>& bytes)
{
    File3ds file;
    Walker w{&file, "", nullptr, &bytes};
    if (bytes.size() < 6 || bytes[0] != 0x4D || bytes[1] != 0x4D) {
        file.problem = "not a 3D Studio file";
        return file;
    }
    Cursor c{bytes, 0, bytes.size()};
    c.u16();
    uint32_t len = c.u32();
    if (len != bytes.size()) {
        file.problem = "the main chunk's length is not the file's";
        return file;
    }
    // Starts at 0, not after the header, so the main chunk passes through the same checks as the
    // others.
    file.well_formed = w.walk(0, bytes.size());
    return file;
}

std::vector<MotionTrack> read_motion(const std::vector<uint8_t>& bytes, bool* ok)
{
    std::vector<MotionTrack> tracks;
    *ok = false;
    // The text is 63 characters, so the 64 bytes compared include the terminating zero. The \xC5
    // escape keeps that letter a single byte whatever the source encoding.
    const char magic[] = "VYN SL\xC5R TIL IGJEN MED NOK ET KULT PROGRAM OG NOK EN KUL HEADER";
    if (bytes.size() < 68 || std::memcmp(bytes.data(), magic, 64) != 0)
        return tracks;
    Cursor c{bytes, 64, bytes.size()};
    int n = static_cast<int>(c.u32());
    for (int i = 0; i < n && c.ok; ++i) {
        MotionTrack t;
        t.name = c.str();
        int floats = static_cast<int>(c.u32());
        // A key is 12 floats: 24 floats make two keys, 25 are refused.
        if (floats % 12 != 0)
            return {};
        for (int k = 0; k < floats / 12; ++k) {
            std::array<float, 12> key;
            for (float& f : key)
                f = c.f32();
            t.keys.push_back(key);
        }
        tracks.push_back(t);
    }
    *ok = c.ok && c.at == bytes.size();
    // Data cut short or bytes left over still return the tracks read, so callers must test *ok and
    // not emptiness.
    return tracks;
}

// Records follow one another to the end of the file without a header: bytes 02 00 05 00 07 00 give
// one record {5, 7}. A zero count gives an empty record, and an empty file gives no records with
// *ok true.
std::vector<std::vector<int>> read_visibility(const std::vector<uint8_t>& bytes, bool* ok)
{
    std::vector<std::vector<int>> records;
    Cursor c{bytes, 0, bytes.size()};
    while (c.at < bytes.size() && c.ok) {
        int n = static_cast<int16_t>(c.u16());
        std::vector<int> r;
        for (int i = 0; i < n; ++i)
            r.push_back(static_cast<int16_t>(c.u16()));
        records.push_back(r);
    }
    *ok = c.ok;
    return records;
}

} // namespace scenes_test
