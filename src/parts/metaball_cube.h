// The metaball cube: four balls meshed every frame, circling inside the
// textured cube room, which spins about its vertical axis; the balls'
// materials blend where they merge.
#pragma once
#include "engine/metaball.h"

struct Show;
struct Cue;

constexpr int CUBE_BALLS = 4;

// Each ball's own material and the one it blends in with over another's,
// in the metaball scene (the set-up adds them in this order).
constexpr const char* CUBE_BALL_MATERIALS[CUBE_BALLS][2] = {
    {"mat0g", "mat0a"}, {"mat1g", "mat1a"}, {"mat2g", "mat2a"}, {"mat3g", "mat3a"}};

// What the routine remembers: whether the mesher is set up, and the balls
// it meshes (their places and strengths are set again every frame).
struct CubeMemory {
    bool mesher_ready;
    Metaball balls[CUBE_BALLS];
};

// The balls' strength at progress p: rising from 0 over the first 5 % of
// the event, falling to 0 over the last 5 %, 15 between.
float cube_ball_strength(float p);

// The four balls at show time t: radius 25, the strength of progress p, the
// materials of the metaball scene, circling at 25 units about the y axis
// each at its own rate.
void cube_place_balls(Metaball (&balls)[CUBE_BALLS], Scene* metaball_scene, float t, float p);

// Timeline routine; the parameter is not used.
void cube_scene(Show& show, const Cue& cue);
