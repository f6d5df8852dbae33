// The show's own sine, cosine, logarithm and power against long double
// references: within 1 ulp at the edges that matter and over the ranges the
// show passes, exact where the answer is representable.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <string>

#include "maths/exact_math.h"

namespace {

constexpr long double PI_L = 3.141592653589793238462643383279502884L;

// |got - ref| in units of the last place of `got`'s type at ref.
template <typename T>
double ulps_off(T got, long double ref)
{
    // frexp splits the reference into m * 2^exponent with m from 0.5 up to 1, so one last place is
    // 2^(exponent - digits). For a double and ref 1.0 the exponent is 1 and the unit is 2^(1 - 53)
    // = 2^-52. A zero reference gives exponent 0, so there one unit is 2^-53.
    int exponent = 0;
    std::frexp(static_cast<T>(ref), &exponent);
    const long double ulp = std::ldexp(1.0L, exponent - std::numeric_limits<T>::digits);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - ref) / ulp);
}

struct AngleCase {
    const char* what;
    long double x;
};

// The double nearest each angle is what the functions see; the reference is
// taken at that same double.
const AngleCase ANGLES[] = {
    {"zero", 0.0L},
    {"tiny", 1e-300L},
    {"a quarter turn", PI_L / 2},
    {"an eighth turn", PI_L / 4},
    {"minus an eighth turn", -PI_L / 4},
    {"pi", PI_L},
    {"minus pi", -PI_L},
    {"three quarter turns", 3 * PI_L / 2},
    {"two pi", 2 * PI_L},
    {"a hundred pi", 100 * PI_L},
    {"a thousand and a half pi", 1000.5L * PI_L},
    {"the particle shapes' largest multiple", 12 * 2 * PI_L},
    {"a show time scaled by 4", 4 * 266.0L},
    {"the grid's phase at the end", 266.0L + 123.0L},
    {"a distortion counter", 98765.4321L},
    {"near the exact reduction's limit", 1647099.0L},
    {"negative and large", -1000003.25L},
};

TEST(ExactMathTest, SineAndCosineAreWithinAnUlpAtTheEdges)
{
    for (const AngleCase& c : ANGLES) {
        // The reference must see the rounded angle: the double nearest pi has a sine of about
        // 1.2e-16, not 0, and a coarse reduction of the angle would miss that by many units.
        const double x = static_cast<double>(c.x);
        const float xf = static_cast<float>(c.x);
        EXPECT_LE(ulps_off(exact_sin(x), sinl(x)), 1.0) << c.what;
        EXPECT_LE(ulps_off(exact_cos(x), cosl(x)), 1.0) << c.what;
        EXPECT_LE(ulps_off(exact_sin(xf), sinl(xf)), 1.0) << c.what << " (float)";
        EXPECT_LE(ulps_off(exact_cos(xf), cosl(xf)), 1.0) << c.what << " (float)";
    }
}

TEST(ExactMathTest, SineAndCosineAreWithinAnUlpOverTheShowsRangeAndTogetherAsApart)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> small(-8.0, 8.0), large(-4000.0, 4000.0);
    double worst = 0.0, worst_float = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const double x = i % 2 ? small(random) : large(random);
        const float xf = static_cast<float>(x);
        worst = std::max({worst, ulps_off(exact_sin(x), sinl(x)), ulps_off(exact_cos(x), cosl(x))});
        worst_float = std::max({worst_float, ulps_off(exact_sin(xf), sinl(xf)), ulps_off(exact_cos(xf), cosl(xf))});
        double s = 0.0, c = 0.0;
        float sf = 0.0f, cf = 0.0f;
        exact_sincos(x, &s, &c);
        exact_sincos(xf, &sf, &cf);
        // The joint call must agree with the separate ones exactly, not just within an ulp. A NaN
        // fails here too, as it equals nothing, itself included.
        ASSERT_TRUE(s == exact_sin(x) && c == exact_cos(x) && sf == exact_sin(xf) && cf == exact_cos(xf)) << x;
    }
    EXPECT_LE(worst, 1.0);
    EXPECT_LE(worst_float, 1.0);
}

TEST(ExactMathTest, BeyondTheExactReductionTheResultsStayBoundedAndNaNsPropagate)
{
    // These lie past the largest angles the ulp tests use, so only the range of the result is
    // checked, not its accuracy.
    for (double x : {1e7, -3e12, 1e22, 1.7e308}) {
        EXPECT_LE(std::fabs(exact_sin(x)), 1.0) << x;
        EXPECT_LE(std::fabs(exact_cos(x)), 1.0) << x;
    }
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(exact_sin(inf)));
    EXPECT_TRUE(std::isnan(exact_cos(-inf)));
    EXPECT_TRUE(std::isnan(exact_sin(std::nan(""))));
}

// A base and its exponent. Negative bases come with whole exponents only, since a fractional one
// has no real answer and gives NaN.
struct PowCase {
    double x, y;
};

// The mixer's decibel curve (10 to hundredths of a decibel / 2000), whole and
// fractional exponents, small and large bases.
const PowCase POWERS[] = {
    {10.0, -5.0},   {10.0, -0.0005}, {10.0, 0.5},  {10.0, -1.5}, {10.0, 1.0 / 3.0}, {10.0, -2.7183},
    {2.0, 0.5},     {2.0, -1021.5},  {2.0, 1023.5}, {0.5, 2.5},  {1e-10, 0.37},     {1234.5, -7.25},
    {0.999, 1e4},   {1.0000001, -1e6}, {3.0, 40.0},  {-3.0, 5.0}, {-0.5, -4.0},
};

