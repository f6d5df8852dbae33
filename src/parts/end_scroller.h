// The end scroller: a soft background layer and the sharp text rising
// together from the bottom edge to the top over the event.
#pragma once
#include <cstdint>

#include "platform/kernel_forms.h"

struct Show;
struct Cue;
struct Picture;

// Which rows of a scroller picture of `height` rows show at progress p:
// frame rows first_frame_row .. first_frame_row + count - 1 take the
// picture's rows from first_picture_row on. The picture's top row enters
// at the bottom edge at p = 0 and its last row leaves at the top at p = 1.
struct ScrollerRows {
    int first_frame_row;
    int first_picture_row;
    int count;  // 0 or less: nothing shows
};
ScrollerRows scroller_rows(int height, float p);

// Adds the visible rows of a 320-wide scroller picture onto the frame (no
// picture, or one of another width: nothing).
void add_scroller_rows(const KernelForms& forms, uint32_t* frame, const Picture* picture, float p);

// Timeline routine: black, the background layer added and smeared, the text
// added sharp over it.
void end_scroller(Show& show, const Cue& cue);
