// The twisting object: the dings scene's knot, environment-mapped, tumbling
// and twisted so that its inner rings turn ahead of its outer ones, growing
// in from a flat disc and flattening away, with two lens flares on its
// lights.
#pragma once
#include "engine/matrix.h"
#include "fx2d/flares.h"

struct Show;
struct Cue;

// What the routine remembers: whether its flares are set up, and the two
// flares' fades (on light 1 with ghosts, on light 0 without).
struct DingsMemory {
    bool flares_ready;
    Flare flare_a;
    Flare flare_b;
};

// The scale that grows the object in and flattens it away at progress p:
// y scaled by 10 p below p = 0.1, x by 1 - 10 (p - 0.9) above p = 0.9, the
// identity between.
Matrix4 dings_fade_matrix(float p);

// Timeline routine; the parameter is not used. Writes the two lights in
// camera space into the dings scene and the cube scene alike.
void dings_scene(Show& show, const Cue& cue);
