// Sprites added onto a 320 x 240 frame: a picture scaled to any size and
// centred on a point, each colour channel added with saturation, either as
// it is or multiplied by a tint first. Plain and fast forms give the same
// pixels; the fast one runs in the SSE2 and AVX2 sets.
#pragma once
#include <cstdint>

#include "platform/kernel_forms.h"

// x, y: centre; w, h: size in destination pixels. The destination is 320 x
// 240 with a pitch of 320; its last column and last row are never written.
// Sprites may be up to 32767 texels on a side. The byte above red of the
// destination is left as it was.
void draw_sprite_add(const KernelForms& forms, float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                     int sprite_width, int sprite_height);
// As draw_sprite_add, each texel channel first scaled by trunc(255 * tint)
// / 256 (tints are clamped to 0..1).
void draw_sprite_tinted(const KernelForms& forms, float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                        int sprite_width, int sprite_height, float r, float g, float b);

void draw_sprite_add_plain(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                           int sprite_width, int sprite_height);
void draw_sprite_add_mmx(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                         int sprite_width, int sprite_height);
void draw_sprite_tinted_plain(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                              int sprite_width, int sprite_height, float r, float g, float b);
void draw_sprite_tinted_mmx(float x, float y, float w, float h, uint32_t* destination, const uint32_t* sprite,
                            int sprite_width, int sprite_height, float r, float g, float b);

// Where a sprite lands after clipping, and how it steps through its texels.
struct SpriteSpan {
    int c0, r0;                // first column and row
    int columns, rows;         // clipped to columns 0..318 and rows 0..238
    uint32_t u_start, du;      // 16.16 texel column at c0 and per pixel
    uint32_t v_start, dv;      // 16.16 texel row at r0 and per row
    int inside_columns;        // leading columns whose texel column is below the sprite width
};

// Fills *span; false when nothing of the sprite is drawn.
bool sprite_span(float x, float y, float w, float h, int sprite_width, int sprite_height, SpriteSpan* span);
