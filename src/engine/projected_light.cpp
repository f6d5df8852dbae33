// The projected light: the scene seen from the light into the light view's
// list, then face by face from the light outwards: the face receives the
// light buffer's picture in the main view, and once every face sharing its
// corners has been lit it is painted black into the light buffer, so that
// the faces behind it stay dark. The step at which each corner's last face
// is taken is known from the sorted list, so each polygon waits in the list
// of its step rather than being looked for after every face.
#include "engine/projected_light.h"

#include <algorithm>
#include <cstring>

#include "engine/clipper.h"
#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "raster/raster.h"
#include "raster/mode_word.h"

namespace {

// Pulls the overlay just in front of the surface it lies on, so that it
// passes the depth test against the scene drawn before.
constexpr float DEPTH_BIAS = 0.9995f;

void unlink(ProjectedLight& pl, LightPolygon* p)
{
    if (p->prev)
        p->prev->next = p->next;
    else
        pl.pending = p->next;
    if (p->next)
        p->next->prev = p->prev;
    p->next = p->prev = nullptr;
}

void black_out(ProjectedLight& pl, Rasterizer& raster, View* light_view, LightPolygon* p)
{
    Vertex* corners[PROJECTED_POLYGON_VERTICES];
    for (int k = 0; k < p->count; ++k)
        corners[k] = &p->vertices[k];
    draw_polygon_fan(raster, light_view, &pl.blackout_material, corners, p->count);
    p->drawn = 1;
    unlink(pl, p);
}

// The next record of the ring. When the ring has come round to a record
// that is still waiting (more polygons pending than the ring holds), that
// oldest one is blacked out now rather than lost.
LightPolygon* take_record(ProjectedLight& pl, Rasterizer& raster, View* light_view)
{
    LightPolygon* p = &pl.ring[pl.ring_next++ % PROJECTED_RING_SIZE];
    if (!p->drawn) {
        black_out(pl, raster, light_view, p);
        ++pl.early_flushes;
    }
    ++p->taken;
    return p;
}

// For each listed face's corners, the step (the face index, taken from the
// last down) at which the last face using it is taken, which frees it; and
// an empty waiting list for every step.
void plan_freeing(ProjectedLight& pl, const Scene* scene, const View* light_view, int listed)
{
    pl.freed_at.resize(static_cast<size_t>(scene->vertex_count));
    for (int i = listed - 1; i >= 0; --i)
        for (const Vertex* v : light_view->face_list[i]->vertex)
            pl.freed_at[static_cast<size_t>(v - scene->vertices)] = i;
    pl.waits_of_step.assign(static_cast<size_t>(listed), -1);
    pl.waits.clear();
}

// A polygon may go once its three corners are freed, at the smallest of
// their steps: it waits for that step.
void wait_for_corners(ProjectedLight& pl, const Scene* scene, const LightPolygon* p)
{
    int step = INT32_MAX;
    for (const Vertex* v : p->source)
        step = std::min(step, pl.freed_at[static_cast<size_t>(v - scene->vertices)]);
    const LightPolygonWait wait{static_cast<int>(p - pl.ring), p->taken, pl.waits_of_step[static_cast<size_t>(step)]};
    pl.waits_of_step[static_cast<size_t>(step)] = static_cast<int>(pl.waits.size());
    pl.waits.push_back(wait);
}

// Blacks out the polygons whose corners are all freed at `step`, newest
// first (as they stand in the pending list); those blacked out early, and
// records taken again since, are passed by.
void black_out_freed(ProjectedLight& pl, Rasterizer& raster, View* light_view, int step)
{
    for (int w = pl.waits_of_step[static_cast<size_t>(step)]; w >= 0; w = pl.waits[static_cast<size_t>(w)].next) {
        const LightPolygonWait& wait = pl.waits[static_cast<size_t>(w)];
        LightPolygon* p = &pl.ring[wait.record];
        if (p->taken == wait.taken && !p->drawn)
            black_out(pl, raster, light_view, p);
    }
}

// Light-space and main-camera positions, light shade and outcodes of one
// object's vertices, and its faces that turn towards the light into the
// light view's list.
void list_object(MeshObject* object, const View* main_view, View* light_view, float intensity)
{
    Scene* scene = object->scene;
    Matrix4 to_light, to_main, normals;
    mat_mul(&object->world_matrix, &light_view->camera_matrix, &to_light);
    mat_mul(&object->world_matrix, &main_view->camera_matrix, &to_main);
    mat_normalize_rows(&to_light, &normals);

    uint32_t crossing = 0;
    if (!bounds_outcodes(object->bounds, &to_light, light_view, &crossing))
        return;

    const ObjectRange vr = object_vertex_range(object);
    for (int idx = vr.first; idx < vr.end; ++idx) {
        Vertex* v = &scene->vertices[idx];
        // The clipper carries the main-camera position along with the
        // light-space position.
        mat_transform_point(&v->position, &to_main, &v->camera_position);
        mat_transform_point(&v->position, &to_light, &v->view_position);
        Vec3 n;
        mat_rotate_vector(&v->normal, &normals, &n);
        vec3_set_length(&n, 1.0f, &n);
        v->shade = n.z * 255.0f * intensity;
        project_vertex(light_view, v);
        v->outcode = point_outcode(v->view_position, light_view, crossing);
    }

    view_list_object_faces(light_view, object, BACK_FACE_TEST_IN_CAMERA_SPACE);
}

// The light buffer's picture onto one clipped face, in the main view: the
// light-view screen position is the texel, the main-camera position the
// place.
void light_face(ProjectedLight& pl, Rasterizer& raster, View* main_view, const LightPolygon* p)
{
    Vertex work[PROJECTED_POLYGON_VERTICES];
    Vertex* corners[PROJECTED_POLYGON_VERTICES];
    for (int k = 0; k < p->count; ++k) {
        work[k] = p->vertices[k];
        work[k].u = p->vertices[k].screen_x;
        work[k].v = p->vertices[k].screen_y;
        work[k].view_position = p->vertices[k].camera_position;
        work[k].outcode = CLIP_ALL;
        corners[k] = &work[k];
    }
    Vertex* const* polygon;
    const int count = clip_polygon(main_view, corners, p->count, CLIP_ALL, &polygon);
    if (count < 3)
        return;
    for (int k = 0; k < count; ++k) {
        project_vertex(main_view, polygon[k]);
        polygon[k]->depth *= DEPTH_BIAS;
    }
    if (cull_screen(main_view, polygon[0], polygon[1], polygon[2]))
        return;
    draw_polygon_fan(raster, main_view, &pl.projection_material, polygon, count);
}

} // namespace

