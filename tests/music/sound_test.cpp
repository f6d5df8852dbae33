// The sound layer's volume table and pan scale, and the splitting of PCM
// blocks into the channel buffers' formats.
#include "music/sound.h"

#include <gtest/gtest.h>

#include "music/pcm_channels.h"
#include "platform/clock.h"
#include "support/headless_platform.h"

namespace {

TEST(SoundLayer, VolumeTableInHundredthsOfADecibel)
{
    EXPECT_EQ(sound_volume(0), -10000);
    EXPECT_EQ(sound_volume(1), -5541);
    EXPECT_EQ(sound_volume(128), -689);
    EXPECT_EQ(sound_volume(254), -3);
    EXPECT_EQ(sound_volume(255), 0);
}

TEST(SoundLayer, PlayClampsVolumeAndPanAndLockKeepsTheParts)
{
    // The headless card plays by the clock: hold it still, so that no sample
    // is consumed between the play and the position read (a slow build would
    // otherwise see the cursor move on).
    struct HeldClock {
        HeldClock() { clock_set_fixed_step(60); }
        ~HeldClock() { clock_set_fixed_step(0); }
    } held;
    ASSERT_TRUE(start_headless_platform());
    ASSERT_EQ(sound_open(nullptr, 22050, 16), 1);
    EXPECT_EQ(sound_open(nullptr, 44100, 8), 1);   // already open
    SoundBuffer* b = sound_buffer_create(4000, 44100, 16);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->volume, 0);
    EXPECT_EQ(b->locked, 0);
    EXPECT_EQ(sound_buffer_size(b), 4000);
    EXPECT_EQ(sound_buffer_play(b, 100, 22050, 300, -200), 1);
    EXPECT_EQ(b->volume, 255);
    EXPECT_EQ(b->pan, -127);
    EXPECT_EQ(b->rate, 22050);
    EXPECT_EQ(sound_buffer_position(b), 100);
    sound_buffer_play(b, 0, 50, -5, 500);    // a frequency the device refuses
    EXPECT_EQ(b->rate, 22050);
    EXPECT_EQ(b->volume, 0);
    EXPECT_EQ(b->pan, 127);

    ASSERT_EQ(sound_buffer_lock(b, 3000, 2000), 1);
    EXPECT_EQ(b->locked, 1);
    EXPECT_EQ(b->size1, 1000);
    EXPECT_EQ(b->size2, 1000);
    ASSERT_EQ(sound_buffer_lock(b, 0, 100), 1);   // the old lock is given up first
    EXPECT_EQ(b->size1, 100);
    EXPECT_EQ(sound_buffer_unlock(b), 1);
    EXPECT_EQ(sound_buffer_unlock(b), 1);         // also when not locked
    EXPECT_EQ(sound_buffer_lock(b, 0, 5000), 0);
    EXPECT_EQ(b->locked, 0);
    sound_buffer_stop(b);
    sound_buffer_free(b);
    sound_close();
    EXPECT_EQ(sound_is_open(), 0);
    EXPECT_EQ(sound_buffer_create(4000, 44100, 16), nullptr);   // no device
}

std::vector<uint8_t> stereo16(std::initializer_list<int> samples)
{
    std::vector<uint8_t> block;
    for (int s : samples) {
        block.push_back(static_cast<uint8_t>(s & 0xFF));
        block.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return block;
}

int16_t at16(const uint8_t* p, int i)
{
    return static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
}

TEST(PcmChannels, StereoSplitsAndMonoAverages)
{
    std::vector<uint8_t> block = stereo16({1000, -3000, -1, 0, 32767, -32768});
    uint8_t l[6] = {};
    uint8_t r[6] = {};
    ChannelRegion left{l, 6, nullptr, 0};
    ChannelRegion right{r, 4, r + 4, 2};   // wraps after two samples
    split_stereo_16(block.data(), 12, &left, &right);
    EXPECT_EQ(at16(l, 0), 1000);
    EXPECT_EQ(at16(l, 1), -1);
    EXPECT_EQ(at16(l, 2), 32767);
    EXPECT_EQ(at16(r, 0), -3000);
    EXPECT_EQ(at16(r, 1), 0);
    EXPECT_EQ(at16(r, 2), -32768);

    uint8_t m[6] = {};
    ChannelRegion middle{m, 6, nullptr, 0};
    mix_mono_16(block.data(), 12, &middle);
    EXPECT_EQ(at16(m, 0), -1000);
    EXPECT_EQ(at16(m, 1), -1);      // the shift rounds towards minus infinity
    EXPECT_EQ(at16(m, 2), -1);

    // A region shorter than the block is filled and no further.
    uint8_t small[3] = {9, 9, 9};
    ChannelRegion short_region{small, 2, nullptr, 0};
    split_stereo_16(block.data(), 12, &short_region, nullptr);
    EXPECT_EQ(at16(small, 0), 1000);
    EXPECT_EQ(small[2], 9);
}

TEST(PcmChannels, EightBitTurnsUnsigned)
{
    const uint8_t block[] = {0x00, 0xFF, 0x7F, 0x80, 0x80, 0xFF};
    uint8_t l[3] = {};
    uint8_t r[3] = {};
    ChannelRegion left{l, 3, nullptr, 0};
    ChannelRegion right{r, 3, nullptr, 0};
    split_stereo_8(block, 6, &left, &right);
    EXPECT_EQ(l[0], 0x80);
    EXPECT_EQ(r[0], 0x7F);
    EXPECT_EQ(l[1], 0xFF);
    EXPECT_EQ(r[1], 0x00);
    EXPECT_EQ(l[2], 0x00);
    EXPECT_EQ(r[2], 0x7F);

    uint8_t m[3] = {};
    ChannelRegion middle{m, 3, nullptr, 0};
    mix_mono_8(block, 6, &middle);
    EXPECT_EQ(m[0], 127);   // (0 + -1) >> 1 = -1
    EXPECT_EQ(m[1], 127);   // (127 + -128) >> 1 = -1
    EXPECT_EQ(m[2], 63);    // (-128 + -1) >> 1 = -65
}

} // namespace
