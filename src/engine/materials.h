// Materials: the named records that say how a face is filled and which
// texture it shows, and the scene's 256-entry table that binds textures by name.
#pragma once
#include <cstdint>

struct Scene;

struct Material {
    int32_t mode;            // mode word choosing the filler (raster/mode_word.h)
    int param;               // stored by texture binding; not read by the engine
    int tex_width, tex_height;
    int size_code;           // texture size code (raster/texture_size.h)
    float colour[3];         // r, g, b, nominally 0 to 1
    float opacity;           // blend level of the opacity fills, 0 to 1
    int u_shift, u_mask, v_shift, v_mask;
    int primary;             // 1 once a texture with a valid size code is bound
    uint32_t* texels;        // bound texture, 0x00RRGGBB rows top first; not owned
    char name[32];
};

constexpr int MAX_MATERIALS = 256;
// Material 0 of every scene, and every face's alt_material until changed.
constexpr const char* DEFAULT_MATERIAL_NAME = "ovik_defmat";

// Copies the name into the next free entry (primary 0, other fields as they
// are) and increments material_count; does nothing when all 256 are in use.
void scene_add_material(Scene* scene, const char* name);

// First material whose name equals `name` ignoring ASCII case, or null.
Material* scene_find_material(Scene* scene, const char* name);

// Binds `pixels` to a material record (of a scene or private). For the square
// size codes 1 to 4 the width and height are set too. The pixels are not copied.
void material_set_texture(Material* material, uint32_t* pixels, int32_t mode, int param,
                          int size_code);

// material_set_texture on the material found by name; an unknown name prints
// the name and "texture not in library" and changes nothing.
void material_bind_texture(Scene* scene, const char* name, uint32_t* pixels, int32_t mode,
                           int param, int size_code);

// Stores colour and opacity of the material found by name; unknown names are ignored.
void material_set_colour(Scene* scene, const char* name, float r, float g, float b,
                         float opacity);
