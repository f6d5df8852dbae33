// The frame blenders: known values, a per-channel reference over every
// channel value, plain against fast forms on random frames, and the dispatch
// by the forms in use, on one thread and on several.
#include "timeline/blenders.h"

#include "platform/worker_pool.h"
#include "support/instruction_sets.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

// Picks the blender under test, so that one loop can drive all six: run calls the real function,
// reference_channel works out the expected value, and compared_bits says which bits the two forms
// must agree on.
enum class Op { fade, flash, crossfade, mix, multiply, add };

const char* op_name(Op op)
{
    switch (op) {
    case Op::fade: return "fade";
    case Op::flash: return "flash";
    case Op::crossfade: return "crossfade";
    case Op::mix: return "mix";
    case Op::multiply: return "multiply";
    case Op::add: return "add";
    }
    return "?";
}

// Runs one blender in the plain (fast = false) or fast form. fade and flash
// read a only.
void run(Op op, bool fast, uint32_t* d, const uint32_t* a, const uint32_t* b, int la, int lb, int n)
{
    // la reaches fade, flash, crossfade and mix, and lb reaches mix alone; multiply and add take
    // no level. Since fade and flash are not handed b, callers may pass null for it.
    switch (op) {
    case Op::fade: (fast ? blend_fade_mmx : blend_fade_plain)(d, a, la, n); break;
    case Op::flash: (fast ? blend_flash_mmx : blend_flash_plain)(d, a, la, n); break;
    case Op::crossfade: (fast ? blend_crossfade_mmx : blend_crossfade_plain)(d, a, b, la, n); break;
    case Op::mix: (fast ? blend_mix_mmx : blend_mix_plain)(d, a, b, la, lb, n); break;
    case Op::multiply: (fast ? blend_multiply_mmx : blend_multiply_plain)(d, a, b, n); break;
    case Op::add: (fast ? blend_add_mmx : blend_add_plain)(d, a, b, n); break;
    }
}

// multiply and add write the top byte differently in the two forms; every
// other blender writes 0 there in both.
uint32_t compared_bits(Op op)
{
    return op == Op::multiply || op == Op::add ? 0x00FFFFFFu : 0xFFFFFFFFu;
}

// Limits a level to 0..255, so -5 counts as 0 and 256 as 255. The tests pass raw levels to the
// blenders and expect the same limits there.
int clamp(int l)
{
    return l < 0 ? 0 : (l > 255 ? 255 : l);
}

// The per-channel results, written straight from their definitions.
int reference_channel(Op op, int a, int b, int la, int lb)
{
    la = clamp(la);
    lb = clamp(lb);
    switch (op) {
    // The shift divides by 256, not 255, so full level does not quite keep the source: 255 * 255 =
    // 65025, and 65025 >> 8 = 254.
    case Op::fade: return (a * la) >> 8;
    // The added part is at most 255 - a, so no saturation is needed. Black at level 255 rises to
    // 254, while a channel already at 255 stays there.
    case Op::flash: return a + (((255 - a) * la) >> 8);
    // Each product is cut down before the sum, and the order matters: white to white at level 128
    // gives 126 + 127 = 253, where one shift of the whole sum would give 254.
    case Op::crossfade: return ((a * (255 - la)) >> 8) + ((b * la) >> 8);
    // The two levels are independent, so the sum can pass 255: two white channels at full level
    // give 254 + 254 = 508, held at 255.
    case Op::mix: return std::min(255, ((a * la) >> 8) + ((b * lb) >> 8));
    case Op::multiply: return (a * b) >> 8;
    case Op::add: return std::min(255, a + b);
    }
    return -1;
}

uint32_t reference_pixel(Op op, uint32_t a, uint32_t b, int la, int lb)
{
    uint32_t out = 0;
    // Takes the three colour bytes at bits 0, 8 and 16. The top byte of the result stays 0, which
    // lets tests of the levelled blenders compare whole pixels.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<uint32_t>(reference_channel(op, ca, cb, la, lb)) << shift;
    }
    return out;
}

