// The transcendental functions the show computes with, written with the basic
// IEEE operations only, so that every compiler and C library gives the same bits.
#pragma once

// Within 1 ulp of the exact value (the float forms compute in double and round
// once). Arguments up to 2^19 pi are reduced exactly; beyond that sin and cos
// reduce by the double nearest 2 pi: still the same bits everywhere, but no
// longer close to the true value. Infinities and NaN give NaN.
double exact_sin(double x);
double exact_cos(double x);
float exact_sin(float x);
float exact_cos(float x);
// Both at once, with one argument reduction; the same bits as the two calls.
void exact_sincos(double x, double* s, double* c);
void exact_sincos(float x, float* s, float* c);

// Natural logarithm: NaN below zero, -inf at zero.
double exact_log(double x);

// x to the power y, with the C library's answers at zeros, infinities, NaN and
// negative x (NaN unless y is a whole number). Within 1 ulp while |y ln x| < 64.
double exact_pow(double x, double y);
