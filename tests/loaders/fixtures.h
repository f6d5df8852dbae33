// Writers of small data files for the loader tests and the fuzz seeds:
// scene files chunk by chunk, pictures of every kind the loaders read,
// motion track, morph grid and visibility list files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// Appends values in either byte order.
class Writer {
public:
    Writer& u8(unsigned v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Writer& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Writer& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Writer& i16(int v) { return u16(static_cast<uint16_t>(v)); }
    Writer& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Writer& f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Writer& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    Writer& be16(unsigned v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
    Writer& be32(uint32_t v) { return be16(v >> 16).be16(v & 0xFFFF); }
    // The characters and, unless told otherwise, a closing zero.
    Writer& text(const std::string& s, bool zero = true)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        if (zero)
            bytes.push_back(0);
        return *this;
    }
    Writer& raw(const Bytes& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    Writer& fill(size_t n, uint8_t v)
    {
        bytes.insert(bytes.end(), n, v);
        return *this;
    }
    Bytes bytes;
};

// ---------------------------------------------------------------------------
// Scene files

// A chunk: identifier, length (header included), data and sub-chunks.
inline Bytes chunk(uint16_t id, const Bytes& body)
{
    Writer w;
    w.u16(id).u32(static_cast<uint32_t>(body.size() + 6)).raw(body);
    return w.bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes name_bytes(const std::string& name)
{
    return Writer().text(name).bytes;
}

struct Key {
    int frame;
    uint16_t spline_flags = 0;
    std::vector<float> spline = {};  // one value for each set bit, in bit order
    std::vector<float> value = {};   // 1, 3 or 4 (angle, axis) floats
};

inline Bytes track_chunk(uint16_t id, uint16_t flags, const std::vector<Key>& keys)
{
    Writer w;
    w.u16(flags).fill(8, 0).u32(static_cast<uint32_t>(keys.size()));
    for (const Key& k : keys) {
        w.u32(static_cast<uint32_t>(k.frame)).u16(k.spline_flags);
        for (float s : k.spline)
            w.f32(s);
        for (float v : k.value)
            w.f32(v);
    }
    return chunk(id, w.bytes);
}

inline Bytes node_header(const std::string& name, uint32_t flags, int parent)
{
    return chunk(0xB010, Writer().text(name).u32(flags).i16(parent).bytes);
}

inline Bytes node_id(int id)
{
    return chunk(0xB030, Writer().i16(id).bytes);
}

struct MeshSpec {
    std::string name;
    std::vector<float> vertices;         // x, y, z per vertex (file axes)
    std::vector<int> faces;              // a, b, c, flags per face
    std::vector<float> uvs = {};         // u, v per vertex; none: no chunk
    std::vector<float> axes = {};        // 12 floats: three axes and the origin; none: no chunk
    std::vector<std::pair<std::string, std::vector<int>>> groups = {};
};

inline Bytes mesh_chunk(const MeshSpec& m)
{
    Writer v;
    v.u16(static_cast<unsigned>(m.vertices.size() / 3));
    for (float x : m.vertices)
        v.f32(x);
    Bytes mesh = chunk(0x4110, v.bytes);
    if (!m.uvs.empty()) {
        Writer t;
        t.u16(static_cast<unsigned>(m.uvs.size() / 2));
        for (float x : m.uvs)
            t.f32(x);
        mesh = mesh + chunk(0x4140, t.bytes);
    }
    if (!m.axes.empty()) {
        Writer a;
        for (float x : m.axes)
            a.f32(x);
        mesh = mesh + chunk(0x4160, a.bytes);
    }
    Writer f;
    f.u16(static_cast<unsigned>(m.faces.size() / 4));
    for (int x : m.faces)
        f.u16(static_cast<unsigned>(x));
    Bytes groups;
    for (const auto& g : m.groups) {
        Writer gw;
        gw.text(g.first).u16(static_cast<unsigned>(g.second.size()));
        for (int i : g.second)
            gw.u16(static_cast<unsigned>(i));
        groups = groups + chunk(0x4130, gw.bytes);
    }
    mesh = mesh + chunk(0x4120, f.bytes + groups);
    return chunk(0x4000, name_bytes(m.name) + chunk(0x4100, mesh));
}

inline Bytes material_chunk(const std::string& name)
{
    return chunk(0xAFFF, chunk(0xA000, name_bytes(name)) + chunk(0xA200, Bytes(4, 0)));
}

inline Bytes light_chunk(const std::string& name, float x, float y, float z, const float* colour)
{
    Bytes body = Writer().vec(x, y, z).bytes;
    if (colour)
        body = body + chunk(0x0010, Writer().vec(colour[0], colour[1], colour[2]).bytes);
    return chunk(0x4000, name_bytes(name) + chunk(0x4600, body));
}

inline Bytes camera_chunk(const std::string& name, const float* position, const float* target,
                          float roll, float lens)
{
    Bytes body = Writer()
                     .vec(position[0], position[1], position[2])
                     .vec(target[0], target[1], target[2])
                     .f32(roll)
                     .f32(lens)
                     .bytes;
    // A camera's own sub-chunks (ranges) follow its data.
    body = body + chunk(0x4720, Writer().f32(1).f32(1000).bytes);
    return chunk(0x4000, name_bytes(name) + chunk(0x4700, body));
}

// A complete small scene: two materials, a textured quad with local axes, a
// light, a camera and the keyframer with every node kind, a dummy and all
// six track kinds.
inline Bytes sample_scene()
{
    MeshSpec quad;
    quad.name = "Quad";
    quad.vertices = {0, 0, 0, 10, 0, 0, 10, 0, 20, 0, 0, 20};
    quad.faces = {0, 1, 2, 0x08, 0, 2, 3, 0};
    quad.uvs = {0, 0, 1, 0, 1, 1, 0, 0.5f};
    quad.axes = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0};
    quad.groups = {{"RED", {1}}};
    MeshSpec tri;
    tri.name = "Tri";
    tri.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    tri.faces = {0, 1, 2, 0};
    const float colour[3] = {0.5f, 0.25f, 1.0f};
    const float cam_pos[3] = {0, -100, 50};
    const float cam_target[3] = {0, 0, 10};
    Bytes mesh_data = material_chunk("Red") + material_chunk("Blue") + mesh_chunk(quad) +
                      mesh_chunk(tri) + light_chunk("Lamp", 1, 2, 3, colour) +
                      camera_chunk("Cam0", cam_pos, cam_target, 5.0f, 35.0f);

    Bytes keyframer = chunk(0xB008, Writer().u32(0).u32(100).bytes);
    // The quad: every spline flag on its position keys.
    keyframer = keyframer +
                chunk(0xB002, node_id(0) + node_header("Quad", 0x00040000, -1) +
                                  chunk(0xB013, Writer().vec(1, 2, 3).bytes) +
                                  track_chunk(0xB020, 0,
                                              {{0, 0x1F, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {1, 2, 3}},
                                               {10, 0x21, {0.6f, 9.0f}, {4, 5, 6}}}) +
                                  track_chunk(0xB021, 2, {{0, 0, {}, {0, 0, 0, 1}}, {20, 0, {}, {1.5f, 0, 0, 1}}}) +
                                  track_chunk(0xB022, 0, {{0, 0, {}, {1, 1, 1}}}));
    keyframer = keyframer + chunk(0xB002, node_id(1) + node_header("Tri", 0, 0) +
                                              track_chunk(0xB020, 0, {{0, 0, {}, {0, 0, 7}}}));
    keyframer = keyframer + chunk(0xB002, node_id(2) + node_header("$$$DUMMY", 0, -1) +
                                              chunk(0xB011, name_bytes("Helper")) +
                                              track_chunk(0xB020, 0, {{0, 0, {}, {1, 0, 0}}}));
    keyframer = keyframer + chunk(0xB003, node_id(3) + node_header("Cam0", 0, -1) +
                                              track_chunk(0xB020, 0, {{0, 0, {}, {0, -100, 50}}}) +
                                              track_chunk(0xB023, 0, {{0, 0, {}, {45}}, {50, 0x08, {0.25f}, {60}}}) +
                                              track_chunk(0xB024, 0, {{0, 0, {}, {0}}}));
    keyframer = keyframer + chunk(0xB004, node_id(4) + node_header("Cam0", 0, -1) +
                                              track_chunk(0xB020, 0, {{0, 0, {}, {0, 0, 10}}}));
    keyframer = keyframer + chunk(0xB005, node_id(5) + node_header("Lamp", 0, -1) +
                                              track_chunk(0xB020, 0, {{0, 0, {}, {1, 2, 3}}}) +
                                              track_chunk(0xB025, 0, {{0, 0, {}, {0.5f, 0.25f, 1}}}));
    return chunk(0x4D4D, chunk(0x0002, Writer().u32(3).bytes) + chunk(0x3D3D, mesh_data) +
                             chunk(0xB000, keyframer));
}

// ---------------------------------------------------------------------------
// Pictures. A test picture is a list of 0x00RRGGBB pixels, top row first.

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// A picture of at most 256 different colours and its indices.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint8_t> indices;

    Image expand() const
    {
        Image image{width, height, {}};
        for (uint8_t i : indices)
            image.pixels.push_back(i < palette.size() ? palette[i] : 0);
        return image;
    }
};

// A picture with runs and single pixels: a few colours in bands and a
// diagonal, sized w x h.
inline IndexedImage sample_indexed(int w, int h, int colours = 16)
{
    IndexedImage image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < colours; ++i)
        image.palette.push_back(static_cast<uint32_t>(((i * 53) & 0xFF) << 16 | ((i * 97 + 30) & 0xFF) << 8 |
                                                      ((255 - i * 29) & 0xFF)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int index = (x / 5 + y * 11) % colours;
            if (x == y)
                index = colours - 1;
            image.indices.push_back(static_cast<uint8_t>(index));
        }
    return image;
}

// A true-colour picture: smooth ramps with a few hard edges.
inline Image sample_rgb(int w, int h)
{
    Image image{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned r = (x * 255) / (w > 1 ? w - 1 : 1);
            unsigned g = (y * 255) / (h > 1 ? h - 1 : 1);
            unsigned b = ((x / 4 + y / 4) % 2) ? 200 : 40;
            if (x > w / 2 && y < h / 3)
                r = g = b = 255;
            image.pixels.push_back(r << 16 | g << 8 | b);
        }
    return image;
}

// PCX run-length coding of one line: runs of up to 63, and bytes from 0xC0
// up always as runs.
inline void pcx_encode_line(Writer& w, const uint8_t* line, size_t n)
{
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 63 && line[i + run] == line[i])
            ++run;
        if (run > 1 || line[i] >= 0xC0)
            w.u8(0xC0 | static_cast<unsigned>(run));
        w.u8(line[i]);
        i += run;
    }
}

