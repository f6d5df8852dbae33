// Every form of every span operation against the plain one on random spans:
// the same pixels, depth values and span values left behind, nothing
// written past the span.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/blend_tables.h"
#include "raster/span_ops.h"
#include "support/instruction_sets.h"

namespace {

// Elements added after the last pixel of both rows. expect_same compares the whole vectors, so a
// write into this tail by one form but not the other shows up as a difference.
constexpr int GUARD = 9;
constexpr uint32_t GUARD_PIXEL = 0xDEADBEEF;

// A random span over random frame and depth rows, on a square texture of
// 2^texture_bits texels a side.
struct RandomSpan {
    std::vector<uint32_t> frame;
    std::vector<int32_t> depth;
    SpanState span{};

    // The contents depend only on the generator's state and the arguments, so two generators in
    // equal states give equal spans over separate buffers. The span keeps raw pointers into this
    // object's own vectors and into the caller's texture: the texture must outlive it, and a
    // copied RandomSpan would still point at the first one's rows.
    RandomSpan(std::mt19937& rng, int count, const std::vector<uint32_t>& texture, int texture_bits)
        : frame(count + GUARD, GUARD_PIXEL), depth(count + GUARD, 0x7EADBEEF)
    {
        const int32_t z = static_cast<int32_t>(rng());
        // A shift of 0 to 30 varies the slope from steep to almost flat.
        const int32_t dz = static_cast<int32_t>(rng()) >> (rng() % 31);
        // The stored depth lies -2 to +2 from the span's depth at the same pixel. The sum is done
        // in unsigned arithmetic because z and dz are random and may wrap, which would be
        // undefined for signed values.
        for (int i = 0; i < count; ++i) {
            frame[i] = rng();
            // Around the span's own depth, so that some pixels pass and some fail.
            depth[i] = static_cast<int32_t>(static_cast<uint32_t>(z) + static_cast<uint32_t>(dz) * i +
                                            (rng() % 5) - 2);
        }
        span.dst = frame.data();
        span.zptr = depth.data();
        span.count = count;
        span.z = z;
        span.dz = dz;
        for (int32_t* v : {&span.u, &span.v, &span.shade, &span.r, &span.g, &span.b})
            *v = static_cast<int32_t>(rng());
        // At the largest shift, 19, a step stays within 4096 of zero, a sixteenth of a texel for
        // du; at shift 0 it can cross the texture many times.
        for (int32_t* v : {&span.du, &span.dv, &span.dshade, &span.dr, &span.dg, &span.db})
            *v = static_cast<int32_t>(rng()) >> (rng() % 20);
        span.texels = texture.data();
        span.u_shift = 16;
        span.u_mask = (1 << texture_bits) - 1;
        // Shifting v by less than 16 leaves its row already multiplied by the width. With 6 bits,
        // v = 3 << 16 shifted by 10 gives 192 = 3 * 64.
        span.v_shift = 16 - texture_bits;
        span.v_mask = ((1 << texture_bits) - 1) << texture_bits;
        span.opacity_row = mul_table.data() + ((rng() % 256) << 8);
    }
};

// Pointers are compared as offsets from their own buffers, since the two spans never share
// storage.
void expect_same(const RandomSpan& plain, const RandomSpan& other, const char* what)
{
    EXPECT_EQ(plain.frame, other.frame) << what;
    EXPECT_EQ(plain.depth, other.depth) << what;
    const SpanState& a = plain.span;
    const SpanState& b = other.span;
    EXPECT_EQ(a.dst - plain.frame.data(), b.dst - other.frame.data()) << what;
    EXPECT_EQ(a.zptr - plain.depth.data(), b.zptr - other.depth.data()) << what;
    EXPECT_EQ(a.u, b.u) << what;
    EXPECT_EQ(a.v, b.v) << what;
    EXPECT_EQ(a.z, b.z) << what;
    EXPECT_EQ(a.shade, b.shade) << what;
    EXPECT_EQ(a.r, b.r) << what;
    EXPECT_EQ(a.g, b.g) << what;
    EXPECT_EQ(a.b, b.b) << what;
}

// This fixture has the same name as the global table of operations, so the test body must write
// ::SpanForms to reach the table type.
class SpanForms : public ::testing::TestWithParam<InstructionSet> {};

TEST_P(SpanForms, MatchThePlainFormsOnRandomSpans)
{
    const ::SpanForms& plain = span_forms(InstructionSet::plain);
    const ::SpanForms& forms = span_forms(GetParam());
    // A pointer to member picks the same operation out of both tables, so one loop can run the
    // plain form and the form under test side by side.
    struct Operation {
        const char* name;
        SpanOperation ::SpanForms::*member;
    } const operations[] = {
        {"copy_depth", &::SpanForms::copy_depth},   {"copy", &::SpanForms::copy},
        {"shade", &::SpanForms::shade},             {"rgb_depth", &::SpanForms::rgb_depth},
        {"rgb", &::SpanForms::rgb},                 {"half_depth", &::SpanForms::half_depth},
        {"add_shade_test", &::SpanForms::add_shade_test}, {"add_shade_depth", &::SpanForms::add_shade_depth},
        {"add_opacity", &::SpanForms::add_opacity}, {"add_opacity_depth", &::SpanForms::add_opacity_depth},
    };
    // The fixed seed gives every instruction set the same textures and spans.
    std::mt19937 rng(23);
    std::vector<uint32_t> textures[2] = {std::vector<uint32_t>(256 * 256), std::vector<uint32_t>(64 * 64)};
    for (auto& texture : textures)
        for (uint32_t& t : texture)
            t = rng();
    // Many of these lie on or beside a multiple of 8, so a form that works in groups meets full
    // groups, leftovers and spans shorter than one group.
    const int counts[] = {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 31, 33, 64, 100, 320};
    for (const Operation& op : operations)
        for (int count : counts)
            for (int t = 0; t < 2; ++t)
                for (int round = 0; round < 4; ++round) {
                    const int texture_bits = t == 0 ? 8 : 6;
                    // Both spans are built from copies of one state, which makes them identical
                    // before drawing and leaves rng itself untouched.
                    const std::mt19937 start = rng;
                    std::mt19937 a = start, b = start;
                    RandomSpan expected(a, count, textures[t], texture_bits), drawn(b, count, textures[t], texture_bits);
                    // Without this step each round would rebuild its spans from the same state.
                    rng.discard(1);
                    (plain.*op.member)(expected.span);
                    (forms.*op.member)(drawn.span);
                    const std::string what = std::string(op.name) + " count " + std::to_string(count) +
                                             " texture bits " + std::to_string(texture_bits);
                    expect_same(expected, drawn, what.c_str());
                    // The checks in expect_same do not stop the test, so it ends here after the
                    // first differing case instead of reporting every later one.
                    if (HasFailure())
                        return;
                }
}

INSTANTIATE_TEST_SUITE_P(EverySet, SpanForms, ::testing::ValuesIn(runnable_instruction_sets()), InstructionSetName());

}
