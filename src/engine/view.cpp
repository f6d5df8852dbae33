// View set-up: projection and clip planes from a field of view, the far
// plane and fog, light, culling, the target and the camera.
#include "engine/view.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/scene.h"
#include "maths/exact_math.h"

namespace {

// Degrees to radians as the camera set-up writes it.
float radians(float degrees)
{
    // The double constants make this a double calculation, rounded to float once at the end.
    return static_cast<float>(degrees * 3.1415926535 / 180.0);
}

// Planes and scales for horizontal and vertical angles in radians.
void set_frustum(View* view, float fov_x, float fov_y)
{
    view->fov_x = fov_x;
    view->fov_y = fov_y;
    float cx, sx, cy, sy;
    exact_sincos(fov_x * 0.5f, &sx, &cx);
    exact_sincos(fov_y * 0.5f, &sy, &cy);
    // The side planes pass through the eye, so d is 0. At 90 degrees cx equals sx and the left
    // test becomes x >= -z.
    view->planes[PLANE_LEFT] = {cx, 0.0f, sx, 0.0f};
    view->planes[PLANE_RIGHT] = {-cx, 0.0f, sx, 0.0f};
    view->planes[PLANE_BOTTOM] = {0.0f, cy, sy, 0.0f};
    view->planes[PLANE_TOP] = {0.0f, -cy, sy, 0.0f};
    view->planes[PLANE_NEAR] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Each change of field of view takes the far plane out of use again, so view_set_far or
    // view_set_fog has to come afterwards.
    view->plane_count = 5;
    // This is half the width over the tangent of the half angle: 640 pixels at 90 degrees give
    // 320. The angle must not be 0, as the sine is a divisor.
    view->scale_x = cx * static_cast<float>(view->width) / (2.0f * sx);
    view->scale_y = cy * static_cast<float>(view->height) / (2.0f * sy);
}
} // namespace

int view_create(View* view, int max_faces, int width, int height)
{
    std::memset(static_cast<void*>(view), 0, sizeof *view);
    if (max_faces < 0)
        return 0;
    // At least one entry is requested, so a null result means failure even when max_faces is 0.
    view->face_list = static_cast<Face**>(
        std::calloc(static_cast<size_t>(max_faces > 0 ? max_faces : 1), sizeof(Face*)));
    if (!view->face_list)
        return 0;
    view->max_faces = max_faces;
    // The size must be stored before view_set_fov, which derives the projection scales from it.
    view->width = width;
    view->height = height;
    // The middle of pixel indices 0 to 639 is 319.5, hence the half pixel taken off.
    view->centre_x = 0.5f * static_cast<float>(width) - 0.5f;
    view->centre_y = 0.5f * static_cast<float>(height) - 0.5f;
    view_set_fov(view, 60.0f);
    view_set_ambient(view, 0.0f, 0.0f, 0.0f);
    view_set_fog(view, 0);
    mat_identity(&view->camera_matrix);
    return 1;
}

// The vertical angle is three quarters of the horizontal one, so 60 degrees goes with 45. The
// ratio applies to the angles, not to their tangents.
void view_set_fov(View* view, float fov)
{
    set_frustum(view, radians(fov), radians(fov * 0.75f));
}

void view_set_fov_square(View* view, float fov)
{
    const float a = radians(fov);
    set_frustum(view, a, a);
}

void view_set_far(View* view, float fog_start, float far)
{
    // Negating both sides turns z <= far into the dot(p, n) >= d form of the other planes.
    view->planes[PLANE_FAR] = {0.0f, 0.0f, -1.0f, -far};
    view->plane_count = 6;
    view->fog_start = fog_start;
    view->fog_end = far;
}

void view_set_fog(View* view, int on)
{
    view->plane_count = on ? 6 : 5;
    view->fog_enabled = on;
}

void view_set_ambient(View* view, float r, float g, float b)
{
    view->ambient[0] = r;
    view->ambient[1] = g;
    view->ambient[2] = b;
}

void view_set_cull(View* view, int mode)
{
    view->cull_mode = mode;
}

void view_set_target(View* view, uint32_t* pixels, int32_t* depth_buffer, int row_bytes)
{
    view->pixels = pixels;
    view->depth_buffer = depth_buffer;
    view->row_bytes = row_bytes;
    // The row length in 4-byte pixels: 2560 bytes give 640.
    view->pitch = row_bytes / 4;
}

// Reads the last evaluated track values, not the camera's own position, target, roll or lens
// fields, so the tracks must be evaluated for the frame first.
void view_from_camera(View* view, const Camera* camera)
{
    const float roll = camera->node.roll.value * 3.1415927f / 180.0f;
    mat_look_at(&camera->node.position.value, &camera->target_node.position.value, roll,
                &view->camera_matrix);
    view_set_fov(view, camera->node.fov.value);
}

// Only empties the face list; the pixels and the depth buffer are left as they are.
void view_clear(View* view)
{
    view->face_count = 0;
}
