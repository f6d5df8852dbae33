// The readers that turn picture files into pictures and textures, and the
// set-up's placing helpers.
#include "parts/demo_assets.h"

#include <cstdlib>
#include <cstring>

#include "engine/mesh_object.h"
#include "loaders/picture.h"
#include "raster/texture_size.h"

Picture* picture_from_file(const char* path)
{
    auto* picture = static_cast<Picture*>(std::malloc(sizeof(Picture)));
    if (!picture)
        return nullptr;
    // The loaded picture is a local, so its pixels are copied into a block that belongs to the
    // returned record.
    const LoadedPicture loaded = load_picture(path);
    picture->width = loaded.width;
    picture->height = loaded.height;
    picture->pixels = static_cast<uint32_t*>(std::malloc(loaded.pixels.size() * 4));
    // The record is freed too, so a caller gets either a complete picture or null.
    if (!picture->pixels) {
        std::free(picture);
        return nullptr;
    }
    std::memcpy(picture->pixels, loaded.pixels.data(), loaded.pixels.size() * 4);
    return picture;
}

TextureImage* texture_from_file(const char* path)
{
    auto* texture = static_cast<TextureImage*>(std::malloc(sizeof(TextureImage)));
    if (!texture)
        return nullptr;
    const LoadedPicture original = load_picture(path);
    const int w = original.width, h = original.height;
    // The texture's sides come from texture_side and may differ from the file's, so the buffer is
    // sized from them and the pixels are resampled, not copied.
    texture->width = texture_side(w);
    texture->height = texture_side(h);
    texture->pixels = static_cast<uint32_t*>(
        std::malloc(static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4));
    if (!texture->pixels) {
        std::free(texture);
        return nullptr;
    }
    // Fills the pixels and yields the size code in one call.
    texture->size_code = resample_texture(original.pixels.data(), texture->pixels, w, h);
    return texture;
}

void move_object_vertices(MeshObject* object, float dx, float dy, float dz)
{
    const Vec3 d{dx, dy, dz};
    const ObjectRange range = object_vertex_range(object);
    for (int i = range.first; i < range.end; ++i) {
        Vec3& p = object->scene->vertices[i].position;
        // The offset is subtracted: dx = 10 takes a vertex from x = 15 to x = 5. The vertices are
        // changed in place in the scene's shared array.
        vec3_sub(&p, &d, &p);
    }
}

const Camera* scene_camera(const Scene* scene, int index)
{
    // The index must lie below both the count and the capacity; callers take null as a missing
    // camera.
    if (index < 0 || index >= scene->camera_count || index >= scene->camera_capacity)
        return nullptr;
    return &scene->cameras[index];
}
