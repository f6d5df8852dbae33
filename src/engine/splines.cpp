// Hermite segments with Kochanek-Bartels tangents and keyframer easing.
#include "engine/splines.h"

namespace {
// Tangent weights of one key: `in` scales the difference to the previous
// value, `out` the difference to the next one.
struct TangentWeights {
    float in, out;
};

TangentWeights leaving_weights(float t, float c, float b)
{
    return {0.5f * (1.0f - t) * (1.0f - b) * (1.0f + c), 0.5f * (1.0f - t) * (1.0f + b) * (1.0f - c)};
}

TangentWeights entering_weights(float t, float c, float b)
{
    return {0.5f * (1.0f - t) * (1.0f + b) * (1.0f + c), 0.5f * (1.0f - t) * (1.0f - b) * (1.0f - c)};
}

struct HermiteBasis {
    float p1, p2, t1, t2;
};

HermiteBasis hermite(float s)
{
    const float s2 = s * s;
    const float s3 = s2 * s;
    return {2.0f * s3 - 3.0f * s2 + 1.0f, 3.0f * s2 - 2.0f * s3, s3 - 2.0f * s2 + s, s3 - s2};
}

float segment(const HermiteBasis& h, const TangentWeights& w1, const TangentWeights& w2,
              float p0, float p1, float p2, float p3)
{
    const float t1 = w1.in * (p1 - p0) + w1.out * (p2 - p1);
    const float t2 = w2.in * (p2 - p1) + w2.out * (p3 - p2);
    return h.p1 * p1 + h.p2 * p2 + h.t1 * t1 + h.t2 * t2;
}
} // namespace

float ease(float u, float a, float b)
{
    const float sum = a + b;
    if (sum == 0.0f)
        return u;
    if (sum > 1.0f) {
        a = a / sum;
        b = b / sum;
    }
    const float k = 1.0f / (2.0f - a - b);
    // The quadratic ends divide by a and b; with a zero ease on that side the
    // linear middle reaches the end (k * (2 - a) = 1 at u = 1) instead of 0 / 0.
    if (u < a && a != 0.0f)
        return (k / a) * u * u;
    if (u < 1.0f - b || b == 0.0f)
        return k * (2.0f * u - a);
    return 1.0f - (k / b) * (1.0f - u) * (1.0f - u);
}

void spline_vec3(float u, const VectorKey* k0, const VectorKey* k1, const VectorKey* k2,
                 const VectorKey* k3, Vec3* out)
{
    const HermiteBasis h = hermite(ease(u, k1->ease_from, k2->ease_to));
    const TangentWeights w1 = leaving_weights(k1->tension, k1->continuity, k1->bias);
    const TangentWeights w2 = entering_weights(k2->tension, k2->continuity, k2->bias);
    const float x = segment(h, w1, w2, k0->value.x, k1->value.x, k2->value.x, k3->value.x);
    const float y = segment(h, w1, w2, k0->value.y, k1->value.y, k2->value.y, k3->value.y);
    const float z = segment(h, w1, w2, k0->value.z, k1->value.z, k2->value.z, k3->value.z);
    out->x = x;
    out->y = y;
    out->z = z;
}

float spline_scalar(float u, const ScalarKey* k0, const ScalarKey* k1, const ScalarKey* k2,
                    const ScalarKey* k3)
{
    const HermiteBasis h = hermite(ease(u, k1->ease_from, k2->ease_to));
    const TangentWeights w1 = leaving_weights(k1->tension, k1->continuity, k1->bias);
    const TangentWeights w2 = entering_weights(k2->tension, k2->continuity, k2->bias);
    return segment(h, w1, w2, k0->value, k1->value, k2->value, k3->value);
}