ProjectedLight::ProjectedLight()
    : pixels{}, depth{}, ring{}, ring_next(0), pending(nullptr), early_flushes(0),
      projection_material{}, blackout_material{}
{
    for (LightPolygon& p : ring)
        p.drawn = 1;
}

void view_load_projector_image(const View* view, ProjectedLight& projector)
{
    if (view->projector_image)
        std::memcpy(projector.pixels, view->projector_image, sizeof projector.pixels);
}

void draw_projected_light(ProjectedLight& pl, Rasterizer& raster, const Light* light, Scene* scene,
                          View* main_view, View* light_view, float intensity)
{
    intensity = std::clamp(intensity, 0.0f, 1.0f);
    // Nothing of an earlier call waits any more: its light buffer is gone.
    while (pl.pending) {
        pl.pending->drawn = 1;
        unlink(pl, pl.pending);
    }

    material_set_texture(&pl.projection_material, pl.pixels, MODE_ADD, 0, 1);
    material_set_texture(&pl.blackout_material, nullptr, MODE_FLAT, 0, 1);

    view_set_target(light_view, pl.pixels, pl.depth, LIGHT_BUFFER_SIDE * 4);
    mat_look_at(&light->position, &light->target, light->projector_roll * 3.1415927f / 180.0f,
                &light_view->camera_matrix);
    view_set_fov_square(light_view, light->projector_fov);
    view_clear(main_view);
    view_clear(light_view);

    const int objects = records_in_use(scene->object_count, scene->object_capacity);
    for (int i = 0; i < objects; ++i)
        list_object(&scene->objects[i], main_view, light_view, intensity);

    const int listed = view_listed_count(light_view);
    view_sort(light_view, 1);
    plan_freeing(pl, scene, light_view, listed);

    for (int i = listed - 1; i >= 0; --i) {
        Face* face = light_view->face_list[i];
        for (Vertex* v : face->vertex)
            v->shade = std::max(v->shade, 0.0f);
        face->clip_mask = CLIP_ALL;
        Vertex* const* clipped;
        const int count = clip_polygon(light_view, face->vertex, 3, face->clip_mask, &clipped);

        if (count > 2) {
            LightPolygon* p = take_record(pl, raster, light_view);
            p->drawn = 0;
            p->count = std::min(count, PROJECTED_POLYGON_VERTICES);
            for (int k = 0; k < 3; ++k)
                p->source[k] = face->vertex[k];
            p->prev = nullptr;
            p->next = pl.pending;
            if (pl.pending)
                pl.pending->prev = p;
            pl.pending = p;
            for (int k = 0; k < p->count; ++k) {
                project_vertex(light_view, clipped[k]);
                p->vertices[k] = *clipped[k];
            }
            light_face(pl, raster, main_view, p);
            wait_for_corners(pl, scene, p);
        }
        black_out_freed(pl, raster, light_view, i);
    }
}
