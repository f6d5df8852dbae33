// Raw RGB writer and reader.
#include "datagen/formats/raw_rgb.h"

// Takes pixels in stored order as 0x00RRGGBB and drops the top byte: 0x00112233 becomes 0x11,
// 0x22, 0x33.
std::vector<uint8_t> encode_raw_rgb(const Image& img)
{
    std::vector<uint8_t> out;
    out.reserve(img.pixels.size() * 3);
    for (uint32_t p : img.pixels) {
        out.push_back(static_cast<uint8_t>(p >> 16));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p));
    }
    return out;
}

bool read_raw_rgb(const std::vector<uint8_t>& file, int width, int height, Image* out, std::string* error)
{
    // The signs are tested before the cast, which would turn a negative size into a huge one. The
    // exact length then keeps index 3 * i + 2 inside the file.
    if (width <= 0 || height <= 0 || file.size() != static_cast<size_t>(width) * height * 3) {
        *error = "raw picture of " + std::to_string(file.size()) + " bytes, not " + std::to_string(width) + " x " +
                 std::to_string(height) + " x 3";
        return false;
    }
    Image img(width, height);
    for (size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = (static_cast<uint32_t>(file[3 * i]) << 16) | (file[3 * i + 1] << 8) | file[3 * i + 2];
    *out = std::move(img);
    return true;
}
