// The AVX2 forms of the frame filters: the smear with sixteen stretches side
// by side in two eight-lane registers, and the softener in place eight
// pixels a step. Same pixels as the plain forms. Built with -mavx2 and
// called only on a processor that has it.
#pragma once
#include <cstdint>

void smear_frame_avx2(uint32_t* frame, int strength);
// The softener with destination == source (frame).
void soften_in_place_avx2(uint32_t* frame);
