// Seeking the show: the state its routines would have built by a show time,
// rebuilt from the set-up's state by a few frames nobody sees, so that the
// show can start or go on at any time.
#pragma once
#include <cstdint>
#include <vector>

#include "timeline/timeline.h"

struct Show;

// The show times of the unseen frames that rebuild the state at t. The
// script's event starts and ends cut it into segments in each of which the
// same events are active; every segment that begins before t gets one frame,
// at the last frame time before its end or t (min(end, t) - step), kept
// inside the segment. So each event that ran before t runs once more at its
// latest time, in the script's order.
std::vector<float> replay_times(const TimelineEvent* table, int row_count, float t, float step);

// Puts the show into its state at time t: show_reset, a black work frame (as
// the display first makes it), then one whole frame of the script (events
// and envelope) at each of replay_times, drawn into the work frame and never
// presented. Nothing is loaded. Starting at t and seeking to t both come
// here, so that they show the same frames from t on. `step` is the frame
// step of the run. On its way the state is kept after every eighth frame of
// the whole segments before t's own (show.replay_checkpoints): a later seek
// puts back the furthest kept state its own frames begin with and draws
// only the rest, which gives the same state. Once a seek (or the start)
// has gone far, every seek before that point draws at most seven unseen
// frames and its own. With `keep_states` false it keeps none: a show that
// prepares them between its frames (show_prepare_seeks) does not make a
// seek wait for fresh memory.
void show_seek(Show& show, uint32_t* work_frame, float t, float step, bool keep_states = true);

// Keeps the states a seek to the script's end would keep, ahead of any seek,
// between two frames of a playing show: draws unseen frames of that replay
// (at least one) until `seconds` of real time have passed, into a frame of
// its own, and puts the playing show's state back as it found it, so the
// frames it shows are the same. The next call goes on where this one
// stopped. Returns false once every state is kept: from then on a seek
// anywhere draws at most seven unseen frames and its own.
bool show_prepare_seeks(Show& show, float step, double seconds);
