// The render pipeline's per-frame passes: lights, object transform with
// bounds rejection, per-vertex lighting and depth cueing, culling and listing,
// the depth sort, and the three drawing orders.
#include "engine/render.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/clipper.h"
#include "engine/mesh_object.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "raster/mode_word.h"
#include "raster/raster.h"

namespace {

// Ambient plus every light whose direction to the vertex makes a
// non-negative cosine with its normal, scaled to 0..255.
void light_vertex(const Scene* scene, const View* view, Vertex* v)
{
    float r = view->ambient[0], g = view->ambient[1], b = view->ambient[2];
    const int lights = records_in_use(scene->light_count, scene->light_capacity);
    for (int i = 0; i < lights; ++i) {
        const Light& light = scene->lights[i];
        Vec3 dir;
        vec3_sub(&v->view_position, &light.position, &dir);
        vec3_set_length(&dir, 1.0f, &dir);
        const float k = vec3_dot(&v->view_normal, &dir);
        if (k >= 0.0f) {
            r += k * light.colour.x;
            g += k * light.colour.y;
            b += k * light.colour.z;
        }
    }
    const auto level = [](float c) {
        c *= 255.0f;
        if (c > 255.0f)
            return 255.0f;
        if (c < 0.0f)
            return 0.0f;
        return c;
    };
    v->r = level(r);
    v->g = level(g);
    v->b = level(b);
}

// Linear darkening from fog_start to fog_end; not clamped here.
void fog_vertex(const View* view, Vertex* v)
{
    const float z = v->view_position.z;
    if (z >= view->fog_start) {
        const float f = 1.0f - (z - view->fog_start) / (view->fog_end - view->fog_start);
        v->r *= f;
        v->g *= f;
        v->b *= f;
    }
}

// The face's material, or its alternative when that has no texture bound.
// A textured fill needs texels: a face left with an untextured material
// (other than the flat fill) has nothing to draw and is skipped.
Material* face_material(const Face* face)
{
    Material* m = face->material;
    if (m->primary != 1)
        m = face->alt_material;
    if (!m->texels && m->mode != MODE_FLAT)
        return nullptr;
    return m;
}

void draw_face(Rasterizer& raster, View* view, Face* face)
{
    for (int k = 0; k < 3; ++k) {
        Vertex* v = face->vertex[k];
        v->u = face->corner_uv[k][0];
        v->v = face->corner_uv[k][1];
        v->shade = 128.0f;
    }
    if (Material* m = face_material(face))
        clip_and_draw_triangle(raster, view, m, face->vertex, face->clip_mask);
}

// A face and its depth key side by side, so that the sort reads keys from
// one array instead of from every face.
struct SortEntry {
    int key;
    Face* face;
};

// Quicksort by depth key, largest first. The part with fewer faces is sorted
// by recursion and the other by the loop, which keeps the stack shallow for
// any key pattern; the two parts are disjoint, so the order is the same as
// taking the left part first.
void sort_faces(SortEntry* list, int lo, int hi)
{
    while (lo < hi) {
        const int pivot = list[(lo + hi) >> 1].key;
        int i = lo, j = hi;
        while (i <= j) {
            while (list[i].key > pivot)
                ++i;
            while (list[j].key < pivot)
                --j;
            if (i <= j) {
                std::swap(list[i], list[j]);
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            sort_faces(list, lo, j);
            lo = i;
        } else {
            sort_faces(list, i, hi);
            hi = j;
        }
    }
}

} // namespace

void scene_update_lights(Scene* scene, View* view)
{
    const int lights = records_in_use(scene->light_count, scene->light_capacity);
    for (int i = 0; i < lights; ++i) {
        Light& light = scene->lights[i];
        mat_transform_point(&light.node.position.value, &view->camera_matrix, &light.position);
        light.colour = light.node.colour.value;
    }
}

void object_transform(MeshObject* object, View* view)
{
    Scene* scene = object->scene;
    if (!scene)
        return;
    const Matrix4& m = object->view_matrix;
    mat_mul(&object->world_matrix, &view->camera_matrix, &object->view_matrix);

    uint32_t crossing = 0;
    if (!bounds_outcodes(object->bounds, &m, view, &crossing))
        return;

    const ObjectRange vr = object_vertex_range(object);
    for (int idx = vr.first; idx < vr.end; ++idx) {
        Vertex* v = &scene->vertices[idx];
        mat_transform_point(&v->position, &m, &v->view_position);
        v->outcode = point_outcode(v->view_position, view, crossing);
        project_vertex(view, v);
        mat_rotate_vector(&v->normal, &m, &v->view_normal);
        light_vertex(scene, view, v);
        if (view->fog_enabled)
            fog_vertex(view, v);
    }

    view_list_object_faces(view, object, BACK_FACE_TEST_ON_SCREEN);
}

void view_list_object_faces(View* view, MeshObject* object, BackFaceTest test)
{
    Scene* scene = object->scene;
    const ObjectRange fr = object_face_range(object);
    for (int idx = fr.first; idx < fr.end; ++idx) {
        Face* face = &scene->faces[idx];
        const Vertex* a = face->vertex[0];
        const Vertex* b = face->vertex[1];
        const Vertex* c = face->vertex[2];
        if (a->outcode & b->outcode & c->outcode)
            continue;
        face->clip_mask = CLIP_ALL;
        // The screen test needs every corner in front of the eye.
        const bool on_screen = test == BACK_FACE_TEST_ON_SCREEN && a->view_position.z > 0.0f &&
                               b->view_position.z > 0.0f && c->view_position.z > 0.0f;
        if (on_screen ? cull_screen(view, a, b, c) : cull_camera(view, a, b, c))
            continue;
        view_list_face(view, face);
    }
}

void view_list_face(View* view, Face* face)
{
    const Vertex* const* v = face->vertex;
    face->depth_key = std::max({static_cast<int>(v[0]->depth), static_cast<int>(v[1]->depth),
                                static_cast<int>(v[2]->depth)});
    if (view->face_count < view->max_faces)
        view->face_list[view->face_count++] = face;
}

int view_listed_count(const View* view)
{
    return records_in_use(view->face_count, view->max_faces);
}

void scene_transform(Scene* scene, View* view)
{
    const int objects = records_in_use(scene->object_count, scene->object_capacity);
    for (int i = 0; i < objects; ++i)
        object_transform(&scene->objects[i], view);
}

void view_sort(View* view, int sort)
{
    const int count = view_listed_count(view);
    if (sort != 1 || count < 2)
        return;
    std::vector<SortEntry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        entries[static_cast<size_t>(i)] = {view->face_list[i]->depth_key, view->face_list[i]};
    sort_faces(entries.data(), 0, count - 1);
    for (int i = 0; i < count; ++i)
        view->face_list[i] = entries[static_cast<size_t>(i)].face;
}

// A view's triangles are handed to the rasterizer in order and drawn in
// bands of rows once all are handed over (at once on one thread).
void view_draw(View* view, Rasterizer& raster)
{
    raster_begin_bands(raster);
    for (int i = view_listed_count(view) - 1; i >= 0; --i)
        draw_face(raster, view, view->face_list[i]);
    raster_draw_bands(raster);
}

void view_draw_forward(View* view, Rasterizer& raster)
{
    raster_begin_bands(raster);
    const int count = view_listed_count(view);
    for (int i = 0; i < count; ++i)
        draw_face(raster, view, view->face_list[i]);
    raster_draw_bands(raster);
}

void view_draw_chained(View* view, Rasterizer& raster)
{
    raster_begin_bands(raster);
    const int count = view_listed_count(view);
    for (int i = 0; i < count; ++i) {
        Face* first = view->face_list[i];
        const uint32_t clip_mask = first->clip_mask;
        for (Face* face = first; face; face = face->next) {
            face->clip_mask = clip_mask;
            for (int k = 0; k < 3; ++k) {
                Vertex* v = face->vertex[k];
                v->u = face->corner_uv[k][0];
                v->v = face->corner_uv[k][1];
                v->shade = face->corner_shade[k];
            }
            if (Material* m = face_material(face))
                clip_and_draw_triangle(raster, view, m, face->vertex, clip_mask);
        }
    }
    raster_draw_bands(raster);
}
