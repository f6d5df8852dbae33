// Sprite layers over the frame: the ten spinning flowers, and the sparks
// of the particle burst blurred outward in pulses.
#pragma once

#include "parts/pulse_keys.h"

struct Show;
struct Cue;

constexpr int SPARK_PULSES = 20;

// What the spark overlay remembers: its pulse keys, made on its first call.
struct SparkMemory {
    bool keys_built;
    PulseKey keys[SPARK_PULSES * PULSE_KEYS_PER_RECORD];
};

// Where sprite k (0..9) of the flowers stands at time t (seconds), and how
// far it is turned (radians).
struct FlowerPlace {
    float x, y;
    float angle;
};
FlowerPlace flower_place(int k, float t);
constexpr int FLOWER_COUNT = 10;

// Timeline routines. In a show whose textures and pictures are not loaded
// they draw nothing.
// Ten flower sprites on their orbits, added onto the frame.
void flower_sprites(Show& show, const Cue& cue);
// The particle burst growing over the event, blurred outward from the
// centre with a pulse every 0.8 s, softened and added onto the frame.
void spark_overlay(Show& show, const Cue& cue);
