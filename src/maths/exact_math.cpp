// Sine, cosine, logarithm and power from + - * /, floor, fmod and frexp/ldexp
// alone: argument reduction by named split constants, then Taylor polynomials
// long enough that their truncation lies far below the last bit on the
// reduced range.
#include "maths/exact_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// pi/2 cut into three 33-bit pieces and a tail: k * piece is exact for
// |k| <= 2^20, so x - k pi/2 keeps about 150 bits of pi/2.
constexpr double PIO2_1 = 0x1.921fb54400000p+0;
constexpr double PIO2_2 = 0x1.0b4611a600000p-34;
constexpr double PIO2_3 = 0x1.3198a2e000000p-69;
constexpr double PIO2_3T = 0x1.b839a252049c1p-104;
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
// Past 2^19 pi the quadrant count leaves the pieces' exact range.
constexpr double EXACT_REDUCTION_LIMIT = 0x1.921fb54442d18p+20;
constexpr double TWO_PI = 0x1.921fb54442d18p+2;

// ln 2 as a 32-bit head (k * head exact for any exponent k) and its tail.
constexpr double LN2_HI = 0x1.62e42fee00000p-1;
constexpr double LN2_LO = 0x1.a39ef35793c76p-33;
constexpr double INV_LN2 = 0x1.71547652b82fep+0;
constexpr double SQRT_HALF = 0x1.6a09e667f3bcdp-1;
// exp overflows above the first and is zero below the second.
constexpr double EXP_OVERFLOW = 0x1.62e42fefa39efp+9;
constexpr double EXP_UNDERFLOW = -0x1.74910d52d3051p+9;

// 2^27 + 1: splits a double into two halves whose products are exact.
constexpr double DEKKER_SPLITTER = 0x1.0000002p+27;
constexpr double TWO_POW_53 = 0x1p+53;
// Adding and taking away 1.5 * 2^52 rounds |v| < 2^51 to the nearest whole
// number with plain additions (floor is a library call on older x86-64).
constexpr double ROUNDING_SHIFTER = 0x1.8p+52;

// sin y = y + y^3 (SIN[0] + y^2 SIN[1] + ...): the coefficients of y^3 .. y^17.
constexpr double SIN_TAYLOR[] = {-0x1.5555555555555p-3, 0x1.1111111111111p-7,  -0x1.a01a01a01a01ap-13,
                                 0x1.71de3a556c734p-19, -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33,
                                 -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49};
// cos y = 1 - y^2/2 + y^4 (COS[0] + y^2 COS[1] + ...): y^4 .. y^16.
constexpr double COS_TAYLOR[] = {0x1.5555555555555p-5,  -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16,
                                 -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29,  -0x1.93974a8c07c9dp-37,
                                 0x1.ae7f3e733b81fp-45};
// e^r = 1 + r + r^2 (EXP[0] + r EXP[1] + ...): r^2 .. r^13, for |r| <= ln2 / 2.
constexpr double EXP_TAYLOR[] = {0x1.0000000000000p-1,  0x1.5555555555555p-3,  0x1.5555555555555p-5,
                                 0x1.1111111111111p-7,  0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13,
                                 0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19, 0x1.27e4fb7789f5cp-22,
                                 0x1.ae64567f544e4p-26, 0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33};
// ln m = 2 atanh s = 2s + s^3 (ATANH[0] + s^2 ATANH[1] + ...), the 2/(2k+1),
// for |s| <= (sqrt 2 - 1) / (sqrt 2 + 1).
constexpr double ATANH_TAYLOR[] = {0x1.5555555555555p-1, 0x1.999999999999ap-2, 0x1.2492492492492p-2,
                                   0x1.c71c71c71c71cp-3, 0x1.745d1745d1746p-3, 0x1.3b13b13b13b14p-3,
                                   0x1.1111111111111p-3, 0x1.e1e1e1e1e1e1ep-4, 0x1.af286bca1af28p-4,
                                   0x1.8618618618618p-4, 0x1.642c8590b2164p-4, 0x1.47ae147ae147bp-4};

