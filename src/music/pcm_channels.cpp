// The per-sample loops behind writing a PCM block into the channel buffers.
#include "music/pcm_channels.h"

namespace {

// Sequential byte writer over a region's two parts.
struct RegionWriter {
    // May be null: room() then answers no, which is how a null region goes unwritten.
    ChannelRegion* region;
    int at = 0;

    bool room(int bytes) const
    {
        // The two parts count as one run of bytes.
        return region != nullptr && at + bytes <= region->size1 + region->size2;
    }
    void put(uint8_t value)
    {
        // With size1 = 3, offset 3 lands in part2[0], so put16 may straddle the wrap.
        if (at < region->size1)
            region->part1[at] = value;
        else
            region->part2[at - region->size1] = value;
        ++at;
    }
    void put16(int16_t value)
    {
        // Low byte first, the order sample16 reads.
        put(static_cast<uint8_t>(value & 0xFF));
        put(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
};

int16_t sample16(const uint8_t* p)
{
    // The cast restores the sign: bytes FF FF give 65535, then -1.
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

int8_t sample8(const uint8_t* p)
{
    return static_cast<int8_t>(p[0]);
}

} // namespace

void split_stereo_16(const uint8_t* block, int count, ChannelRegion* left, ChannelRegion* right)
{
    RegionWriter l{left};
    RegionWriter r{right};
    // A trailing partial frame is dropped.
    for (int i = 0; i < count / 4; ++i) {
        // Each side is tested alone, so a full or null left does not stop the right.
        if (l.room(2))
            l.put16(sample16(block + 4 * i));
        if (r.room(2))
            r.put16(sample16(block + 4 * i + 2));
    }
}

void split_stereo_8(const uint8_t* block, int count, ChannelRegion* left, ChannelRegion* right)
{
    RegionWriter l{left};
    RegionWriter r{right};
    for (int i = 0; i < count / 2; ++i) {
        // Signed to unsigned, wrapping in the byte: 0x80 (-128) becomes 0 and 0 becomes 128.
        if (l.room(1))
            l.put(static_cast<uint8_t>(block[2 * i] + 128));
        if (r.room(1))
            r.put(static_cast<uint8_t>(block[2 * i + 1] + 128));
    }
}

void mix_mono_16(const uint8_t* block, int count, ChannelRegion* middle)
{
    RegionWriter m{middle};
    for (int i = 0; i < count / 4 && m.room(2); ++i) {
        // Summed as int, so two full-scale samples cannot overflow.
        int sum = sample16(block + 4 * i) + sample16(block + 4 * i + 2);
        m.put16(static_cast<int16_t>(sum >> 1));
    }
}

void mix_mono_8(const uint8_t* block, int count, ChannelRegion* middle)
{
    RegionWriter m{middle};
    for (int i = 0; i < count / 2 && m.room(1); ++i) {
        // sample8 restores the signs before averaging: -128 and -128 give -128, stored as 0.
        int sum = sample8(block + 2 * i) + sample8(block + 2 * i + 1);
        m.put(static_cast<uint8_t>((sum >> 1) + 128));
    }
}
