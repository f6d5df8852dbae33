// The rotated sprite: two triangles of an additive, unlit, depthless fill.
#include "fx2d/rotated_sprite.h"

#include "display/frame.h"
#include "engine/materials.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "fx2d/rotated_sprite_geometry.h"
#include "raster/mode_word.h"
#include "raster/raster.h"
#include "raster/texture_size.h"

namespace {

constexpr int32_t SPRITE_MODE = MODE_ADD | MODE_OPACITY;   // 96

void set_vertex(Vertex* v, const ScreenCorner& c)
{
    v->screen_x = c.x;
    v->screen_y = c.y;
    v->u = c.u;
    v->v = c.v;
}

// Draws one of the sprite's triangles, clipped to the frame, as a fan. A
// triangle inside the frame goes to the rasterizer unchanged.
void draw_clipped(Rasterizer& raster, const View* view, const Material* material,
                  const ScreenCorner triangle[3], Vertex records[3])
{
    ScreenCorner polygon[max_clipped_corners];
    int count = clip_triangle_to_frame(triangle, static_cast<float>(FRAME_WIDTH),
                                       static_cast<float>(FRAME_HEIGHT), polygon);
    for (int k = 1; k + 1 < count; ++k) {
        set_vertex(&records[0], polygon[0]);
        set_vertex(&records[1], polygon[k]);
        set_vertex(&records[2], polygon[k + 1]);
        draw_triangle(raster, view, material, &records[0], &records[1], &records[2]);
    }
}

} // namespace

void draw_sprite_rotated(Rasterizer& raster, float x, float y, float w, float h, float angle,
                         uint32_t* destination, uint32_t* sprite, int sprite_width,
                         int sprite_height)
{
    // The fill addresses the texture by its size code; a sprite of any other
    // size has no addressing and is not drawn.
    int size_code = texture_size_code(sprite_width, sprite_height);
    if (size_code == 0 || !sprite || !destination)
        return;
    ScreenCorner corners[4];
    rotated_sprite_corners(x, y, w, h, angle, corners);

    Material material{};
    material_set_texture(&material, sprite, SPRITE_MODE, 0, size_code);
    material.opacity = 1.0f;
    View view{};
    view.width = FRAME_WIDTH;
    view.height = FRAME_HEIGHT;
    view.pixels = destination;
    view.row_bytes = FRAME_ROW_BYTES;
    view.pitch = FRAME_WIDTH;
    Vertex records[3]{};

    const ScreenCorner first[3] = {corners[0], corners[2], corners[3]};
    const ScreenCorner second[3] = {corners[0], corners[2], corners[1]};
    draw_clipped(raster, &view, &material, first, records);
    draw_clipped(raster, &view, &material, second, records);
    // The view and material live only for this call.
    raster.view = nullptr;
    raster.material = nullptr;
}