inline Writer pcx_header(int w, int h, int version, int planes, int bytes_per_line,
                         const std::vector<uint32_t>& header_palette = {})
{
    Writer hw;
    hw.u8(10).u8(static_cast<unsigned>(version)).u8(1).u8(8);
    hw.u16(3).u16(7).u16(static_cast<unsigned>(3 + w - 1)).u16(static_cast<unsigned>(7 + h - 1));
    hw.u16(72).u16(72);
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = i < static_cast<int>(header_palette.size()) ? header_palette[i] : 0;
        hw.u8(c >> 16 & 0xFF).u8(c >> 8 & 0xFF).u8(c & 0xFF);
    }
    hw.u8(0).u8(static_cast<unsigned>(planes)).u16(static_cast<unsigned>(bytes_per_line)).u16(1);
    hw.fill(128 - hw.bytes.size(), 0);
    return hw;
}

// 8 bits with the 256-colour palette at the end (version 5), or with the
// header's 16 colours (version 3, no palette at the end).
inline Bytes pcx_8bit(const IndexedImage& image, int version = 5)
{
    const int bpl = (image.width + 1) / 2 * 2;
    Writer w = pcx_header(image.width, image.height, version, 1, bpl,
                          version == 5 ? std::vector<uint32_t>{} : image.palette);
    std::vector<uint8_t> line(static_cast<size_t>(bpl), 0);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(line.data(), &image.indices[static_cast<size_t>(y * image.width)], static_cast<size_t>(image.width));
        pcx_encode_line(w, line.data(), line.size());
    }
    if (version == 5) {
        w.u8(0x0C);
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = i < static_cast<int>(image.palette.size()) ? image.palette[i] : 0;
            w.u8(c >> 16 & 0xFF).u8(c >> 8 & 0xFF).u8(c & 0xFF);
        }
    }
    return w.bytes;
}