double nearest_whole(double v)
{
    return (v + ROUNDING_SHIFTER) - ROUNDING_SHIFTER;
}

template <size_t N>
double horner(const double (&c)[N], double z)
{
    double p = c[N - 1];
    for (size_t i = N - 1; i-- > 0;)
        p = c[i] + z * p;
    return p;
}

// A value as an unevaluated sum hi + lo, |lo| <= half an ulp of hi.
struct DoubleDouble {
    double hi, lo;
};

DoubleDouble two_sum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Needs |a| >= |b|.
DoubleDouble fast_two_sum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

DoubleDouble split(double a)
{
    const double t = DEKKER_SPLITTER * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// a * b exactly (no fused multiply-add: the build forbids contraction).
DoubleDouble two_prod(double a, double b)
{
    const double p = a * b;
    const DoubleDouble as = split(a), bs = split(b);
    const double err = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, err};
}

// x = quadrant * pi/2 + (y.hi + y.lo), |y| <= about pi/4.
int reduce_quarter_turns(double x, DoubleDouble* y)
{
    if (!(std::fabs(x) < EXACT_REDUCTION_LIMIT))
        x = std::fmod(x, TWO_PI);
    const double k = nearest_whole(x * TWO_OVER_PI);
    const double r = x - k * PIO2_1;  // exact: k * PIO2_1 is within a factor 2 of x
    const DoubleDouble s = two_sum(r, -(k * PIO2_2));
    const double tail = (s.lo - k * PIO2_3) - k * PIO2_3T;
    *y = fast_two_sum(s.hi, tail);
    return static_cast<int>(static_cast<int64_t>(k) & 3);
}

double sin_kernel(DoubleDouble y)
{
    const double z = y.hi * y.hi;
    const double v = z * y.hi;
    return y.hi + (v * horner(SIN_TAYLOR, z) + y.lo * (1.0 - 0.5 * z));
}

double cos_kernel(DoubleDouble y)
{
    const double z = y.hi * y.hi;
    const double hz = 0.5 * z;
    const double w = 1.0 - hz;
    // (1 - w) - hz is the rounding error of w, exactly.
    return w + (((1.0 - w) - hz) + (z * z * horner(COS_TAYLOR, z) - y.hi * y.lo));
}

double sin_of_quadrant(int quadrant, DoubleDouble y)
{
    switch (quadrant) {
    case 0: return sin_kernel(y);
    case 1: return cos_kernel(y);
    case 2: return -sin_kernel(y);
    default: return -cos_kernel(y);
    }
}

// ln x for finite x > 0, to about 2^-100 relative.
DoubleDouble log_double_double(double x)
{
    int k = 0;
    double m = std::frexp(x, &k);
    if (m < SQRT_HALF) {
        m *= 2.0;
        --k;
    }
    const double u = m - 1.0;  // exact
    // s = u / (2 + u) carried to double-double precision.
    const DoubleDouble d = fast_two_sum(2.0, u);
    const double s = u / d.hi;
    const DoubleDouble sd = two_prod(s, d.hi);
    const double s_lo = (((u - sd.hi) - sd.lo) - s * d.lo) / d.hi;
    const double z = s * s;
    const double series_tail = s * z * horner(ATANH_TAYLOR, z);
    const double kd = static_cast<double>(k);
    const DoubleDouble head = two_sum(kd * LN2_HI, 2.0 * s);
    const double lo = head.lo + (kd * LN2_LO + (2.0 * s_lo + series_tail));
    return fast_two_sum(head.hi, lo);
}

