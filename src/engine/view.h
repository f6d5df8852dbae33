// A render view: camera, projection, clip planes, light and fog settings, the
// target buffers and the list of triangles that survived culling, with the
// operations that set it up.
#pragma once
#include <cstdint>

#include "engine/matrix.h"
#include "engine/vec_math.h"

struct Face;
struct Camera;

constexpr int MAX_CLIP_PLANES = 32;
// Plane order of a view: bit i of every outcode and clip mask is plane i.
enum : int {
    PLANE_LEFT = 0,
    PLANE_RIGHT = 1,
    PLANE_BOTTOM = 2,
    PLANE_TOP = 3,
    PLANE_NEAR = 4,
    PLANE_FAR = 5,
};

// Cull modes: back faces, front faces, none.
enum : int {
    CULL_BACK = 0,
    CULL_FRONT = 1,
    CULL_NONE = 2,
};

// Side of the square picture a projector view projects.
constexpr int LIGHT_BUFFER_SIDE = 256;

struct View {
    int width, height;            // target size in pixels
    float centre_x, centre_y;     // projection centre
    float scale_x, scale_y;       // projection scales in pixels
    float fov_x, fov_y;           // radians
    Plane planes[MAX_CLIP_PLANES];  // camera space; inside when dot(p, n) >= d
    int plane_count;              // 5, or 6 with the far plane
    int fog_enabled;              // depth cueing and colour clamp at draw time
    float fog_start, fog_end;     // camera-space z
    int face_count;               // triangles listed
    Face** face_list;             // capacity max_faces
    Matrix4 camera_matrix;        // world to camera
    float ambient[3];             // r, g, b, 0 to 1
    int cull_mode;                // CULL_BACK, CULL_FRONT or CULL_NONE
    uint32_t* pixels;             // frame drawn into
    int32_t* depth_buffer;        // same layout as the frame
    int row_bytes;
    int pitch;                    // row_bytes / 4
    uint32_t* projector_image;    // 256 x 256 picture of the projected light
    // The capacity face_list was created with; listing stops there.
    int max_faces;
};

// Clears the view, allocates the face list, sets size, centre, a 60 degree
// field of view, no ambient light, no fog and the identity camera. Returns 1,
// or 0 when the list cannot be allocated.
int view_create(View* view, int max_faces, int width, int height);

// Field of view in degrees across the width (0.75 of it across the height):
// sets the scales and the five clip planes, dropping a far plane.
void view_set_fov(View* view, float fov);
// The same with the vertical angle equal to the horizontal one.
void view_set_fov_square(View* view, float fov);
// Far plane at z = far (six planes) and the depth-cueing range fog_start..far.
void view_set_far(View* view, float fog_start, float far);
// Depth cueing on or off; six active planes when on, five when off.
void view_set_fog(View* view, int on);
void view_set_ambient(View* view, float r, float g, float b);
void view_set_cull(View* view, int mode);
void view_set_target(View* view, uint32_t* pixels, int32_t* depth_buffer, int row_bytes);

// Camera matrix from the camera's animated position, target and roll, then
// the field of view from its animated field-of-view track.
void view_from_camera(View* view, const Camera* camera);

// Empties the face list.
void view_clear(View* view);
