// The generator's picture writers read back through the program's own
// picture loader: PCX (8-bit and 24-bit) and Targa pixel-exactly, JPEG as
// libjpeg decodes it.
#include <gtest/gtest.h>

#include <vector>

#include "datagen/canvas.h"
#include "datagen/output.h"
#include "datagen/formats/jpeg.h"
#include "datagen/formats/palette.h"
#include "datagen/formats/pcx.h"
#include "datagen/formats/tga.h"
#include "loaders/picture.h"
#include "loaders/temp_data.h"

namespace {

// A picture with runs (for the run-length coders), steps and noise.
Image test_picture(int width, int height, int colours)
{
    Image img(width, height);
    Random rng(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blocks 9 pixels wide and 5 high share one index, which gives the coders their runs.
            uint32_t run = static_cast<uint32_t>((x / 9 + y / 5) % colours);
            // Each seventh column breaks the runs with a random index. The fixed seed makes every
            // call with the same arguments return the same picture.
            uint32_t noise = (x % 7 == 3) ? rng.next() % colours : run;
            // Each channel keeps just the low 8 bits of its product, so indices 256 apart get the
            // same colour.
            img.at(x, y) = ((noise * 53) & 0xFF) << 16 | ((noise * 101) & 0xFF) << 8 | ((noise * 29) & 0xFF);
        }
    return img;
}

std::vector<uint32_t> load(const std::string& name, int* width, int* height)
{
    LoadedPicture picture = load_picture(name.c_str());
    *width = picture.width;
    *height = picture.height;
    // A member of a local is not moved on return by itself; without the move the pixels would be
    // copied.
    return std::move(picture.pixels);
}

TEST(PictureRoundTrip, LosslessWritersReadBackExactly)
{
    TempData data;
    struct Case {
        const char* name;
        fixtures::Bytes bytes;
        Image expected;
    };
    // The width is even because encode_pcx_rgb returns nothing for an odd one.
    Image rgb = test_picture(94, 37, 4096);
    // Reduced to a palette and expanded again first, so that the expected picture holds only
    // palette colours and the indexed file can match it exactly.
    Image paletted = expand(quantize(test_picture(61, 29, 200)));
    std::vector<Case> cases;
    cases.push_back({"a\\indexed.pcx", encode_pcx_indexed(quantize(paletted)), paletted});
    cases.push_back({"a\\planes.pcx", encode_pcx_rgb(rgb), rgb});
    cases.push_back({"a\\plain.tga", encode_tga(rgb, false), rgb});
    cases.push_back({"a\\runs.tga", encode_tga(rgb, true), rgb});
    for (Case& c : cases) {
        data.write(c.name, c.bytes);
        int w = 0, h = 0;
        std::vector<uint32_t> got = load(c.name, &w, &h);
        // The size is settled first, so that a mismatch is reported as such and not as a long
        // difference in pixels.
        ASSERT_EQ(w, c.expected.width) << c.name;
        ASSERT_EQ(h, c.expected.height) << c.name;
        EXPECT_EQ(got, c.expected.pixels) << c.name;
    }
}

TEST(PictureRoundTrip, JpegReadsAsLibjpegDecodesIt)
{
    TempData data;
    Image img = test_picture(64, 48, 64);
    std::vector<uint8_t> file = encode_jpeg(img, 90);
    data.write("a\\photo.jpg", file);
    Image decoded;
    std::string error;
    // JPEG loses detail, so the reference is the decoded form of the same bytes, not img. The
    // loader must agree with it on each pixel.
    ASSERT_TRUE(decode_jpeg(file, &decoded, &error)) << error;
    int w = 0, h = 0;
    std::vector<uint32_t> got = load("a\\photo.jpg", &w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(got, decoded.pixels);
}

} // namespace
