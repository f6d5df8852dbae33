// Kochanek-Bartels (tension, continuity, bias) Hermite segments with the
// keyframer's ease-to / ease-from time warp.
#pragma once
#include "engine/tracks.h"

// Warps u in [0, 1] by the leaving key's ease-from a and the entering key's
// ease-to b.
float ease(float u, float a, float b);

// The segment from k1 to k2 at u, with k0 and k3 shaping the tangents.
void spline_vec3(float u, const VectorKey* k0, const VectorKey* k1, const VectorKey* k2,
                 const VectorKey* k3, Vec3* out);
float spline_scalar(float u, const ScalarKey* k0, const ScalarKey* k1, const ScalarKey* k2,
                    const ScalarKey* k3);
