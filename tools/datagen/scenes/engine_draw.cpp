// Passes of the program's pipeline over a loaded scene.
#include "datagen/scenes/engine_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "raster/mode_word.h"

namespace {
// Runs `pass` with every face drawn with `material`, then puts the faces'
// own materials and texture coordinates back.
void with_material(EngineScene* scene, Material* material, const std::function<void()>& pass)
{
    Scene* s = scene->scene();
    struct Saved {
        Material* material;
        Material* alt_material;
        float corner_uv[3][2];
    };
    // Saved entries pair with faces by index, so the pass must not change face_count or reorder
    // the faces.
    std::vector<Saved> saved(static_cast<size_t>(s->face_count));
    for (int i = 0; i < s->face_count; ++i) {
        Face& f = s->faces[i];
        saved[i].material = f.material;
        saved[i].alt_material = f.alt_material;
        // The coordinates are copied for each face even when the pass has no environment-map step,
        // so a pass is free to overwrite corner_uv.
        std::memcpy(saved[i].corner_uv, f.corner_uv, sizeof f.corner_uv);
        f.material = material;
        f.alt_material = material;
    }
    pass();
    for (int i = 0; i < s->face_count; ++i) {
        Face& f = s->faces[i];
        f.material = saved[i].material;
        f.alt_material = saved[i].alt_material;
        std::memcpy(f.corner_uv, saved[i].corner_uv, sizeof f.corner_uv);
    }
}

// An empty filter tests false, so with no filter each object is transformed. A filtered-out object
// gets neither step.
void transform(EngineScene* scene, EngineFrame* frame, const ObjectFilter& filter, bool env_map)
{
    Scene* s = scene->scene();
    for (int i = 0; i < s->object_count; ++i) {
        MeshObject* o = &s->objects[i];
        if (filter && !filter(o))
            continue;
        object_transform(o, frame->view());
        if (env_map)
            object_env_map_uvs(o);
    }
}
} // namespace

// Calls neither EngineFrame::clear nor clear_depth, so the caller decides when to reset the frame
// and can layer several passes on it.
void draw_scene(EngineScene* scene, EngineFrame* frame, const ObjectFilter& filter)
{
    transform(scene, frame, filter, false);
    view_sort(frame->view(), 1);
    view_draw(frame->view(), frame->raster());
    view_clear(frame->view());
}

// The probe is borrowed for the call. The material lives on this stack frame, which works because
// with_material takes it off the faces again before returning.
void draw_shading(EngineScene* scene, EngineFrame* frame, uint32_t* probe, const ObjectFilter& filter)
{
    Material probe_material{};
    material_set_texture(&probe_material, probe, MODE_PERSPECTIVE, 0, 1);
    with_material(scene, &probe_material, [&] {
        transform(scene, frame, filter, true);
        view_sort(frame->view(), 1);
        view_draw(frame->view(), frame->raster());
        view_clear(frame->view());
    });
}

void draw_coverage(EngineScene* scene, EngineFrame* frame, const ObjectFilter& filter)
{
    Material flat{};
    material_set_texture(&flat, nullptr, MODE_FLAT, 0, 1);
    with_material(scene, &flat, [&] {
        // There is no view_sort here: the faces share one flat fill, so the order they are drawn
        // in cannot change the result.
        transform(scene, frame, filter, false);
        view_draw(frame->view(), frame->raster());
        view_clear(frame->view());
    });
}

std::vector<uint32_t> studio_probe(float warmth)
{
    // The probe is looked up by the engine's normals, which point into the
    // surface: a surface facing up-left reads the upper right of the picture.
    std::vector<uint32_t> p(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Maps pixel centres to -1..1: x = 0 gives -1 and x = 255 gives 1.
            float nx = (x - 127.5f) / 127.5f, ny = (y - 127.5f) / 127.5f;
            float r2 = nx * nx + ny * ny;
            // Outside the unit circle no sphere normal exists, so nz stays 0 and the picture's
            // corners are shaded as edge-on instead of taking the root of a negative number.
            float nz = r2 < 1 ? std::sqrt(1 - r2) : 0;
            // The outward normal: x right, y up, z toward the viewer.
            float ox = -nx, oy = -ny, oz = nz;
            const float kx = -0.5f, ky = 0.6f, kz = 0.62f;  // key light: upper left, in front
            float key = std::max(0.0f, ox * kx + oy * ky + oz * kz);
            // The cube keeps the rim near the silhouette, and the second factor favours the right:
            // 1 at ox = 1, and 0 from about ox = -0.43 leftward.
            float rim = std::pow(std::max(0.0f, 1 - oz), 3.0f) * std::max(0.0f, 0.3f + 0.7f * ox);
            float fill = 0.28f + 0.12f * oz;
            float v = fill + 0.85f * key;
            float r = v * (1 + 0.1f * warmth) + rim * 0.9f;
            float g = v + rim * 0.5f;
            float b = v * (1 - 0.1f * warmth) + rim * 1.0f;
            // A level of 1.0 becomes 160, leaving headroom up to about 1.59 before the clamp at
            // 255.
            auto c = [](float f) { return static_cast<uint32_t>(std::min(255.0f, std::max(0.0f, f * 160.0f))); };
            p[static_cast<size_t>(y) * 256 + x] = (c(r) << 16) | (c(g) << 8) | c(b);
        }
    return p;
}
