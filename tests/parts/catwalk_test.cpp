// The spot pictures of the catwalk: each channel scaled by its factor over
// 256, the destination's top byte kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "parts/catwalk.h"

namespace {

TEST(TintPicture, ScalesEachChannelByItsFactorAndKeepsTheTopByte)
{
    struct Case {
        uint32_t source, destination_before;
        int r, g, b;
        uint32_t expected;
    };
    const Case cases[] = {
        // The red spot's factors on white: 200, 40, 65 of 255 / 256.
        {0x00FFFFFF, 0x00000000, 200, 40, 65, 0x00C72740},
        // The blue spot's factors; the source's top byte is not copied.
        {0xAAFFFFFF, 0x00000000, 55, 40, 200, 0x003627C7},
        // The destination's top byte stays.
        {0x00804020, 0x7F123456, 200, 40, 65, 0x7F640A08},
        // Factor 256 keeps a channel, 0 clears it.
        {0x00123456, 0x00FFFFFF, 256, 0, 256, 0x00120056},
        {0x00000000, 0xFFFFFFFF, 200, 40, 65, 0xFF000000},
    };
    for (const Case& c : cases) {
        uint32_t destination = c.destination_before;
        tint_picture(&destination, &c.source, c.r, c.g, c.b, 1);
        EXPECT_EQ(destination, c.expected) << std::hex << c.source;
    }
}

TEST(TintPicture, WritesExactlyCountPixels)
{
    std::vector<uint32_t> source(8, 0x00FFFFFF), destination(10, 0x01010101);
    tint_picture(destination.data() + 1, source.data(), 128, 128, 128, 8);
    EXPECT_EQ(destination[0], 0x01010101u);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(destination[static_cast<size_t>(i)], 0x017F7F7Fu);
    EXPECT_EQ(destination[9], 0x01010101u);
}

} // namespace
