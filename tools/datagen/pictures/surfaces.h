// Surface patterns shared by the costume, catwalk, hall and city textures:
// sequins, satin, brushed metal, polished stone, and the light bulbs of
// stage and street.
#pragma once
#include <cstdint>

#include "datagen/canvas.h"

// Hexagonal rows of sequins of `pitch` pixels over a 256 × 256 tile (the
// pitch should divide 256 for tiling); `base(x, y)` gives the colour at a
// sequin's centre, which is shaded like a small cupped mirror.
Image sequins(int pitch, uint32_t seed, const std::function<Colour(float x, float y)>& base);

// Satin: a dark cloth with soft sheen folds running along y (tiles).
Image satin(Colour dark, Colour sheen, uint32_t seed);

// Brushed metal: fine streaks along x over a ramp that tiles.
Image brushed(const Gradient& ramp, uint32_t seed);

// Polished stone with veins (tiles).
Image marble_stone(Colour base, Colour vein, uint32_t seed, float vein_strength);

// A glowing bulb of radius r, added onto the picture.
void bulb(Image& img, float x, float y, float r, Colour colour);

// Neon tubes: the mask's shape as a white-hot core in a coloured glow.
void neon(Image& img, const Mask& shape, Colour colour, float glow_radius = 5);
