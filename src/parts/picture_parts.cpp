// The picture routines: keyed overlays, copies and the blends of pictures
// with the frame through the blenders and the smear.
#include "parts/picture_parts.h"

#include <algorithm>
#include <cstring>

#include "display/frame.h"
#include "fx2d/frame_utils.h"
#include "fx2d/picture_zoom.h"
#include "parts/frame_filters.h"
#include "parts/picture_morph.h"
#include "parts/show.h"
#include "timeline/blenders.h"

namespace {

// The captions' top-left corner on the frame.
constexpr int CAPTION_CORNER = 10;
// The cards are reached by adding the parameter to PIC_TITLE1, so their slots must stay
// consecutive and in order; the captions from PIC_ARTWORK to PIC_LOVE follow the same rule.
constexpr int TITLE_CARDS = PIC_TITLE4 - PIC_TITLE1 + 1;
constexpr int CAPTIONS = PIC_LOVE - PIC_ARTWORK + 1;

// The picture in a slot, or null in a show the set-up has not filled (a
// routine then draws nothing).
const Picture* picture(const Show& show, int slot)
{
    // The slot is not range-checked here, so a caller that adds a cue's parameter to a slot must
    // limit the parameter first.
    const Picture* p = show.picture_table[slot];
    return p && p->pixels ? p : nullptr;
}


void copy_over(uint32_t* frame, const uint32_t* pixels)
{
    std::memcpy(frame, pixels, FRAME_PIXELS * sizeof(uint32_t));
}

} // namespace

void overlay_keyed(uint32_t* frame, const Picture* picture, int x0, int y0)
{
    if (!picture || !picture->pixels || picture->width <= 0 || picture->height <= 0)
        return;
    // The key is read from the picture's own corner even when clipping leaves that corner outside
    // the frame, so moving a picture never changes which colour is skipped.
    const uint32_t key = picture->pixels[0];
    // The ranges are in picture coordinates. With x0 = -5 the copy starts at picture column 5,
    // which lands on frame column 0; with x0 = 300 a picture 50 wide stops after its column 19, on
    // frame column 319.
    const int first_column = std::max(0, -x0);
    const int end_column = std::min(picture->width, FRAME_WIDTH - x0);
    const int first_row = std::max(0, -y0);
    const int end_row = std::min(picture->height, FRAME_HEIGHT - y0);
    for (int r = first_row; r < end_row; ++r)
        copy_colour_keyed(frame + (y0 + r) * FRAME_WIDTH + x0 + first_column,
                          picture->pixels + static_cast<size_t>(r) * picture->width + first_column, key,
                          end_column - first_column);
}

int kshy_smear_strength(float p)
{
    // The factors come to a slope of -256 per unit of p, so p = 0.75 gives 64. Nothing is clamped:
    // below 0.5 the result exceeds 128, which is why the caller tests p first.
    return static_cast<int>(128.0f - (p - 0.5f) * 10.0f * 0.2f * 128.0f);
}

void title_overlay(Show& show, const Cue& cue)
{
    if (cue.param < 0 || cue.param >= TITLE_CARDS)
        return;
    overlay_keyed(cue.frame, picture(show, PIC_TITLE1 + cue.param), 0, 0);
}

void picture_zoom_in(Show& show, const Cue& cue)
{
    const float p = cue.progress;
    const uint32_t* kdouble = picture_pixels(show, PIC_KDOUBLE);
    if (!kdouble)
        return;
    // The zoom size below would reach 320, the full frame width, exactly at p = 0.5, so the plain
    // copy takes over where the growing picture fills the frame.
    if (p >= 0.5f) {
        copy_over(cue.frame, kdouble);
        return;
    }
    fill_buffer32(show.forms, cue.frame, 0, FRAME_PIXELS * sizeof(uint32_t));
    picture_zoom_add(cue.frame, kdouble, p * 2.0f * FRAME_WIDTH);
    // The level falls from 255 at p = 0 through 127 at p = 0.125 to 0 at p = 0.25, where the flash
    // can be dropped without a jump.
    if (p < 0.25f)
        blend_flash(show.forms, cue.frame, cue.frame, static_cast<int>(255.0f - 4.0f * 255.0f * p), FRAME_PIXELS);
}