class Blenders : public ::testing::Test {};

// One pixel per source with its expected colour. b and level_b are 0 in the rows whose blender
// does not read them, and expected has a zero top byte.
struct KnownCase {
    Op op;
    uint32_t a, b;
    int level_a, level_b;
    uint32_t expected;
};

TEST_F(Blenders, KnownValues)
{
    // The values are worked out by hand as a check that does not lean on reference_channel. In the
    // second mix row, red is 255 * 128 >> 8 = 127 (7F), and green is 64 from each source, together
    // 128 (80).
    const KnownCase cases[] = {
        {Op::fade, 0x00FFFFFF, 0, 255, 0, 0x00FEFEFE},
        {Op::fade, 0x00FFFFFF, 0, 128, 0, 0x007F7F7F},
        {Op::fade, 0x00FFFFFF, 0, 256, 0, 0x00FEFEFE},      // above 255 acts as 255
        {Op::fade, 0x00FFFFFF, 0, INT_MAX, 0, 0x00FEFEFE},
        {Op::fade, 0x00FFFFFF, 0, -5, 0, 0x00000000},       // below 0: black
        {Op::fade, 0x00123456, 0, 0, 0, 0x00000000},
        {Op::flash, 0x00000000, 0, 255, 0, 0x00FEFEFE},
        {Op::flash, 0x00FF0000, 0, 255, 0, 0x00FFFEFE},
        {Op::flash, 0x00123456, 0, -1, 0, 0x00123456},
        {Op::flash, 0x00000000, 0, 300, 0, 0x00FEFEFE},
        {Op::crossfade, 0x00FFFFFF, 0x00000000, 0, 0, 0x00FEFEFE},
        {Op::crossfade, 0x00FFFFFF, 0x00000000, 255, 0, 0x00000000},
        {Op::crossfade, 0x00000000, 0x00FFFFFF, 999, 0, 0x00FEFEFE},
        {Op::mix, 0x00FFFFFF, 0x00FFFFFF, 255, 255, 0x00FFFFFF},   // 254 + 254 saturates
        {Op::mix, 0x00FF8000, 0x00008000, 128, 128, 0x007F8000},
        {Op::mix, 0x00FFFFFF, 0x00FFFFFF, -1, 1000, 0x00FEFEFE},
        {Op::add, 0x00F01010, 0x00202020, 0, 0, 0x00FF3030},
        {Op::multiply, 0x00FF8000, 0x00FFFFFF, 0, 0, 0x00FE7F00},
    };
    for (const KnownCase& c : cases) {
        for (bool fast : {false, true}) {
            uint32_t d = 0;
            run(c.op, fast, &d, &c.a, &c.b, c.level_a, c.level_b, 1);
            // The mask limits this check to the colour bytes; the tests below cover the top byte.
            EXPECT_EQ(d & 0x00FFFFFF, c.expected) << op_name(c.op) << (fast ? " fast" : " plain") << std::hex
                                                  << " a=" << c.a << " b=" << c.b << std::dec << " levels "
                                                  << c.level_a << "," << c.level_b;
        }
    }
}