TEST(ExactMathTest, PowerIsWithinAnUlp)
{
    for (const PowCase& c : POWERS)
        EXPECT_LE(ulps_off(exact_pow(c.x, c.y), powl(c.x, c.y)), 1.0) << c.x << " ^ " << c.y;
    std::mt19937_64 random(11);
    // Dividing by 2000 gives exponents from -5 to 1, so -10000 becomes 10^-5. The free bases and
    // exponents reach at most 100^12 = 1e24, far from overflow.
    std::uniform_real_distribution<double> hundredths_db(-10000.0, 2000.0), base(0.01, 100.0), exponent(-12.0, 12.0);
    double worst = 0.0;
    for (int i = 0; i < 50000; ++i) {
        const double db = hundredths_db(random) / 2000.0;
        const double x = base(random), y = exponent(random);
        worst = std::max({worst, ulps_off(exact_pow(10.0, db), powl(10.0L, db)), ulps_off(exact_pow(x, y), powl(x, y))});
    }
    EXPECT_LE(worst, 1.0);
}

TEST(ExactMathTest, LogarithmIsWithinAnUlp)
{
    // The sound volume table's steps of 1/255, then a sweep over all sizes.
    for (int i = 1; i <= 255; ++i) {
        // The last step, 255, lands on 1 or a rounding error away from it, where the logarithm is
        // close to 0 and its ulp tiny.
        const double x = i * 0.00392156862745098;
        EXPECT_LE(ulps_off(exact_log(x), logl(x)), 1.0) << x;
    }
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> exponent(-700.0, 700.0), near_one(0.5, 2.0);
    double worst = 0.0;
    for (int i = 0; i < 50000; ++i) {
        // Taking exp of an even spread scatters x over the magnitudes from about 1e-304 to 1e304,
        // where a plain range would give mostly huge numbers. The other half crowds around 1,
        // where the result passes through zero. Errors in exp itself do no harm, as the reference
        // is taken at the same x.
        const double x = i % 2 ? std::exp(exponent(random)) : near_one(random);
        worst = std::max(worst, ulps_off(exact_log(x), logl(x)));
    }
    EXPECT_LE(worst, 1.0);
}

TEST(ExactMathTest, RepresentableAnswersAreExact)
{
    EXPECT_EQ(exact_sin(0.0), 0.0);
    EXPECT_EQ(exact_cos(0.0), 1.0);
    EXPECT_EQ(exact_cos(0.0f), 1.0f);
    EXPECT_EQ(exact_log(1.0), 0.0);
    EXPECT_EQ(exact_pow(2.0, 10.0), 1024.0);
    EXPECT_EQ(exact_pow(10.0, 3.0), 1000.0);
    EXPECT_EQ(exact_pow(-2.0, 3.0), -8.0);
    EXPECT_EQ(exact_pow(4.0, 0.5), 2.0);
    // The smallest subnormal double: the result must not be flushed to 0 on the way.
    EXPECT_EQ(exact_pow(2.0, -1074.0), std::ldexp(1.0, -1074));
}

TEST(ExactMathTest, SpecialArgumentsGiveTheUsualAnswers)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(exact_log(0.0), -inf);
    EXPECT_EQ(exact_log(inf), inf);
    EXPECT_TRUE(std::isnan(exact_log(-1.0)));
    EXPECT_TRUE(std::isnan(exact_log(nan)));

    // A zero exponent or a base of 1 gives 1 even beside a NaN, as C's pow does; otherwise a NaN
    // propagates.
    EXPECT_EQ(exact_pow(nan, 0.0), 1.0);
    EXPECT_EQ(exact_pow(1.0, nan), 1.0);
    EXPECT_TRUE(std::isnan(exact_pow(nan, 2.0)));
    // 1.0 / 3.0 is not a whole number, so this is NaN and not the cube root -2.
    EXPECT_TRUE(std::isnan(exact_pow(-8.0, 1.0 / 3.0)));
    EXPECT_EQ(exact_pow(0.0, 2.0), 0.0);
    EXPECT_EQ(exact_pow(0.0, -1.0), inf);
    // An odd whole exponent keeps the sign of the base, even that of zero.
    EXPECT_EQ(exact_pow(-0.0, -3.0), -inf);
    EXPECT_EQ(exact_pow(inf, -1.0), 0.0);
    EXPECT_EQ(exact_pow(-inf, 3.0), -inf);
    EXPECT_EQ(exact_pow(-1.0, inf), 1.0);
    EXPECT_EQ(exact_pow(0.5, inf), 0.0);
    EXPECT_EQ(exact_pow(2.0, inf), inf);
    EXPECT_EQ(exact_pow(10.0, 400.0), inf);
    EXPECT_EQ(exact_pow(10.0, -400.0), 0.0);
}

// The C libraries of the three builds differ in these functions' last bit,
// so the program's own code never calls them.
TEST(ExactMathTest, NoProgramSourceCallsTheCLibrarysTranscendentals)
{
    // The word boundary lets exact_sin( pass, because the underscore before sin is a word
    // character, while sin(, std::sinf( and sinl ( are caught.
    const std::regex call(R"(\b(std::)?(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|exp|exp2|expm1|log|log2|log10|)"
                          R"(log1p|pow|cbrt|hypot)[fl]?\s*\()");
    const std::regex comment(R"(//.*)");
    const std::filesystem::path src = std::filesystem::path(CORVANE_SOURCE_DIR) / "src";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        // Files directly in a maths folder are exempt; those in a folder below it would be
        // searched.
        if (entry.path().parent_path().filename() == "maths" || (ext != ".cpp" && ext != ".h"))
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            EXPECT_FALSE(std::regex_search(std::regex_replace(line, comment, ""), call))
                << entry.path().string() << ":" << number << ": " << line;
    }
    // Keeps the test from passing just because the walk found next to nothing to search.
    EXPECT_GT(files, 100);
}

} // namespace
