// The voice a note plays: the base of every drum and synth voice, with the
// per-sample loop written once for each voice type.
#pragma once
#include <algorithm>
#include <cstdint>

namespace soundtrack {

// A linear fade over the last `fade_samples` before `length`.
inline double tail_fade(int64_t age, int64_t length, double fade_samples)
{
    double left = static_cast<double>(length - age);
    return left >= fade_samples ? 1.0 : std::max(0.0, left / fade_samples);
}

class Voice {
public:
    Voice(int64_t start, int64_t gate_length) : start_(start), gate_(gate_length) {}
    virtual ~Voice() = default;
    // Renders from the voice's start on; false once it has finished.
    virtual bool render(int64_t block_start, int count, double tone, double* left, double* right) = 0;

protected:
    int64_t start_;
    int64_t gate_;   // samples until the note is released
};

// The sample loop of a voice type D, whose sample(age, tone, l, r) gives one
// sample `age` samples after the start (mono voices set only l) and returns
// false once the voice has finished.
template <class D>
class Voiced : public Voice {
public:
    using Voice::Voice;
    bool render(int64_t block_start, int count, double tone, double* left, double* right) override
    {
        int first = start_ > block_start ? static_cast<int>(start_ - block_start) : 0;
        for (int i = first; i < count; ++i) {
            double l = 0.0, r = 0.0;
            if (!static_cast<D*>(this)->sample(block_start + i - start_, tone, l, r))
                return false;
            left[i] += l;
            if (right)
                right[i] += r;
        }
        return true;
    }
};

} // namespace soundtrack