// 24 bits in three planes of `bytes_per_line` bytes each (by default the
// width); the bytes past the width are `pad`.
inline Bytes pcx_24bit(const Image& image, int bytes_per_line = 0, uint8_t pad = 0)
{
    const int bpl = bytes_per_line ? bytes_per_line : image.width;
    Writer w = pcx_header(image.width, image.height, 5, 3, bpl);
    std::vector<uint8_t> line(static_cast<size_t>(3 * bpl), pad);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y * image.width + x)];
            line[static_cast<size_t>(x)] = p >> 16 & 0xFF;
            line[static_cast<size_t>(bpl + x)] = p >> 8 & 0xFF;
            line[static_cast<size_t>(2 * bpl + x)] = p & 0xFF;
        }
        pcx_encode_line(w, line.data(), line.size());
    }
    return w.bytes;
}

inline Writer tga_header(int type, int w, int h, int map_length)
{
    Writer hw;
    hw.u8(3).u8(map_length ? 1 : 0).u8(static_cast<unsigned>(type));
    hw.u16(0).u16(static_cast<unsigned>(map_length)).u8(map_length ? 24 : 0);
    hw.u16(0).u16(0).u16(static_cast<unsigned>(w)).u16(static_cast<unsigned>(h));
    hw.u8(map_length ? 8 : 24).u8(0);
    hw.text("abc", false);  // image id
    return hw;
}