// Every channel value (and, for two-source blenders, every pair) at every
// level, in all three channels at once with different values in each.
TEST_F(Blenders, MatchDefinitionsOverAllChannelValues)
{
    // 65536 is 256 * 256: the high byte of the index is x, the value for a, and the low byte is y,
    // the value for b, so the frames hold every pair once.
    std::vector<uint32_t> a(65536), b(65536), d(65536);
    for (int i = 0; i < 65536; ++i) {
        const uint32_t x = i >> 8, y = i & 0xFF;
        // Multiplying by an odd number modulo 256 only reorders the 256 values, so each channel
        // still meets every pair, in a different order. Index 0x0102 has x = 1 and y = 2, giving a
        // = 0x0001FE07 and b = 0x00021AFD.
        a[i] = (x << 16) | ((255 - x) << 8) | ((x * 7) & 0xFF);
        b[i] = (y << 16) | (((y * 13) & 0xFF) << 8) | (255 - y);
    }
    std::vector<uint32_t> single(256);
    // a changes only when x does, so one entry from each run of 256 is enough for the blenders
    // with a single source.
    for (int x = 0; x < 256; ++x)
        single[x] = a[x * 256];
    for (bool fast : {false, true}) {
        const char* form = fast ? "fast" : "plain";
        for (Op op : {Op::fade, Op::flash}) {
            for (int level = 0; level < 256; ++level) {
                // b is null because fade and flash read one source. With just 256 pixels a call,
                // all 256 levels can be tried, and the whole-pixel comparison also checks that the
                // top byte is 0.
                run(op, fast, d.data(), single.data(), nullptr, level, 0, 256);
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ(d[i], reference_pixel(op, single[i], 0, level, 0))
                        << op_name(op) << " " << form << " level " << level << " pixel " << i;
            }
        }
        for (Op op : {Op::multiply, Op::add}) {
            run(op, fast, d.data(), a.data(), b.data(), 0, 0, 65536);
            for (int i = 0; i < 65536; ++i)
                ASSERT_EQ(d[i] & 0x00FFFFFF, reference_pixel(op, a[i], b[i], 0, 0)) << op_name(op) << " " << form;
        }
        // Each level already costs 65536 pairs, so a sample is used: both ends with their
        // neighbours, the values around the middle, and 200.
        for (int level : {0, 1, 2, 127, 128, 129, 200, 254, 255}) {
            run(Op::crossfade, fast, d.data(), a.data(), b.data(), level, 0, 65536);
            for (int i = 0; i < 65536; ++i)
                ASSERT_EQ(d[i], reference_pixel(Op::crossfade, a[i], b[i], level, 0)) << form << " level " << level;
        }
        // The pairs cover sums that fit and sums that saturate: white at 200 and 100 gives 199 +
        // 99 = 298, held at 255, while 1 and 254 give 0 + 253.
        const int mix_levels[][2] = {{0, 0}, {255, 255}, {255, 0}, {1, 254}, {128, 128}, {200, 100}, {129, 255}};
        for (const auto& levels : mix_levels) {
            run(Op::mix, fast, d.data(), a.data(), b.data(), levels[0], levels[1], 65536);
            for (int i = 0; i < 65536; ++i)
                ASSERT_EQ(d[i], reference_pixel(Op::mix, a[i], b[i], levels[0], levels[1]))
                    << form << " levels " << levels[0] << "," << levels[1];
        }
    }
}

