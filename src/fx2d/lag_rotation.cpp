// The saved rest shape, the ring of rotation slots and the per-frame rewrite
// of the lagging object.
#include "fx2d/lag_rotation.h"

#include <cmath>
#include <new>

#include "shell/build_variant.h"

namespace {

LagVertex* saved = nullptr;
int saved_count = 0;
LagSlot* slots = nullptr;
int slot_count = 0;

// Objects reaching farther than about 100,000 units share the outermost
// slots rather than asking for a slot per ring.
constexpr int max_slots = 65536;

// demo-lite's running lag: whether the first call has been made and the
// total angles put into slot 0.
bool lite_started = false;
Vec3 lite_total = {0.0f, 0.0f, 0.0f};

}

int lag_init(MeshObject* object)
{
    const int count = object->vertex_count > 0 ? object->vertex_count : 0;
    LagVertex* vertices = new (std::nothrow) LagVertex[count > 0 ? count : 1];
    if (!vertices)
        return 0;
    const Vertex* source = object->scene->vertices + object->first_vertex;
    float largest_sq = 0.0f;
    for (int i = 0; i < count; ++i) {
        vertices[i].position = source[i].position;
        vertices[i].normal = source[i].normal;
        vertices[i].slot = 0;
        // A position of infinite or undefined length does not size the
        // ring; such vertices go to the outermost slot.
        const float sq = vec3_length_sq(&source[i].position);
        if (sq > largest_sq && std::isfinite(sq))
            largest_sq = sq;
    }
    const double rings = std::ceil(std::sqrt(largest_sq) * 0.65);
    const int n = rings < max_slots - 3 ? static_cast<int>(rings) + 3 : max_slots;
    LagSlot* ring = new (std::nothrow) LagSlot[n]();
    if (!ring) {
        delete[] vertices;
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        const float index = std::floor(vec3_length(&vertices[i].position) * 0.65f);
        vertices[i].slot = index >= 0.0f && index < static_cast<float>(n) ? static_cast<int>(index) : n - 1;
    }

    delete[] saved;
    delete[] slots;
    saved = vertices;
    saved_count = count;
    slots = ring;
    slot_count = n;
    lite_started = false;
    return 1;
}

void lag_set_angles(float ax, float ay, float az, float elapsed)
{
    if (!slots)
        return;
    const int n = slot_count;
    if (lite_build()) {
        if (!lite_started) {
            lite_started = true;
            for (int j = 0; j < n; ++j) {
                const float steps = static_cast<float>(n - 1 - j);
                slots[j].ax = ax * steps;
                slots[j].ay = ay * steps;
                slots[j].az = az * steps;
                slots[j].valid = 0;
            }
            lite_total = {slots[0].ax, slots[0].ay, slots[0].az};
            return;
        }
        lite_total.x += ax;
        lite_total.y += ay;
        lite_total.z += az;
        for (int j = n - 1; j > 0; --j) {
            slots[j].ax = slots[j - 1].ax;
            slots[j].ay = slots[j - 1].ay;
            slots[j].az = slots[j - 1].az;
        }
        slots[0].ax = lite_total.x;
        slots[0].ay = lite_total.y;
        slots[0].az = lite_total.z;
        for (int j = 0; j < n; ++j)
            slots[j].valid = 0;
        return;
    }

    const float k = 30.0f * elapsed;
    for (int j = 0; j < n; ++j) {
        const float steps = k + static_cast<float>(n - 1 - j);
        slots[j].ax = ax * steps;
        slots[j].ay = ay * steps;
        slots[j].az = az * steps;
        slots[j].valid = 0;
    }
}

void lag_apply(MeshObject* object)
{
    if (!saved)
        return;
    // Only the vertices that were saved are rewritten.
    const int count = object->vertex_count < saved_count ? object->vertex_count : saved_count;
    Vertex* vertices = object->scene->vertices + object->first_vertex;
    for (int i = 0; i < count; ++i) {
        const LagVertex& s = saved[i];
        LagSlot& slot = slots[s.slot];
        if (!slot.valid) {
            mat_euler(&slot.matrix, slot.ax, slot.ay, slot.az);
            slot.valid = 1;
        }
        mat_transform_point(&s.position, &slot.matrix, &vertices[i].position);
        mat_rotate_vector(&s.normal, &slot.matrix, &vertices[i].normal);
    }
}

int lag_slot_count()
{
    return slot_count;
}

const LagSlot* lag_slots()
{
    return slots;
}

const LagVertex* lag_vertices()
{
    return saved;
}
