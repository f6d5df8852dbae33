// The smear's one pixel step, and its fast passes over stretches run side by
// side, written once over a register type (`Lanes`) that the SSE2 and AVX2
// forms each supply from their own file.
//
// Everything here has internal linkage on purpose: the AVX2 file compiles it
// with -mavx2, and a shared (inline, external) copy could let the linker
// hand that build to the processors without AVX2.
#pragma once
#include <cstdint>

#include "display/frame.h"

namespace {

struct SmearChannels {
    int32_t r = 0, g = 0, b = 0;
};

// A channel from its accumulator, which stays within 0 .. 255 * 65536:
// rising it never passes its target, and falling it moves in whole
// multiples of k from 0, so it cannot drop below 0.
inline uint32_t smear_channel(int32_t acc)
{
    return static_cast<uint32_t>(acc >> 16) & 0xFF;
}

inline uint32_t smear_pixel(uint32_t p, int32_t k, SmearChannels& a)
{
    const int32_t r = static_cast<int32_t>((p >> 16) & 0xFF) << 16;
    const int32_t g = static_cast<int32_t>((p >> 8) & 0xFF) << 16;
    const int32_t b = static_cast<int32_t>(p & 0xFF) << 16;
    a.r += k * ((r - a.r) >> 7);
    a.g += k * ((g - a.g) >> 7);
    a.b += k * ((b - a.b) >> 7);
    return (smear_channel(a.r) << 16) | (smear_channel(a.g) << 8) | smear_channel(a.b);
}

inline int32_t smear_strength(int strength)
{
    return strength < 1 ? 1 : (strength > 127 ? 127 : strength);
}

// The fast forms cut each pass into stretches run side by side, one per
// 32-bit lane, so that their serial chains overlap. Every stretch but the
// first starts from a guess: the state a chain from 0 reaches over the
// pixels just before the stretch, which is almost always the true state,
// since chains fed the same pixels fall together (unless the strength is
// very low, when they take longer than the warm-up). Each stretch keeps its
// state every few pixels; afterwards the stretches are checked in order
// against the true end of the one before, and one that started wrong is run
// again from the true state, plainly, until its state meets the kept one
// (from there on it was right) or it ends. The pass reads one frame and
// writes another, so the pixels a rerun needs are still there.
//
// `Lanes` supplies: `width` (lanes of a register), `Reg`, `Factor` and
// factor(k), load and store of `width` pixels, transpose (of `width`
// registers of `width` lanes, its own inverse), step (one pixel of each lane's
// stretch: the accumulators move toward its channels, the smeared pixel comes
// back), lane(v, n) and clear_first(v) (lane 0 set to 0).

// Groups of stretches, one register of lanes each: two groups keep enough
// chains in flight without running out of registers.
constexpr int SMEAR_GROUPS = 2;
// Pixels a guessed chain runs before its stretch.
constexpr int SMEAR_WARM_UP = 512;
// Pixels between kept states.
constexpr int SMEAR_CHECK = 64;

template <typename Lanes>
struct SmearGroup {
    typename Lanes::Reg r, g, b;
};

template <typename Lanes>
struct SmearState {
    SmearGroup<Lanes> group[SMEAR_GROUPS];
};

// One pass in the order of `Forward` (first pixel to last) or backward, from
// `in` into `out` (different frames). Position q counts pixels in the order
// of the pass; stretch n holds positions n x STRETCH on.
template <typename Lanes, bool Forward>
class SmearPass {
public:
    static constexpr int W = Lanes::width;
    static constexpr int LANES = W * SMEAR_GROUPS;
    static constexpr int STRETCH = FRAME_PIXELS / LANES;
    static constexpr int CHECKS = STRETCH / SMEAR_CHECK;
    static_assert(STRETCH * LANES == FRAME_PIXELS && STRETCH % SMEAR_CHECK == 0);
    static_assert(SMEAR_CHECK % W == 0 && SMEAR_WARM_UP % W == 0 && SMEAR_WARM_UP < STRETCH);

    using Reg = typename Lanes::Reg;
    using State = SmearState<Lanes>;

    SmearPass(const uint32_t* in, uint32_t* out, int32_t k) : in_(in), out_(out), k_(k) {}