// Random frames with random top bytes, counts that leave every possible tail,
// levels inside and outside 0..255: the fast form gives the plain form's
// colour bytes, writes nothing past the count, and the plain multiply and add
// keep the destination's top byte.
TEST_F(Blenders, FastFormsMatchPlainOnRandomFrames)
{
    // The fixed seed produces the same frames on each run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    const int counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 33, 1001, 320 * 240, 320 * 240 + 3};
    const int levels[] = {INT_MIN, -256, -5, -1, 0, 1, 2, 127, 128, 129, 254, 255, 256, 1000};
    // Extra pixels after the count that must keep the fill value; they reveal a form that writes
    // beyond its end.
    const int guard = 8;
    const uint32_t fill = 0xA5C3E1F7;

    for (int count : counts) {
        std::vector<uint32_t> a(count + guard), b(count + guard), dst_init(count + guard);
        for (auto* v : {&a, &b, &dst_init})
            for (uint32_t& p : *v)
                p = rng();
        // The bits of k pair the extremes in different ways: k = 0 sets a to zeros, k = 10 sets a
        // to ones, and k = 5 and 15 do the same with b's top byte also set.
        for (int k = 0; k < count + guard; k += 5) {  // some extremes too
            a[k] = k & 2 ? 0xFFFFFFFF : 0;
            b[k] = k & 4 ? 0xFFFFFFFF : 0x00FFFFFF;
        }
        const bool big = count > 10000;
        for (Op op : {Op::fade, Op::flash, Op::crossfade, Op::mix, Op::multiply, Op::add}) {
            const bool levelled = op != Op::multiply && op != Op::add;
            for (size_t li = 0; li < (levelled ? std::size(levels) : 1); ++li) {
                // The two big frames take every third level to save time: INT_MIN, -1, 2, 129 and
                // 256.
                if (big && li % 3 != 0)
                    continue;
                const int la = levels[li];
                // Stepping by 5 through 14 levels visits each of them once and never lands on la's
                // own index, so mix gets two different levels. The first pair is INT_MIN with -1.
                const int lb = levels[(li * 5 + 3) % std::size(levels)];
                // Both forms start from the same random destination, whose top bytes are needed
                // below to tell whether the plain form kept them.
                std::vector<uint32_t> plain = dst_init, fast = dst_init;
                for (int k = count; k < count + guard; ++k)
                    plain[k] = fast[k] = fill;
                run(op, false, plain.data(), a.data(), b.data(), la, lb, count);
                run(op, true, fast.data(), a.data(), b.data(), la, lb, count);
                const uint32_t bits = compared_bits(op);
                int mismatches = 0;
                // Stops after about five mismatches, so a broken blender does not print a message
                // for each pixel of a big frame.
                for (int k = 0; k < count && mismatches < 5; ++k) {
                    // The fast form is held to the plain one, and the plain one to the reference,
                    // so two forms that share the same mistake still fail.
                    if ((plain[k] & bits) != (fast[k] & bits) ||
                        (plain[k] & 0x00FFFFFF) != reference_pixel(op, a[k], b[k], la, lb)) {
                        ++mismatches;
                        ADD_FAILURE() << op_name(op) << " count " << count << " levels " << la << "," << lb
                                      << " pixel " << k << std::hex << ": plain " << plain[k] << " fast " << fast[k];
                    }
                    // The narrower mask marks multiply and add, whose plain forms must leave the
                    // destination's top byte alone.
                    if (bits != 0xFFFFFFFF && (plain[k] >> 24) != (dst_init[k] >> 24)) {
                        ++mismatches;
                        ADD_FAILURE() << op_name(op) << " plain changed the top byte at " << k;
                    }
                }
                for (int k = count; k < count + guard; ++k) {
                    ASSERT_EQ(plain[k], fill) << op_name(op) << " plain wrote past count " << count;
                    ASSERT_EQ(fast[k], fill) << op_name(op) << " fast wrote past count " << count;
                }
            }
        }
    }
}

// The envelope and the demo parts blend a frame onto itself.
TEST_F(Blenders, InPlaceMatchesSeparateDestination)
{
    std::mt19937 rng(7);
    const int count = 1003;
    std::vector<uint32_t> a(count), b(count);
    // Clearing the top bytes allows whole frames to be compared: plain multiply and add keep the
    // destination's top byte, which is then 0 both in the zero-filled expected frame and in the
    // frames blended in place.
    for (uint32_t& p : a)
        p = rng() & 0x00FFFFFF;
    for (uint32_t& p : b)
        p = rng() & 0x00FFFFFF;
    for (Op op : {Op::fade, Op::flash, Op::crossfade, Op::mix, Op::multiply, Op::add}) {
        std::vector<uint32_t> expected(count);
        // The plain form writing to a separate frame sets the standard for both forms in place.
        run(op, false, expected.data(), a.data(), b.data(), 77, 200, count);
        for (bool fast : {false, true}) {
            std::vector<uint32_t> onto_a = a, onto_b = b;
            run(op, fast, onto_a.data(), onto_a.data(), b.data(), 77, 200, count);
            EXPECT_EQ(onto_a, expected) << op_name(op) << (fast ? " fast" : " plain") << " onto a";
            // These two do not read b, so there is no second source to write onto.
            if (op == Op::fade || op == Op::flash)
                continue;
            run(op, fast, onto_b.data(), a.data(), onto_b.data(), 77, 200, count);
            EXPECT_EQ(onto_b, expected) << op_name(op) << (fast ? " fast" : " plain") << " onto b";
        }
    }
}

