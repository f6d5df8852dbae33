// Grid mappers: fill a 320 x 240 frame cell by cell (8 x 8 pixels) from a
// texture or another frame, through the texture coordinates of a mapping
// grid, interpolated linearly inside each cell.
#pragma once
#include <cstdint>

#include "fx2d/mapping_grid.h"
#include "platform/kernel_forms.h"

// Maps cells_across x cells_down cells (the show passes 40 x 30; larger
// counts are held to that) from a 256 x 256 texture that repeats in both
// directions. Follows the forms in use; both forms give the same pixels.
void grid_map_texture(const KernelForms& forms, const MappingGrid& grid, uint32_t* destination, const uint32_t* texture, int cells_across,
                      int cells_down);
void grid_map_texture_plain(const MappingGrid& grid, uint32_t* destination, const uint32_t* texture,
                            int cells_across, int cells_down);
void grid_map_texture_mmx(const MappingGrid& grid, uint32_t* destination, const uint32_t* texture, int cells_across,
                          int cells_down);

// The same from a 320 x 240 source frame, without wrapping: grid points
// outside the source are held to its edges.
void grid_map_frame(const MappingGrid& grid, uint32_t* destination, const uint32_t* source, int cells_across,
                    int cells_down);