    void run()
    {
        const typename Lanes::Factor k = Lanes::factor(k_);
        State a{};
        // The guesses: each stretch but the first from 0 over the pixels
        // before it (the first's lane runs along and is then cleared).
        int starts[LANES];
        for (int n = 0; n < LANES; ++n)
            starts[n] = (n == 0 ? STRETCH : n * STRETCH) - SMEAR_WARM_UP;
        for (int q = 0; q < SMEAR_WARM_UP; q += W)
            steps(starts, q, a, k, false);
        SmearGroup<Lanes>& first = a.group[0];
        first.r = Lanes::clear_first(first.r);
        first.g = Lanes::clear_first(first.g);
        first.b = Lanes::clear_first(first.b);
        const State guessed = a;

        for (int n = 0; n < LANES; ++n)
            starts[n] = n * STRETCH;
        for (int c = 0; c < CHECKS; ++c) {
            kept_[c] = a;
            for (int q = 0; q < SMEAR_CHECK; q += W)
                steps(starts, c * SMEAR_CHECK + q, a, k, true);
        }

        // Each stretch's true start is the true end of the one before.
        SmearChannels truth = channels(a, 0);
        for (int n = 1; n < LANES; ++n) {
            const SmearChannels end = channels(a, n);
            if (!same(truth, channels(guessed, n)))
                truth = rerun(n, truth, end);
            else
                truth = end;
        }
    }

private:
    // Pixel index of position q.
    static int index(int q) { return Forward ? q : FRAME_PIXELS - 1 - q; }
    // The lowest pixel index of positions q .. q + W - 1.
    static int lowest(int q) { return Forward ? q : FRAME_PIXELS - W - q; }

    // Positions starts[n] + at .. + W - 1 for each lane n: loaded W at a
    // time, turned so that a register holds one position of W lanes,
    // smeared, turned back and stored.
    inline void steps(const int (&starts)[LANES], int at, State& a, typename Lanes::Factor k, bool store)
    {
        Reg p[SMEAR_GROUPS][W];
        for (int g = 0; g < SMEAR_GROUPS; ++g) {
            for (int l = 0; l < W; ++l)
                p[g][l] = Lanes::load(in_ + lowest(starts[W * g + l] + at));
            Lanes::transpose(p[g]);
        }
        // In a backward pass the lowest address is the last position.
        for (int m = 0; m < W; ++m)
            for (int g = 0; g < SMEAR_GROUPS; ++g) {
                Reg& v = p[g][Forward ? m : W - 1 - m];
                SmearGroup<Lanes>& s = a.group[g];
                v = Lanes::step(v, s.r, s.g, s.b, k);
            }
        if (!store)
            return;
        for (int g = 0; g < SMEAR_GROUPS; ++g) {
            Lanes::transpose(p[g]);
            for (int l = 0; l < W; ++l)
                Lanes::store(out_ + lowest(starts[W * g + l] + at), p[g][l]);
        }
    }

    static SmearChannels channels(const State& a, int n)
    {
        const SmearGroup<Lanes>& g = a.group[n / W];
        SmearChannels c;
        c.r = Lanes::lane(g.r, n % W);
        c.g = Lanes::lane(g.g, n % W);
        c.b = Lanes::lane(g.b, n % W);
        return c;
    }

    static bool same(const SmearChannels& x, const SmearChannels& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b;
    }

    // Stretch n again from its true start, until its state meets the state
    // kept at a check (the rest of the stretch then stands) or it ends.
    // Returns the stretch's true end.
    SmearChannels rerun(int n, SmearChannels truth, const SmearChannels& guessed_end)
    {
        const int first = n * STRETCH;
        for (int c = 0; c < CHECKS; ++c) {
            if (c > 0 && same(truth, channels(kept_[c], n)))
                return guessed_end;
            for (int q = first + c * SMEAR_CHECK; q < first + (c + 1) * SMEAR_CHECK; ++q)
                out_[index(q)] = smear_pixel(in_[index(q)], k_, truth);
        }
        return truth;
    }

    const uint32_t* in_;
    uint32_t* out_;
    int32_t k_;
    State kept_[CHECKS];
};

// Both passes over the frame, backward into a frame of its own and forward
// back into `frame`.
template <typename Lanes>
void smear_stretches(uint32_t* frame, int strength)
{
    const int32_t k = smear_strength(strength);
    alignas(32) uint32_t backward[FRAME_PIXELS];
    SmearPass<Lanes, false>(frame, backward, k).run();
    SmearPass<Lanes, true>(backward, frame, k).run();
}

}
