// Targa writer and reader (24-bit, uncompressed and run-length).
#include "datagen/formats/tga.h"

namespace {

// Low byte first puts blue in front: 0x00112233 is written as 0x33, 0x22, 0x11.
void put_pixel(std::vector<uint8_t>& out, uint32_t p)
{
    out.push_back(static_cast<uint8_t>(p));
    out.push_back(static_cast<uint8_t>(p >> 8));
    out.push_back(static_cast<uint8_t>(p >> 16));
}

// Splits one row into run packets and literal packets. Since it is called once per row, each
// packet ends with its row at the latest.
void encode_row_rle(std::vector<uint8_t>& out, const uint32_t* row, int n)
{
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            // A run packet has the top bit set and holds the length less one: a run of 2 gives
            // 129, a run of 128 gives 255.
            out.push_back(static_cast<uint8_t>(127 + run));
            put_pixel(out, row[i]);
            i += run;
            continue;
        }
        // Literal packet up to the next run of two or more.
        int count = 1;
        // Stops before a pixel that equals its successor, so that pair can open a run. For A B C C
        // the literal takes A and B, and the next pass codes the two Cs. The row's last pixel has
        // no successor and joins the literal.
        while (i + count < n && count < 128 && !(i + count + 1 < n && row[i + count] == row[i + count + 1]))
            ++count;
        // Length less one with the top bit clear, 0 to 127.
        out.push_back(static_cast<uint8_t>(count - 1));
        for (int k = 0; k < count; ++k)
            put_pixel(out, row[i + k]);
        i += count;
    }
}

} // namespace

std::vector<uint8_t> encode_tga(const Image& img, bool run_length)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = run_length ? 10 : 2;
    out[12] = static_cast<uint8_t>(img.width);
    out[13] = static_cast<uint8_t>(img.width >> 8);
    out[14] = static_cast<uint8_t>(img.height);
    out[15] = static_cast<uint8_t>(img.height >> 8);
    out[16] = 24;
    out[17] = 0;   // no alpha bits, origin at the lower left
    // Starts with the bottom row, as the lower-left origin asks; read_tga turns the rows round
    // again.
    for (int y = img.height - 1; y >= 0; --y) {
        const uint32_t* row = &img.pixels[static_cast<size_t>(y) * img.width];
        if (run_length)
            encode_row_rle(out, row, img.width);
        else
            for (int x = 0; x < img.width; ++x)
                put_pixel(out, row[x]);
    }
    return out;
}

// Collects the pixels in file order in bottom_up, then flips them into the image. *out is assigned
// only on success.
bool read_tga(const std::vector<uint8_t>& file, Image* out, std::string* error)
{
    if (file.size() < 18) {
        *error = "Targa header cut short";
        return false;
    }
    int id_length = file[0], map_type = file[1], type = file[2];
    int map_length = file[5] | (file[6] << 8), map_bits = file[7];
    int width = file[12] | (file[13] << 8), height = file[14] | (file[15] << 8);
    if (width <= 0 || height <= 0 || (type != 1 && type != 2 && type != 9 && type != 10)) {
        *error = "unsupported Targa size or image type";
        return false;
    }
    // The picture data comes after the 18-byte header, the id field and the colour map, so pos has
    // to pass all three.
    size_t pos = 18 + static_cast<size_t>(id_length);
    std::vector<uint32_t> map;
    if (map_type == 1) {
        // The map is read and skipped whatever the image type, since it lies in front of the
        // pixels even when they don't use it.
        size_t map_bytes = static_cast<size_t>(map_length) * map_bits / 8;
        if (pos + map_bytes > file.size()) {
            *error = "Targa colour map cut short";
            return false;
        }
        for (size_t i = 0; i + 3 <= map_bytes; i += 3)
            map.push_back(file[pos + i] | (file[pos + i + 1] << 8) | (static_cast<uint32_t>(file[pos + i + 2]) << 16));
        pos += map_bytes;
    }
    bool indexed = (type == 1 || type == 9);
    size_t value_size = indexed ? 1 : 3;
    auto value = [&](size_t at) -> uint32_t {
        if (!indexed)
            return file[at] | (file[at + 1] << 8) | (static_cast<uint32_t>(file[at + 2]) << 16);
        // An index beyond the map gives black instead of reading outside it.
        return file[at] < map.size() ? map[file[at]] : 0;
    };
    size_t total = static_cast<size_t>(width) * height;
    std::vector<uint32_t> bottom_up(total);
    size_t written = 0;
    bool cut = false;
    if (type == 1 || type == 2) {
        // One test covers the whole block, so the copy loop needs none of its own.
        if (pos + total * value_size > file.size())
            cut = true;
        else
            for (; written < total; ++written, pos += value_size)
                bottom_up[written] = value(pos);
    } else {
        while (written < total) {
            if (pos >= file.size()) {
                cut = true;
                break;
            }
            int h = file[pos++];
            bool repeat = h >= 128;
            // Undoes the writer's length bytes: 130 means one value repeated 3 times, while 2
            // means 3 separate values.
            size_t count = repeat ? static_cast<size_t>(h - 127) : static_cast<size_t>(h + 1);
            size_t needed = repeat ? value_size : count * value_size;
            // Tested before any value is read, because the lambda reads the file without a check.
            if (pos + needed > file.size()) {
                cut = true;
                break;
            }
            // Packets may cross rows here, as only the total matters. Pixels beyond the total are
            // dropped.
            for (size_t k = 0; k < count && written < total; ++k)
                bottom_up[written++] = value(repeat ? pos : pos + k * value_size);
            pos += needed;
        }
    }
    if (cut) {
        *error = "Targa picture data cut short";
        return false;
    }
    Image img(width, height);
    // The file's row 0 is the lowest: with a height of 3, image row 0 comes from file row 2.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.at(x, y) = bottom_up[static_cast<size_t>(height - 1 - y) * width + x];
    *out = std::move(img);
    return true;
}
