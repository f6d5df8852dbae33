// The full-screen picture routines: title cards, credits captions, the
// corner logo, plain and faded pictures, the zoom-in, the face combination
// and the two portraits with the morph between them.
#pragma once
#include <cstdint>

struct Show;
struct Cue;
struct Picture;

// Lays the picture over the 320 x 240 frame with its top-left pixel at
// (x0, y0), skipping every pixel equal to its first one (its key colour).
// What would fall outside the frame is left out; no picture, nothing.
void overlay_keyed(uint32_t* frame, const Picture* picture, int x0, int y0);

// The smear strength of the last portrait at progress p (above one half):
// 128 at p = 0.5 falling to 0 at p = 1.
int kshy_smear_strength(float p);

// Timeline routines. In a show whose pictures are not loaded they draw
// nothing.
// Parameter 0..3: title card 1..4 keyed over the frame; others draw nothing.
void title_overlay(Show& show, const Cue& cue);
// The double portrait flies in from the centre under a dying white flash,
// then stands still from half-way.
void picture_zoom_in(Show& show, const Cue& cue);
// The dark face darkens the frame in, then the light face is added over it.
void face_crossfade(Show& show, const Cue& cue);
// Parameter 1: the second portrait fades in added to the frame. Parameter
// 0: the first portrait added, smeared more and more from half-way and
// faded to black over the last twentieth. Others draw nothing.
void kshy_picture(Show& show, const Cue& cue);
// The morph from the second portrait to the first, added to the frame.
void kshy_morph(Show& show, const Cue& cue);
// Parameter 0..4 picks a caption (any other the first), keyed over the
// frame with its top-left corner at (10, 10).
void credits_caption(Show& show, const Cue& cue);
// The logo keyed into the bottom-right corner, one column and one row
// short of the frame's edges.
void corner_logo(Show& show, const Cue& cue);
// The blue picture over the whole frame.
void blue_picture(Show& show, const Cue& cue);
// Parameter 1: the end picture fades in over the frame; 2: it fades out to
// what the frame holds; others: the picture as it is.
void end_picture(Show& show, const Cue& cue);