// Targa run-length packets of the values: runs of equal values and literal
// stretches, across row ends; `put` writes one value.
template <typename Put>
void tga_packets(Writer& out, const std::vector<uint32_t>& values, Put put)
{
    size_t i = 0;
    while (i < values.size()) {
        size_t run = 1;
        while (i + run < values.size() && run < 128 && values[i + run] == values[i])
            ++run;
        if (run > 1) {
            out.u8(static_cast<unsigned>(127 + run));
            put(values[i]);
            i += run;
            continue;
        }
        size_t lit = 1;
        while (i + lit < values.size() && lit < 128 &&
               (i + lit + 1 >= values.size() || values[i + lit + 1] != values[i + lit]))
            ++lit;
        out.u8(static_cast<unsigned>(lit - 1));
        for (size_t k = 0; k < lit; ++k)
            put(values[i + k]);
        i += lit;
    }
}

// Rows bottom up. Run-length types pack runs of equal values and literal
// stretches over the whole picture, so packets run across row ends.
inline Bytes tga_file(int type, const Image& rgb, const IndexedImage* indexed)
{
    const int w = rgb.width, h = rgb.height;
    Writer out = tga_header(type, w, h, indexed ? static_cast<int>(indexed->palette.size()) : 0);
    if (indexed)
        for (uint32_t c : indexed->palette)
            out.u8(c & 0xFF).u8(c >> 8 & 0xFF).u8(c >> 16 & 0xFF);
    std::vector<uint32_t> values;  // bottom-up, index or colour
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            values.push_back(indexed ? indexed->indices[static_cast<size_t>(y * w + x)]
                                     : rgb.pixels[static_cast<size_t>(y * w + x)]);
    auto put = [&](uint32_t v) {
        if (indexed)
            out.u8(v);
        else
            out.u8(v & 0xFF).u8(v >> 8 & 0xFF).u8(v >> 16 & 0xFF);
    };
    if (type == 1 || type == 2) {
        for (uint32_t v : values)
            put(v);
        return out.bytes;
    }
    tga_packets(out, values, put);
    return out.bytes;
}

