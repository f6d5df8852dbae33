// Buffer fill (plain against fast, whole and partial blocks) and the
// colour-keyed copy.
#include "fx2d/frame_utils.h"

#include <gtest/gtest.h>

#include <random>

#include "fx2d/guarded_frame.h"
#include "support/instruction_sets.h"
#include "timeline/blenders.h"

namespace {

TEST(FillBuffer32, ClearsAWholeDepthBuffer)
{
    // The fill is repeated for each instruction set that this machine can run.
    for (InstructionSet set : runnable_instruction_sets()) {
        GuardedFrame f(0x12345678);
        // The count is in bytes: 307200 is 320 * 240 words of four bytes, or 76800 words.
        fill_buffer32(KernelForms{set}, f.data(), 0, 307200);
        EXPECT_EQ(f.frame(), std::vector<uint32_t>(76800, 0u));
        EXPECT_TRUE(f.guards_intact());
    }
}

TEST(FillBuffer32, BothFormsFillEveryWholeWordOfAnyCount)
{
    // The counts include negative, zero, less than one word, and sizes on and off multiples of 64.
    // 307199 bytes hold 76799 whole words, so the last word of the frame must stay as it was.
    for (int bytes : {-64, 0, 3, 4, 60, 64, 100, 128, 1000, 307199, 307200}) {
        GuardedFrame a(7), b(7);
        fill_buffer32_plain(a.data(), 0xCAFEBABE, bytes);
        fill_buffer32_mmx(b.data(), 0xCAFEBABE, bytes);
        EXPECT_EQ(a.frame(), b.frame()) << bytes;
        // Negative counts mean no words, and leftover bytes are dropped: 1000 gives 250 words, 3
        // gives none.
        const int words = bytes > 0 ? bytes / 4 : 0;
        if (words > 0) {
            EXPECT_EQ(b.data()[words - 1], 0xCAFEBABEu) << bytes;
        }
        if (words < 76800) {
            EXPECT_EQ(b.data()[words], 7u) << bytes;
        }
        EXPECT_TRUE(b.guards_intact());
    }
}

TEST(CopyColourKeyed, SkipsExactlyTheKeyedPixels)
{
    std::mt19937 rng(2);
    const std::vector<uint32_t> source = random_pixels(rng, 1000, 0x3);  // values 0..3
    std::vector<uint32_t> d(1000, 99);
    copy_colour_keyed(d.data(), source.data(), 2, 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(d[i], source[i] == 2 ? 99u : source[i]);
    // A key matching nothing copies; all 32 bits are compared.
    std::vector<uint32_t> e(1000, 99);
    // This key differs from the value 2 only in its top byte, so a comparison of the colour bytes
    // alone would wrongly skip pixels.
    copy_colour_keyed(e.data(), source.data(), 0x01000002, 1000);
    EXPECT_EQ(e, source);
    // A key matching everything leaves the destination untouched.
    const std::vector<uint32_t> flat(1000, 0x00FF00FF);
    std::vector<uint32_t> g(1000, 5);
    copy_colour_keyed(g.data(), flat.data(), 0x00FF00FF, 1000);
    EXPECT_EQ(g, std::vector<uint32_t>(1000, 5));
    for (int count : {0, -10}) {
        // No source pixel equals 77, so only the count can keep the destination unchanged.
        copy_colour_keyed(g.data(), source.data(), 77, count);
        EXPECT_EQ(g, std::vector<uint32_t>(1000, 5));
    }
}

}
