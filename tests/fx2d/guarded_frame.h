// A 320 x 240 frame with guard words on both sides, to show that an effect
// never writes outside its buffer, and small pixel helpers for the effect tests.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

// Holds the frame in the middle of one vector, with 4096 sentinel words before it and 4096 after.
// The constructor fills all of it with the sentinel and then overwrites the frame part alone, so a
// test can hand data() to an effect and ask guards_intact() afterwards. frame() returns a copy,
// for comparing pictures before and after.
class GuardedFrame {
public:
    static constexpr int pixels = 320 * 240;
    static constexpr int guard = 4096;
    static constexpr uint32_t sentinel = 0xA5C3E1F0u;

    explicit GuardedFrame(uint32_t fill = 0) : words_(pixels + 2 * guard, sentinel)
    {
        for (int i = 0; i < pixels; ++i)
            data()[i] = fill;
    }
    uint32_t* data() { return words_.data() + guard; }
    const uint32_t* data() const { return words_.data() + guard; }
    uint32_t& at(int x, int y) { return data()[y * 320 + x]; }
    uint32_t at(int x, int y) const { return data()[y * 320 + x]; }
    bool guards_intact() const
    {
        // One index walks both guards: the second starts at word 4096 + 76800 = 80896. Strays are
        // seen up to 4096 words away, just under 13 rows.
        for (int i = 0; i < guard; ++i)
            if (words_[i] != sentinel || words_[guard + pixels + i] != sentinel)
                return false;
        return true;
    }
    std::vector<uint32_t> frame() const { return std::vector<uint32_t>(data(), data() + pixels); }
    void randomise(std::mt19937& rng, uint32_t mask = 0xFFFFFFFFu)
    {
        for (int i = 0; i < pixels; ++i)
            data()[i] = rng() & mask;
    }

private:
    std::vector<uint32_t> words_;
};

inline uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}

inline std::vector<uint32_t> random_pixels(std::mt19937& rng, int count, uint32_t mask = 0xFFFFFFFFu)
{
    std::vector<uint32_t> v(count);
    for (uint32_t& p : v)
        p = rng() & mask;
    return v;
}
