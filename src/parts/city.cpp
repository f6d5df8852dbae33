// The city flights: the parameter table, the visibility lists, and the
// street drawn with fog into a black frame.
#include "parts/city.h"

#include <cmath>

#include "engine/animate.h"
#include "engine/render.h"
#include "engine/view.h"
#include "fx2d/frame_utils.h"
#include "loaders/visibility.h"
#include "parts/show.h"

namespace {

// The cameras that have a visibility list, in the order of the show's lists.
constexpr int LISTED_CAMERAS[CITY_CAMERA_LISTS] = {0, 1, 4};

} // namespace

CityShot city_shot(int param, float elapsed)
{
    // Parameter 9 after 2 s gives 2 * 14.5 + 160 = 189 on camera 0. Parameters 1 and 15 share
    // camera 1, but 15 enters 12 keyframes in and runs faster.
    switch (param) {
    case 1:
        return {elapsed * 9.5f, 1};
    case 9:
        return {elapsed * 14.5f + 160.0f, 0};
    case 14:
        return {elapsed * 11.5f, 4};
    case 15:
        return {elapsed * 10.5f + 12.0f, 1};
    default:
        return {elapsed * 6.5f, param};
    }
}

int city_list_slot(int camera)
{
    // The position found is used directly as an index into the show's visibility lists, so
    // LISTED_CAMERAS must keep their order.
    for (int i = 0; i < CITY_CAMERA_LISTS; ++i)
        if (LISTED_CAMERAS[i] == camera)
            return i;
    return -1;
}

void city_list_objects(Scene* scene, View* view, const VisibilityList* list, float frame_time)
{
    const int objects = records_in_use(scene->object_count, scene->object_capacity);
    // The record of keyframe floor(frame_time), when the list has one.
    if (list && frame_time >= 0.0f && frame_time < static_cast<float>(list->record_count)) {
        // The range test comes first, so the conversion stays in bounds: 3.9 selects record 3, and
        // a NaN fails the test and lists the whole scene.
        const int d = static_cast<int>(std::floor(frame_time));
        // A second limit, whatever record_count says: the record index must also stay below
        // VISIBILITY_RECORDS.
        if (d < VISIBILITY_RECORDS) {
            const VisibilityRecord& record = list->records[d];
            for (int k = 0; k < record.count && record.indices; ++k) {
                const int index = record.indices[k];
                if (index >= 0 && index < objects)
                    object_transform(&scene->objects[index], view);
            }
            // A record that names no objects draws none; it does not fall back to the whole scene.
            return;
        }
    }
    scene_transform(scene, view);
}

void draw_city(Show& show, uint32_t* frame, float frame_time, int camera)
{
    const int slot = city_list_slot(camera);
    const VisibilityList* list = slot >= 0 ? &show.visibility_lists[slot] : nullptr;
    View* view = &show.main_view;
    Scene* scene = &show.city;

    fill_buffer32(show.forms, show.depth_frame, 0, sizeof show.depth_frame);
    view_set_cull(view, CULL_BACK);
    view_set_target(view, frame, show.depth_frame, FRAME_ROW_BYTES);
    // The depth frame is already cleared and the view retargeted by the time a missing camera ends
    // the call.
    const Camera* cam = scene_camera(scene, camera);
    if (!cam)
        return;
    scene_animate(scene, frame_time);
    view_from_camera(view, cam);
    view_set_fog(view, 1);
    view_set_far(view, CITY_FOG_START, CITY_FAR);
    scene_update_lights(scene, view);
    scene_copy_node_matrices(scene);
    city_list_objects(scene, view, list, frame_time);
    view_draw(view, show.raster);
    view_clear(view);
}

void city_scene(Show& show, const Cue& cue)
{
    view_set_ambient(&show.main_view, CITY_AMBIENT, CITY_AMBIENT, CITY_AMBIENT);
    // Black shows wherever nothing is drawn, including beyond the far plane and when the camera is
    // missing.
    fill_buffer32(show.forms, cue.frame, 0, FRAME_ROW_BYTES * FRAME_HEIGHT);
    view_set_fog(&show.main_view, 1);
    const CityShot shot = city_shot(cue.param, cue.t - cue.start);
    draw_city(show, cue.frame, shot.frame_time, shot.camera);
    // Other scenes draw through the same main view, so the fog is turned off even when draw_city
    // returned early.
    view_set_fog(&show.main_view, 0);
}