void face_crossfade(Show& show, const Cue& cue)
{
    const float p = cue.progress;
    uint32_t* frame = cue.frame;
    const uint32_t* dark = picture_pixels(show, PIC_KFACEB);
    const uint32_t* light = picture_pixels(show, PIC_KFACEF);
    if (!dark || !light)
        return;
    // The flash goes into a scratch layer because the loaded picture is shared and must stay
    // unchanged. Its level falls from 255 to 0 (127 at p = 0.1), so the layer ends as the plain
    // dark face that the next phase multiplies by.
    if (p < 0.2f) {
        uint32_t* layer = show.scratch_frame[0];
        blend_flash(show.forms, layer, dark, static_cast<int>(255.0f - 5.0f * 255.0f * p), FRAME_PIXELS);
        blend_multiply(show.forms, frame, frame, layer, FRAME_PIXELS);
    } else if (p < 0.4f) {
        uint32_t* layer = show.scratch_frame[1];
        blend_fade(show.forms, layer, light, static_cast<int>((p - 0.2f) * 5.0f * 255.0f), FRAME_PIXELS);
        // The multiply has to come before the add, or the dark face would darken the light one
        // too. The light layer's level is 127 at p = 0.3 and nears 255 at p = 0.4, where the
        // unfaded picture replaces it.
        blend_multiply(show.forms, frame, frame, dark, FRAME_PIXELS);
        blend_add(show.forms, frame, frame, layer, FRAME_PIXELS);
    } else {
        blend_multiply(show.forms, frame, frame, dark, FRAME_PIXELS);
        blend_add(show.forms, frame, frame, light, FRAME_PIXELS);
    }
}

void kshy_picture(Show& show, const Cue& cue)
{
    const float p = cue.progress;
    uint32_t* frame = cue.frame;
    const uint32_t* first = picture_pixels(show, PIC_KSHY1);
    const uint32_t* second = picture_pixels(show, PIC_KSHY2);
    if (!first || !second)
        return;
    if (cue.param == 1) {
        if (p < 0.1f) {
            uint32_t* layer = show.scratch_frame[0];
            blend_fade(show.forms, layer, second, static_cast<int>(10.0f * 255.0f * p), FRAME_PIXELS);
            blend_add(show.forms, frame, frame, layer, FRAME_PIXELS);
        } else {
            blend_add(show.forms, frame, frame, second, FRAME_PIXELS);
        }
    } else if (cue.param == 0) {
        blend_add(show.forms, frame, frame, first, FRAME_PIXELS);
        // Smearing follows the add and works on the whole frame, so whatever earlier routines drew
        // beneath the portrait is smeared with it.
        if (p > 0.5f)
            smear_frame(show.forms, frame, kshy_smear_strength(p));
        // The level is 255 at p = 0.95, 127 at p = 0.975 and 0 at p = 1; like the smear, the fade
        // takes in everything drawn so far.
        if (p > 0.95f)
            blend_fade(show.forms, frame, frame, static_cast<int>(255.0f - (p - 0.95f) * 10.0f * 2.0f * 255.0f), FRAME_PIXELS);
    }
}

void kshy_morph(Show& show, const Cue& cue)
{
    const uint32_t* first = picture_pixels(show, PIC_KSHY1);
    const uint32_t* second = picture_pixels(show, PIC_KSHY2);
    if (!first || !second)
        return;
    // The warps need two separate frames, and these are the same scratch layers the face and
    // portrait fades use, so no routine may count on finding its own layer there later. Progress
    // is turned round because the morph runs from its second picture at x = 1 to its first at x =
    // 0.
    uint32_t* out = show.scratch_frame[1];
    picture_morph(show.forms, show.morph_grids, show.warp_row_table, out, show.scratch_frame[0], first, second,
                  1.0f - cue.progress);
    blend_add(show.forms, cue.frame, cue.frame, out, FRAME_PIXELS);
}

void credits_caption(Show& show, const Cue& cue)
{
    const int which = cue.param >= 0 && cue.param < CAPTIONS ? cue.param : 0;
    overlay_keyed(cue.frame, picture(show, PIC_ARTWORK + which), CAPTION_CORNER, CAPTION_CORNER);
}

void corner_logo(Show& show, const Cue& cue)
{
    // The size is read to place the logo, so the null test must come before overlay_keyed's own. A
    // logo 100 wide starts at column 219 and ends at 318.
    const Picture* logo = picture(show, PIC_TROSK);
    if (logo)
        overlay_keyed(cue.frame, logo, FRAME_WIDTH - 1 - logo->width, FRAME_HEIGHT - 1 - logo->height);
}

void blue_picture(Show& show, const Cue& cue)
{
    if (const uint32_t* blue = picture_pixels(show, PIC_KBLUE))
        copy_over(cue.frame, blue);
}

void end_picture(Show& show, const Cue& cue)
{
    const uint32_t* last = picture_pixels(show, PIC_3DA);
    if (!last)
        return;
    // The two fades mirror each other: half-way the level is 127 for parameter 1 and 128 for
    // parameter 2. Parameter 2 starts at 255, so it carries on from the plain copy without a jump.
    const int level = static_cast<int>(255.0f * cue.progress);
    if (cue.param == 1)
        blend_crossfade(show.forms, cue.frame, cue.frame, last, level, FRAME_PIXELS);
    else if (cue.param == 2)
        blend_crossfade(show.forms, cue.frame, cue.frame, last, 255 - level, FRAME_PIXELS);
    else
        copy_over(cue.frame, last);
}
