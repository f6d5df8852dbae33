// The end scroller's rows: the window of each picture at the event's
// progress, added onto the frame.
#include "parts/end_scroller.h"

#include <algorithm>
#include <cmath>

#include "display/frame.h"
#include "fx2d/frame_utils.h"
#include "fx2d/safe_convert.h"
#include "maths/exact_math.h"
#include "parts/frame_filters.h"
#include "parts/show.h"
#include "timeline/blenders.h"

ScrollerRows scroller_rows(int height, float p)
{
    // o rows have risen into the frame; frame row y shows picture row y + r.
    const int32_t o = clamped_trunc(static_cast<double>(p * static_cast<float>(height + FRAME_HEIGHT)), 0,
                                    height + FRAME_HEIGHT);
    const int r = o - FRAME_HEIGHT;
    // Held to both the frame and the picture, so that a picture shorter
    // than the frame shows no row it does not have.
    const int first = std::max(0, -r);
    const int end = std::min(FRAME_HEIGHT, height - r);
    return {first, first + r, end - first};
}

void add_scroller_rows(const KernelForms& forms, uint32_t* frame, const Picture* picture, float p)
{
    if (!picture || !picture->pixels || picture->width != FRAME_WIDTH)
        return;
    const ScrollerRows rows = scroller_rows(picture->height, p);
    if (rows.count <= 0)
        return;
    uint32_t* to = frame + rows.first_frame_row * FRAME_WIDTH;
    blend_add(forms, to, to, picture->pixels + static_cast<size_t>(rows.first_picture_row) * FRAME_WIDTH,
              rows.count * FRAME_WIDTH);
}

void end_scroller(Show& show, const Cue& cue)
{
    fill_buffer32(show.forms, cue.frame, 0, FRAME_PIXELS * sizeof(uint32_t));
    add_scroller_rows(show.forms, cue.frame, show.scroller_background, cue.progress);
    smear_frame(show.forms, cue.frame, static_cast<int>(32.0f * exact_cos(4.0f * cue.t) + 44.0f));
    add_scroller_rows(show.forms, cue.frame, show.scroller_text, cue.progress);
}
