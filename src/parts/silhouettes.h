// The dancer's silhouettes: one-bit masks of 320 x 240 frames recorded by the
// set-up's warm-up and stamped into byte masks by the silhouette echoes.
#pragma once
#include <cstdint>

#include "display/frame.h"

constexpr int SILHOUETTE_MASKS = 240;
constexpr int SILHOUETTE_PIXELS = FRAME_PIXELS;

// Mask f is bit (f mod 8) of the bytes of plane f / 8, one byte per pixel.
struct SilhouetteStore {
    uint8_t planes[SILHOUETTE_MASKS / 8][SILHOUETTE_PIXELS];
    int count;  // masks recorded; the next one goes to this number (mod 240)
};

// Records the pixels of the 320 x 240 frame that are exactly 0 as the next
// mask, then advances the counter modulo 240.
void record_silhouette(SilhouetteStore& store, const uint32_t* frame);

// ORs (1 << bit) into every byte of the 76,800-byte buffer whose pixel is
// set in mask f mod count. Nothing happens before any mask is recorded or
// for a bit outside 0..7; a negative f counts back from the end.
void stamp_silhouette(const SilhouetteStore& store, uint8_t* buffer, int bit, int f);