// e^(z.hi + z.lo) for finite z.
double exp_double_double(DoubleDouble z)
{
    if (z.hi > EXP_OVERFLOW)
        return std::numeric_limits<double>::infinity();
    if (z.hi < EXP_UNDERFLOW)
        return 0.0;
    const double k = nearest_whole(z.hi * INV_LN2);
    const double r_hi = z.hi - k * LN2_HI;  // exact, as for the quarter turns
    const DoubleDouble r = fast_two_sum(r_hi, z.lo - k * LN2_LO);
    // e^(rh + rl) = e^rh (1 + rl), with the small terms summed before the one
    // rounding of 1 + ...
    const double small = r.hi * r.hi * horner(EXP_TAYLOR, r.hi) + r.lo * (1.0 + r.hi);
    return std::ldexp(1.0 + (r.hi + small), static_cast<int>(k));
}

bool is_whole(double y)
{
    return std::floor(y) == y;
}

bool is_odd_whole(double y)
{
    return std::fabs(y) < TWO_POW_53 && is_whole(y) && std::fmod(y, 2.0) != 0.0;
}

} // namespace

double exact_sin(double x)
{
    if (!std::isfinite(x))
        return std::numeric_limits<double>::quiet_NaN();
    DoubleDouble y;
    const int quadrant = reduce_quarter_turns(x, &y);
    return sin_of_quadrant(quadrant, y);
}

double exact_cos(double x)
{
    if (!std::isfinite(x))
        return std::numeric_limits<double>::quiet_NaN();
    DoubleDouble y;
    const int quadrant = reduce_quarter_turns(x, &y);
    return sin_of_quadrant((quadrant + 1) & 3, y);
}

void exact_sincos(double x, double* s, double* c)
{
    if (!std::isfinite(x)) {
        *s = *c = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    DoubleDouble y;
    const int quadrant = reduce_quarter_turns(x, &y);
    const double sin_y = sin_kernel(y), cos_y = cos_kernel(y);
    switch (quadrant) {
    case 0: *s = sin_y, *c = cos_y; break;
    case 1: *s = cos_y, *c = -sin_y; break;
    case 2: *s = -sin_y, *c = -cos_y; break;
    default: *s = -cos_y, *c = sin_y; break;
    }
}

void exact_sincos(float x, float* s, float* c)
{
    double sd = 0.0, cd = 0.0;
    exact_sincos(static_cast<double>(x), &sd, &cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}

float exact_sin(float x)
{
    return static_cast<float>(exact_sin(static_cast<double>(x)));
}

float exact_cos(float x)
{
    return static_cast<float>(exact_cos(static_cast<double>(x)));
}

double exact_log(double x)
{
    if (std::isnan(x) || x < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0)
        return -std::numeric_limits<double>::infinity();
    if (std::isinf(x))
        return x;
    return log_double_double(x).hi;
}

double exact_pow(double x, double y)
{
    const double inf = std::numeric_limits<double>::infinity();
    if (y == 0.0 || x == 1.0)
        return 1.0;
    if (std::isnan(x) || std::isnan(y))
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) {
        const double sign = std::signbit(x) && is_odd_whole(y) ? -1.0 : 1.0;
        return y > 0.0 ? sign * 0.0 : sign * inf;
    }
    double sign = 1.0;
    if (x < 0.0) {
        // Only a whole y (the infinities count as even) has a real power.
        if (!is_whole(y))
            return std::numeric_limits<double>::quiet_NaN();
        sign = is_odd_whole(y) ? -1.0 : 1.0;
        x = -x;
        if (x == 1.0)
            return sign;
    }
    if (std::isinf(x))
        return y > 0.0 ? sign * inf : sign * 0.0;
    const DoubleDouble ln_x = log_double_double(x);
    const double z_hi = y * ln_x.hi;
    if (!(std::fabs(z_hi) <= -EXP_UNDERFLOW))
        return z_hi > 0.0 ? sign * inf : sign * 0.0;
    const DoubleDouble z = two_prod(y, ln_x.hi);
    return sign * exp_double_double(fast_two_sum(z.hi, z.lo + y * ln_x.lo));
}