TEST(BlenderDispatch, ProductTable)
{
    // The table is indexed by a * 256 + b and holds the product divided by 256, rounded down; its
    // last entry is 65025 / 256 = 254.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(product_table[a * 256 + b], a * b / 256) << a << " x " << b;
}

// blend_multiply and blend_add choose their form from the forms handed to
// them; the top byte shows which one ran (the plain form keeps the
// destination's).
TEST(BlenderDispatch, MultiplyAndAddFollowTheForms)
{
    const uint32_t a[2] = {0x00FF8000, 0x00F01010}, b[2] = {0x00FFFFFF, 0x00202020};
    for (InstructionSet set : runnable_instruction_sets()) {
        const KernelForms forms{set};
        // The marker AB in the top byte survives the plain form and becomes 0 in the fast one, so
        // the result tells which form ran.
        uint32_t product[2] = {0xAB000000, 0xAB000000}, sum[2] = {0xAB000000, 0xAB000000};
        blend_multiply(forms, product, a, b, 2);
        blend_add(forms, sum, a, b, 2);
        const uint32_t top = forms.fast() ? 0 : 0xAB000000;
        // The colours are the same in both forms: FF times FF gives FE and 80 times FF gives 7F.
        // In the sum below, F0 + 20 passes 255 and is held at FF.
        EXPECT_EQ(product[0], top | 0x00FE7F00) << instruction_set_name(set);
        EXPECT_EQ(sum[1], top | 0x00FF3030) << instruction_set_name(set);
    }
}

// Shared out over two and three threads, in place and onto another frame,
// every blender writes the bytes of one thread in the same set.
TEST(BlenderDispatch, ThreadsGiveTheBytesOfOne)
{
    std::mt19937 rng(31);
    // 76805 pixels divide evenly by neither 2 nor 3, so the threads cannot all get equal shares.
    const int count = 320 * 240 + 5;
    std::vector<uint32_t> a(count), b(count);
    for (auto* v : {&a, &b})
        for (uint32_t& p : *v)
            p = rng();
    for (int threads : {2, 3}) {
        WorkerPool pool(threads);
        for (InstructionSet set : runnable_instruction_sets()) {
            // The two differ only in the pool. The set is the same, so the top bytes must match as
            // well and whole pixels can be compared.
            const KernelForms one{set}, many{set, &pool};
            for (Op op : {Op::fade, Op::flash, Op::crossfade, Op::mix, Op::multiply, Op::add}) {
                // Both destinations start as copies of b because most of the calls below also read
                // d as a source.
                std::vector<uint32_t> expected = b, shared = b;
                for (const KernelForms* forms : {&one, &many}) {
                    uint32_t* d = (forms == &one ? expected : shared).data();
                    // d serves as the first source for flash, crossfade and add, and as the second
                    // for mix and multiply; fade writes a onto another frame. A share that read
                    // pixels belonging to another thread's part could show up here.
                    switch (op) {
                    case Op::fade: blend_fade(*forms, d, a.data(), 99, count); break;
                    case Op::flash: blend_flash(*forms, d, d, 99, count); break;
                    case Op::crossfade: blend_crossfade(*forms, d, d, a.data(), 99, count); break;
                    case Op::mix: blend_mix(*forms, d, a.data(), d, 99, 200, count); break;
                    case Op::multiply: blend_multiply(*forms, d, a.data(), d, count); break;
                    case Op::add: blend_add(*forms, d, d, a.data(), count); break;
                    }
                }
                ASSERT_EQ(shared, expected) << op_name(op) << " " << instruction_set_name(set) << " " << threads;
            }
        }
    }
}

}
