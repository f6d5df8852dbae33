// The dancer's silhouette echoes: three of the recorded silhouettes, 40
// animation frames apart, stamped into a mask and painted in flat colours.
#pragma once
#include <cstdint>

struct Show;
struct Cue;
struct SilhouetteStore;

// Clears the 76,800-byte mask and stamps the three poses at time t: bit 1
// from silhouette trunc(35 t + 40), bit 2 from trunc(35 t + 80), bit 3 from
// trunc(35 t + 120) (each taken modulo the recorded count).
void stamp_echoes(const SilhouetteStore& store, uint8_t* mask, float t);

// The colour of a pixel of mask byte m: the background when no pose covers
// it; else the pose of bit 2 over bit 1 over bit 3.
uint32_t echo_colour(uint8_t m);

// Timeline routine: the echoes painted into the frame (parameter 1: into
// scratch frame 0, which then multiplies the frame) and softened.
void silhouette_echoes(Show& show, const Cue& cue);