inline Writer bmp_headers(int w, int h, int bits, int compression, uint32_t image_size, int colours,
                          uint32_t data_offset)
{
    Writer hw;
    hw.text("BM", false).u32(data_offset + image_size).u32(0).u32(data_offset);
    hw.u32(40).i32(w).i32(h).u16(1).u16(static_cast<unsigned>(bits)).u32(static_cast<uint32_t>(compression));
    hw.u32(image_size).u32(2835).u32(2835).u32(static_cast<uint32_t>(colours)).u32(0);
    return hw;
}

inline void bmp_palette(Writer& w, const std::vector<uint32_t>& palette)
{
    for (uint32_t c : palette)
        w.u8(c & 0xFF).u8(c >> 8 & 0xFF).u8(c >> 16 & 0xFF).u8(0);
}

// 8 bits uncompressed, rows bottom up and padded to 4 bytes; the image-size
// field counts the padding (or is 0 when `size_field` is false).
inline Bytes bmp_8bit(const IndexedImage& image, bool size_field = true)
{
    const int stride = (image.width + 3) / 4 * 4;
    const uint32_t size = static_cast<uint32_t>(stride * image.height);
    const int colours = static_cast<int>(image.palette.size());
    Writer w = bmp_headers(image.width, image.height, 8, 0, size_field ? size : 0, colours,
                           54 + 4 * static_cast<uint32_t>(colours));
    bmp_palette(w, image.palette);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            w.u8(image.indices[static_cast<size_t>(y * image.width + x)]);
        w.fill(static_cast<size_t>(stride - image.width), 0);
    }
    return w.bytes;
}

// 24 bits, rows bottom up and padded to 4 bytes as bitmaps are written.
inline Bytes bmp_24bit(const Image& image)
{
    const int stride = (image.width * 3 + 3) / 4 * 4;
    Writer w = bmp_headers(image.width, image.height, 24, 0, static_cast<uint32_t>(stride * image.height), 0, 54);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y * image.width + x)];
            w.u8(p & 0xFF).u8(p >> 8 & 0xFF).u8(p >> 16 & 0xFF);
        }
        w.fill(static_cast<size_t>(stride - image.width * 3), 0);
    }
    return w.bytes;
}

// RLE8 (`bits` 8) or RLE4 (`bits` 4, at most 16 colours) codes: per row,
// runs of equal indices and absolute stretches of 3 or more, then an
// end-of-line escape; an end-of-bitmap escape at the end.
inline Bytes bmp_rle_codes(const IndexedImage& image, int bits)
{
    const bool four = bits == 4;
    Writer codes;
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &image.indices[static_cast<size_t>(y * image.width)];
        int x = 0;
        while (x < image.width) {
            int run = 1;
            while (x + run < image.width && run < 255 && row[x + run] == row[x])
                ++run;
            const unsigned value = four ? static_cast<unsigned>(row[x] << 4 | row[x]) : row[x];
            if (run > 1) {
                codes.u8(static_cast<unsigned>(run)).u8(value);
                x += run;
                continue;
            }
            int lit = 1;
            while (x + lit < image.width && lit < 255 &&
                   (x + lit + 1 >= image.width || row[x + lit + 1] != row[x + lit]))
                ++lit;
            if (lit < 3) {
                codes.u8(1).u8(value);
                x += 1;
                continue;
            }
            codes.u8(0).u8(static_cast<unsigned>(lit));
            const int bytes = four ? (lit + 1) / 2 : lit;
            for (int k = 0; k < bytes; ++k)
                codes.u8(four ? static_cast<unsigned>(row[x + 2 * k] << 4 | (2 * k + 1 < lit ? row[x + 2 * k + 1] : 0))
                              : row[x + k]);
            if (bytes & 1)
                codes.u8(0);
            x += lit;
        }
        codes.u8(0).u8(0);
    }
    codes.u8(0).u8(1);
    return codes.bytes;
}

inline Bytes bmp_rle8(const IndexedImage& image)
{
    const Bytes codes = bmp_rle_codes(image, 8);
    const int colours = static_cast<int>(image.palette.size());
    Writer w = bmp_headers(image.width, image.height, 8, 1, static_cast<uint32_t>(codes.size()), colours,
                           54 + 4 * static_cast<uint32_t>(colours));
    bmp_palette(w, image.palette);
    w.raw(codes);
    return w.bytes;
}

