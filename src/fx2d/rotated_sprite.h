// A textured square turned by any angle and added onto a frame through the
// triangle rasterizer (the spinning flower sprites).
#pragma once
#include <cstdint>

struct Rasterizer;

// Adds the w x h sprite centred on (x, y), turned by `angle` radians, onto the
// 320 x 240 destination through the rasterizer. The sprite's size must be one
// of the texture sizes. Parts of it outside the frame are clipped away.
void draw_sprite_rotated(Rasterizer& raster, float x, float y, float w, float h, float angle,
                         uint32_t* destination, uint32_t* sprite, int sprite_width,
                         int sprite_height);
