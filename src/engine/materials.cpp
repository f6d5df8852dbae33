// The scene's material table and texture binding by material name.
#include "engine/materials.h"

#include "engine/diagnostics.h"
#include "engine/names.h"
#include "engine/scene.h"
#include "raster/texture_size.h"

// Duplicate names are not checked for; since scene_find_material returns the first match, a later
// entry of the same name cannot be reached by name.
void scene_add_material(Scene* scene, const char* name)
{
    if (scene->material_count < 0 || scene->material_count >= MAX_MATERIALS)
        return;
    Material* material = &scene->materials[scene->material_count];
    name_copy(material->name, name);
    material->primary = 0;
    ++scene->material_count;
}

Material* scene_find_material(Scene* scene, const char* name)
{
    // Capped so that the search stays inside the table whatever the count says; a negative count
    // finds nothing.
    const int count = scene->material_count < MAX_MATERIALS ? scene->material_count : MAX_MATERIALS;
    for (int i = 0; i < count; ++i)
        if (name_equal_nocase(scene->materials[i].name, name))
            return &scene->materials[i];
    return nullptr;
}

void material_set_texture(Material* material, uint32_t* pixels, int32_t mode, int param,
                          int size_code)
{
    static const int square_sides[4] = {256, 128, 64, 32};
    material->param = param;
    material->mode = mode;
    // Code 2, for example, gives 128 by 128. For other codes the record keeps its width and
    // height, so the caller must have set them.
    if (size_code >= 1 && size_code <= 4) {
        material->tex_width = square_sides[size_code - 1];
        material->tex_height = square_sides[size_code - 1];
    }
    material->texels = pixels;
    material->size_code = size_code;
    // Comes last because it is handed only the record, which must already hold the new size and
    // texels.
    texture_addressing(material);
}

void material_bind_texture(Scene* scene, const char* name, uint32_t* pixels, int32_t mode,
                           int param, int size_code)
{
    Material* material = scene_find_material(scene, name);
    if (!material) {
        diag_print("%s\n", name);
        diag_print("texture not in library\n");
        return;
    }
    material_set_texture(material, pixels, mode, param, size_code);
}

void material_set_colour(Scene* scene, const char* name, float r, float g, float b, float opacity)
{
    Material* material = scene_find_material(scene, name);
    // Unlike material_bind_texture, a missing name is passed over without a message. The values
    // are stored unclamped.
    if (!material)
        return;
    material->colour[0] = r;
    material->colour[1] = g;
    material->colour[2] = b;
    material->opacity = opacity;
}