// ByteRun1 of one stretch of bytes.
inline void byterun1(Writer& w, const uint8_t* data, size_t n)
{
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && data[i + run] == data[i])
            ++run;
        if (run > 1) {
            w.u8(static_cast<unsigned>(257 - run));
            w.u8(data[i]);
            i += run;
            continue;
        }
        size_t lit = 1;
        while (i + lit < n && lit < 128 && (i + lit + 1 >= n || data[i + lit + 1] != data[i + lit]))
            ++lit;
        w.u8(static_cast<unsigned>(lit - 1));
        for (size_t k = 0; k < lit; ++k)
            w.u8(data[i + k]);
        i += lit;
    }
}

// An IFF chunk: identifier, big-endian size, data padded to an even size.
inline Bytes iff_chunk(const char* id, const Bytes& data)
{
    Writer c;
    c.text(id, false).be32(static_cast<uint32_t>(data.size())).raw(data);
    if (data.size() & 1)
        c.u8(0);
    return c.bytes;
}

// An ILBM (planar, `planes` bit planes of the indices, or 24 planes of the
// colours when `deep`) or a PBM (chunky) picture, uncompressed or ByteRun1.
// The colour map comes after the body when `map_last`; `camg` is the
// display mode; `leading` chunks come before the bitmap header. With `cmyk`,
// a CMYK chunk of those bytes takes the colour map's place.
inline Bytes iff_file(const IndexedImage* indexed, const Image* deep, bool chunky, int planes,
                      bool compressed, bool map_last = false, uint32_t camg = 0, const Bytes& leading = {},
                      const Bytes* cmyk = nullptr)
{
    const int w = indexed ? indexed->width : deep->width;
    const int h = indexed ? indexed->height : deep->height;
    Writer bmhd;
    bmhd.be16(static_cast<unsigned>(w)).be16(static_cast<unsigned>(h)).be16(0).be16(0);
    bmhd.u8(static_cast<unsigned>(planes)).u8(0).u8(compressed ? 1 : 0).u8(0);
    bmhd.be16(0).u8(10).u8(11).be16(static_cast<unsigned>(w)).be16(static_cast<unsigned>(h));

    Writer body;
    const int plane_row = chunky ? (w + 1) / 2 * 2 : (w + 15) / 16 * 2;
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> row;
        if (chunky) {
            row.assign(static_cast<size_t>(plane_row), 0);
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x)] = indexed->indices[static_cast<size_t>(y * w + x)];
        } else {
            row.assign(static_cast<size_t>(plane_row * planes), 0);
            for (int x = 0; x < w; ++x) {
                uint32_t value;
                if (deep) {
                    const uint32_t p = deep->pixels[static_cast<size_t>(y * w + x)];
                    value = (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16;  // red in planes 0-7
                } else {
                    value = indexed->indices[static_cast<size_t>(y * w + x)];
                }
                for (int p = 0; p < planes; ++p)
                    if (value >> p & 1)
                        row[static_cast<size_t>(p * plane_row + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        if (compressed) {
            const int stored = chunky ? 1 : planes;
            for (int p = 0; p < stored; ++p)
                byterun1(body, &row[static_cast<size_t>(p * plane_row)], static_cast<size_t>(plane_row));
        } else {
            body.raw(row);
        }
    }
    Bytes map;
    if (cmyk) {
        map = iff_chunk("CMYK", *cmyk);
    } else if (indexed) {
        Writer cmap;
        for (uint32_t c : indexed->palette)
            cmap.u8(c >> 16 & 0xFF).u8(c >> 8 & 0xFF).u8(c & 0xFF);
        map = iff_chunk("CMAP", cmap.bytes);
    }
    Bytes inner = Writer().text(chunky ? "PBM " : "ILBM", false).bytes + leading + iff_chunk("BMHD", bmhd.bytes);
    inner = inner + iff_chunk("CAMG", Writer().be32(camg).bytes);
    inner = map_last ? inner + iff_chunk("BODY", body.bytes) + map : inner + map + iff_chunk("BODY", body.bytes);
    Writer form;
    form.text("FORM", false).be32(static_cast<uint32_t>(inner.size())).raw(inner);
    return form.bytes;
}

// 6-bit palettes: RIX3 (10-byte header) and Animator cels (32-byte header).
inline Bytes six_bit_picture(const IndexedImage& image, bool rix)
{
    Writer w;
    if (rix)
        w.text("RIX3", false).u16(static_cast<unsigned>(image.width)).u16(static_cast<unsigned>(image.height)).u8(0xAF).u8(0);
    else
        w.u16(0x9119).i16(image.width).i16(image.height).fill(26, 0);
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < static_cast<int>(image.palette.size()) ? image.palette[i] : 0;
        w.u8((c >> 16 & 0xFF) >> 2).u8((c >> 8 & 0xFF) >> 2).u8((c & 0xFF) >> 2);
    }
    w.raw(image.indices);
    return w.bytes;
}

// What the loaders make of a 6-bit palette picture: components cut to 6 bits.
inline Image six_bit_expected(const IndexedImage& image)
{
    IndexedImage cut = image;
    for (uint32_t& c : cut.palette)
        c &= 0xFCFCFC;
    return cut.expand();
}

// A JPEG through libjpeg of 1 (grey), 3 (colour) or 4 colour components
// (CMYK, from the colours' complements), baseline or progressive.
inline Bytes jpeg_coded(const Image& image, int components, int quality = 90, bool progressive = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(image.width * components));
    while (info.next_scanline < info.image_height) {
        const uint32_t* p = &image.pixels[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(image.width)];
        for (int x = 0; x < image.width; ++x) {
            if (components == 1) {
                row[static_cast<size_t>(x)] = p[x] >> 8 & 0xFF;
                continue;
            }
            for (int c = 0; c < components; ++c) {
                const unsigned level = c < 3 ? p[x] >> (16 - 8 * c) & 0xFF : 0;
                row[static_cast<size_t>(components * x + c)] =
                    static_cast<uint8_t>(components == 4 ? 255 - level : level);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// A baseline JPEG through libjpeg: grey when `grey`, else colour.
inline Bytes jpeg_file(const Image& image, bool grey, int quality = 90)
{
    return jpeg_coded(image, grey ? 1 : 3, quality);
}

// ---------------------------------------------------------------------------
// Motion tracks, morph grids, visibility lists

inline const char* motion_magic()
{
    return "VYN SL\xC5R TIL IGJEN MED NOK ET KULT PROGRAM OG NOK EN KUL HEADER";
}

struct MotionTrackSpec {
    std::string name;
    std::vector<std::vector<float>> keys;  // 12 floats each, in file order
};

inline Bytes motion_file(const std::vector<MotionTrackSpec>& tracks)
{
    Writer w;
    w.text(motion_magic());
    w.i32(static_cast<int32_t>(tracks.size()));
    for (const MotionTrackSpec& t : tracks) {
        w.text(t.name);
        w.i32(static_cast<int32_t>(12 * t.keys.size()));
        for (const auto& k : t.keys)
            for (float f : k)
                w.f32(f);
    }
    return w.bytes;
}

// File floats of a key: identity axes and a translation (file axis order).
inline std::vector<float> motion_key(float tx, float ty, float tz)
{
    return {1, 0, 0, 0, 1, 0, 0, 0, 1, tx, ty, tz};
}

// Grid A point (r, c) = (40c + ax, 40r + ay), grid B stored 320 to the right.
inline Bytes morph_file(int columns, int rows, int shift_x, int shift_y)
{
    Writer w;
    w.text("VYN HAR KULT MORPHEPROGRAM").i32(columns).i32(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            w.i32(40 * c).i32(40 * r).i32(40 * c + shift_x + 320).i32(40 * r + shift_y);
    return w.bytes;
}

inline Bytes visibility_file(const std::vector<std::vector<int>>& records)
{
    Writer w;
    for (const auto& r : records) {
        w.i16(static_cast<int>(r.size()));
        for (int i : r)
            w.i16(i);
    }
    return w.bytes;
}

inline bool write_file(const std::string& path, const Bytes& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace fixtures
