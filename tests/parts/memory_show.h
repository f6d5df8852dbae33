// A show made without the data set: the pictures and textures the 2D
// routines read are made in memory, each of its own colour, so that a test
// can tell which one a routine used.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "parts/show.h"
#include "timeline/timeline.h"

// A picture the show frees as it frees loaded ones (malloc'd record and pixels).
inline Picture* make_picture(int width, int height, uint32_t colour)
{
    auto* p = static_cast<Picture*>(std::malloc(sizeof(Picture)));
    p->width = width;
    p->height = height;
    p->reserved = 0;
    p->pixels = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * static_cast<size_t>(width) * height));
    for (int i = 0; i < width * height; ++i)
        p->pixels[i] = colour;
    return p;
}

inline TextureImage* make_texture(int side, uint32_t colour)
{
    auto* t = static_cast<TextureImage*>(std::malloc(sizeof(TextureImage)));
    t->width = t->height = side;
    t->size_code = 0;
    t->pixels = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * static_cast<size_t>(side) * side));
    for (int i = 0; i < side * side; ++i)
        t->pixels[i] = colour;
    return t;
}

// The colour of the picture in a slot of the memory show.
inline uint32_t slot_colour(int slot)
{
    return 0x00102030u + 0x00080402u * static_cast<uint32_t>(slot);
}

inline void replace_picture(Show& show, int slot, Picture* picture)
{
    if (Picture* old = show.picture_table[slot]) {
        std::free(old->pixels);
        std::free(old);
    }
    show.picture_table[slot] = picture;
}

// Every picture slot 320 x 240 of its slot's colour, every texture slot
// 256 x 256 (the flower 64 x 64), the scroller pictures 320 x 480.
inline std::unique_ptr<Show> memory_show()
{
    auto show = std::make_unique<Show>();
    for (int slot = 0; slot < PIC_SLOTS_USED; ++slot)
        show->picture_table[slot] = make_picture(320, 240, slot_colour(slot));
    for (int slot = 0; slot < TEX_SLOTS_USED; ++slot)
        show->texture_table[slot] = make_texture(slot == TEX_FLOWER1 ? 64 : 256, slot_colour(slot));
    show->scroller_text = make_picture(320, 480, 0x00404040u);
    show->scroller_background = make_picture(320, 480, 0x00202020u);
    for (int row = 0; row < FRAME_HEIGHT; ++row)
        show->warp_row_table.rows[row] = row * FRAME_WIDTH;
    show->warp_row_table.height = FRAME_HEIGHT;
    return show;
}

inline Cue cue_at(uint32_t* frame, float progress, int param, float start = 10.0f, float end = 20.0f)
{
    return Cue{frame, start + progress * (end - start), start, end, progress, param};
}
