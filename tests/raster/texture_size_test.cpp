// Texture side rounding, size codes, nearest-neighbour resampling and the
// addressing each size code gives.
#include "raster/texture_size.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/materials.h"

namespace {

// Counts up to the first power of two not below n, so it is exact for the powers of two passed
// here and gives 0 for 1. An n above 2^30 would push the shift out of int's range.
int log2i(int n)
{
    int l = 0;
    while ((1 << l) < n)
        ++l;
    return l;
}

TEST(TextureSize, Side)
{
    // Pairs of picture side and expected texture side: sides round up to a power of two, with 32
    // as the floor even for 0 and 256 as the ceiling even for 640.
    const int cases[][2] = {{1, 32},    {0, 32},    {32, 32},   {33, 64},  {64, 64},
                            {65, 128},  {128, 128}, {129, 256}, {200, 256}, {256, 256},
                            {640, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(texture_side(c[0]), c[1]) << c[0];
}

TEST(TextureSize, CodesAndAddressingFollowOneRule)
{
    EXPECT_EQ(texture_size_code(256, 256), 1);
    // Width comes first, so 32 x 64 and 64 x 32 have different codes. Sizes that are not a
    // supported pair, such as 100 x 100 or 512 x 512, give 0.
    EXPECT_EQ(texture_size_code(32, 64), 16);
    EXPECT_EQ(texture_size_code(64, 32), 13);
    EXPECT_EQ(texture_size_code(100, 100), 0);
    EXPECT_EQ(texture_size_code(512, 512), 0);

    // Every power-of-two pair has a distinct code whose addressing is
    // u_shift = 16 + log2(256/W), u_mask = W - 1,
    // v_shift = 16 + log2(256/H) - log2(W), v_mask = (H - 1) * W.
    std::vector<int> seen(17, 0);
    for (int w : {32, 64, 128, 256})
        for (int h : {32, 64, 128, 256}) {
            const int code = texture_size_code(w, h);
            // These two must stop the test on failure, because code indexes the 17 entries of seen
            // just below.
            ASSERT_GE(code, 1);
            ASSERT_LE(code, 16);
            // The old count must be 0, so a code met twice fails. Sixteen pairs without a repeat
            // in 1 to 16 also means that every code is used.
            EXPECT_EQ(seen[code]++, 0) << code;
            Material m{};
            m.size_code = code;
            texture_addressing(&m);
            EXPECT_EQ(m.primary, 1);
            // For 64 x 32 the rule gives u_shift 18, u_mask 63, v_shift 16 + 3 - 6 = 13 and v_mask
            // 31 * 64 = 1984.
            EXPECT_EQ(m.u_shift, 16 + log2i(256 / w)) << w << "x" << h;
            EXPECT_EQ(m.u_mask, w - 1) << w << "x" << h;
            EXPECT_EQ(m.v_shift, 16 + log2i(256 / h) - log2i(w)) << w << "x" << h;
            EXPECT_EQ(m.v_mask, (h - 1) * w) << w << "x" << h;
        }
    // The square codes in order.
    EXPECT_EQ(texture_size_code(128, 128), 2);
    EXPECT_EQ(texture_size_code(64, 64), 3);
    EXPECT_EQ(texture_size_code(32, 32), 4);
}

TEST(TextureSize, AddressingIgnoresOtherCodes)
{
    // One code below the first, one above the last and a negative one. The distinct starting
    // values reveal a field that was overwritten, and primary must stay 0.
    for (int code : {0, 17, -1}) {
        Material m{};
        m.size_code = code;
        m.u_shift = 1;
        m.u_mask = 2;
        m.v_shift = 3;
        m.v_mask = 4;
        texture_addressing(&m);
        EXPECT_EQ(m.u_shift, 1);
        EXPECT_EQ(m.u_mask, 2);
        EXPECT_EQ(m.v_shift, 3);
        EXPECT_EQ(m.v_mask, 4);
        EXPECT_EQ(m.primary, 0);
    }
}

TEST(TextureSize, TexelAddressOnOblongTexture)
{
    Material m{};
    m.size_code = texture_size_code(64, 32);
    texture_addressing(&m);
    const int u = static_cast<int>(128.0f * 65536.0f), v = static_cast<int>(128.0f * 65536.0f);
    // Traced with 128.0 = 8388608: u >> 18 is 32, and v >> 13 is 1024, which the mask 1984 keeps.
    // That is row 16 already multiplied by the width 64, so no multiplication is needed.
    const int index = ((u >> m.u_shift) & m.u_mask) + ((v >> m.v_shift) & m.v_mask);
    EXPECT_EQ(index, 16 * 64 + 32);
}

TEST(TextureSize, ResampleScreenPicture)
{
    const int w = 320, h = 200;
    std::vector<uint32_t> src(w * h);
    // Each source pixel holds its row in the upper half and its column in the lower, so a
    // resampled texel tells where it was taken from.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[y * w + x] = static_cast<uint32_t>(y << 16 | x);
    std::vector<uint32_t> dst(256 * 256, 0xDEADBEEF);
    EXPECT_EQ(resample_texture(src.data(), dst.data(), w, h), 1);
    EXPECT_EQ(dst[0], 0u);
    // x_step = 81920 (1.25 pixels a texel), y_step = 51200 (0.78125 rows).
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(dst[i] & 0xFFFF, static_cast<uint32_t>((i * 81920) >> 16)) << i;
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(dst[j * 256] >> 16, static_cast<uint32_t>((j * 51200) >> 16)) << j;
    EXPECT_EQ(dst[256] >> 16, 0u);  // row 1 repeats source row 0
    // The last texel samples column 255 * 81920 >> 16 = 318 and row 255 * 51200 >> 16 = 199.
    // Positions truncate, so source column 319 is never reached.
    EXPECT_EQ(dst[255 * 256 + 255], src[199 * w + 318]);
}

TEST(TextureSize, ResampleSmallAndOblong)
{
    // 3 x 40 goes to 32 x 64 (code 16); each source column is repeated.
    const int w = 3, h = 40;
    std::vector<uint32_t> src(w * h);
    for (int i = 0; i < w * h; ++i)
        src[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> dst(32 * 64 + 1, 0xDEADBEEF);
    EXPECT_EQ(resample_texture(src.data(), dst.data(), w, h), 16);
    EXPECT_EQ(dst[32 * 64], 0xDEADBEEFu);  // nothing written past the texture
    // The column step is 3 * 65536 / 32 = 6144, and 31 * 6144 >> 16 = 2. Down the side the step is
    // 40960, and 63 * 40960 >> 16 = 39.
    EXPECT_EQ(dst[31], 2u);                // last texel of row 0 is the last column
    EXPECT_EQ(dst[63 * 32], src[39 * w]);  // last row is the last source row
}

TEST(TextureSize, ResampleEmptyPictureWritesNothing)
{
    uint32_t dst[4] = {7, 7, 7, 7};
    // A side of zero or less must return 0 before the source is touched, which is why a null
    // source can be passed here.
    EXPECT_EQ(resample_texture(nullptr, dst, 0, 10), 0);
    EXPECT_EQ(resample_texture(nullptr, dst, 10, -3), 0);
    EXPECT_EQ(dst[0], 7u);
}

TEST(TextureSize, ResampleVeryWidePictureStaysInside)
{
    // 16.16 steps of a picture this wide overflow 32 bits.
    const int w = 70000, h = 1;
    std::vector<uint32_t> src(w);
    for (int i = 0; i < w; ++i)
        src[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> dst(256 * 32);
    EXPECT_EQ(resample_texture(src.data(), dst.data(), w, h), 7);
    // The product 70000 * 65536 = 4587520000 is already beyond 32 bits, and so is the last
    // position, 255 * 17920000 = 4569600000. In 64 bits that position is column 69726, inside the
    // picture.
    const int64_t step = (static_cast<int64_t>(w) * 65536) / 256;
    EXPECT_EQ(dst[255], static_cast<uint32_t>((255 * step) >> 16));
    EXPECT_LT(dst[255], static_cast<uint32_t>(w));
}

} // namespace
