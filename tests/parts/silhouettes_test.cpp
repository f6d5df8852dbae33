// The silhouette store: masks recorded from frames land in their own bit
// plane, and stamping picks mask f modulo the recorded count.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "parts/silhouettes.h"

namespace {

// A frame that is 0 (silhouette) only at the given pixels.
std::vector<uint32_t> frame_with(std::initializer_list<int> zeros)
{
    std::vector<uint32_t> f(SILHOUETTE_PIXELS, 0xFFFFFFFFu);
    for (int i : zeros)
        f[static_cast<size_t>(i)] = 0;
    return f;
}

// Each test starts from an empty store (2.3 MB, so on the heap).
struct SilhouetteStoreTest : ::testing::Test {
    std::unique_ptr<SilhouetteStore> store = std::make_unique<SilhouetteStore>();
};

TEST_F(SilhouetteStoreTest, RecordsOnlyExactZeroPixelsIntoTheCountersMask)
{
    std::vector<uint32_t> f = frame_with({0, 7, 76799});
    f[1] = 0xFF000000u;  // a set top byte is not black
    f[2] = 0x00000001u;
    for (int i = 0; i < 11; ++i)
        record_silhouette(*store, f.data());
    EXPECT_EQ(store->count, 11);
    // Mask 10 lives in bit 2 of plane 1.
    EXPECT_EQ(store->planes[1][0], 0x07);
    EXPECT_EQ(store->planes[1][7], 0x07);
    EXPECT_EQ(store->planes[1][76799], 0x07);
    EXPECT_EQ(store->planes[1][1], 0);
    EXPECT_EQ(store->planes[1][2], 0);
    EXPECT_EQ(store->planes[0][0], 0xFF);
}

TEST_F(SilhouetteStoreTest, StampUsesMaskFModuloTheCount)
{
    // 200 masks as after the warm-up; mask k has pixel k set.
    for (int k = 0; k < 200; ++k)
        record_silhouette(*store, frame_with({k}).data());
    ASSERT_EQ(store->count, 200);

    struct Case {
        int f, bit, pixel;
    };
    for (const Case& c : {Case{205, 3, 5}, Case{5, 0, 5}, Case{199, 7, 199}, Case{400, 1, 0},
                          Case{-1, 2, 199}}) {
        std::vector<uint8_t> buffer(SILHOUETTE_PIXELS, 0x10);
        stamp_silhouette(*store, buffer.data(), c.bit, c.f);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(buffer[static_cast<size_t>(i)], i == c.pixel ? (0x10 | (1 << c.bit)) : 0x10)
                << "f " << c.f << " pixel " << i;
    }
}

TEST_F(SilhouetteStoreTest, NothingIsStampedBeforeAnyMaskOrForABitOutsideAByte)
{
    std::vector<uint8_t> buffer(SILHOUETTE_PIXELS, 0);
    stamp_silhouette(*store, buffer.data(), 0, 3);
    record_silhouette(*store, frame_with({4}).data());
    stamp_silhouette(*store, buffer.data(), 8, 0);
    stamp_silhouette(*store, buffer.data(), -1, 0);
    for (uint8_t b : buffer)
        ASSERT_EQ(b, 0);
}

TEST_F(SilhouetteStoreTest, TheCounterWrapsAt240AndAReusedMaskHoldsOnlyTheNewFrame)
{
    for (int k = 0; k < 240; ++k)
        record_silhouette(*store, frame_with({1}).data());
    EXPECT_EQ(store->count, 0);
    record_silhouette(*store, frame_with({2}).data());
    EXPECT_EQ(store->count, 1);
    EXPECT_EQ(store->planes[0][1] & 1, 0);
    EXPECT_EQ(store->planes[0][2] & 1, 1);
}

} // namespace
