// The saved rest shape, the ring of rotation slots and the per-frame rewrite
// of the lagging object.
#include "engine/lag_rotation.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

// Objects reaching farther than about 100,000 units share the outermost
// slots rather than asking for a slot per ring.
constexpr int max_slots = 65536;

}

// Both arrays are allocated before lag is touched, so a failed allocation leaves the previous
// shape and slots usable. Each vertex gets the slot floor(distance * 0.65).
int lag_init(LagRotation& lag, MeshObject* object, bool lite)
{
    const int count = object->vertex_count > 0 ? object->vertex_count : 0;
    std::unique_ptr<LagVertex[]> vertices(new (std::nothrow) LagVertex[count > 0 ? count : 1]);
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
    // With the farthest vertex at 10 units, rings is ceil(6.5) = 7 and n is 10, while that vertex
    // falls in slot 6. The comparison is made in double, before the cast, so a huge radius cannot
    // overflow the int.
    const int n = rings < max_slots - 3 ? static_cast<int>(rings) + 3 : max_slots;
    std::unique_ptr<LagSlot[]> ring(new (std::nothrow) LagSlot[n]());
    if (!ring)
        return 0;
    for (int i = 0; i < count; ++i) {
        const float index = std::floor(vec3_length(&vertices[i].position) * 0.65f);
        // NaN fails the first comparison and infinity the second, so both land in slot n - 1 and
        // lag_apply can index the ring unchecked.
        vertices[i].slot = index >= 0.0f && index < static_cast<float>(n) ? static_cast<int>(index) : n - 1;
    }

    lag.saved = std::move(vertices);
    lag.saved_count = count;
    lag.slots = std::move(ring);
    lag.slot_count = n;
    lag.lite = lite;
    lag.lite_started = false;
    return 1;
}

void lag_set_angles(LagRotation& lag, float ax, float ay, float az, float elapsed)
{
    if (!lag.slots)
        return;
    LagSlot* const slots = lag.slots.get();
    const int n = lag.slot_count;
    if (lag.lite) {
        if (!lag.lite_started) {
            // The first lite call only seeds the ramp: with n = 4 and a step of 0.1 the slots hold
            // 0.3, 0.2, 0.1, 0. The next call gives 0.4, 0.3, 0.2, 0.1.
            lag.lite_started = true;
            for (int j = 0; j < n; ++j) {
                const float steps = static_cast<float>(n - 1 - j);
                slots[j].ax = ax * steps;
                slots[j].ay = ay * steps;
                slots[j].az = az * steps;
                slots[j].valid = 0;
            }
            lag.lite_total = {slots[0].ax, slots[0].ay, slots[0].az};
            return;
        }
        lag.lite_total.x += ax;
        lag.lite_total.y += ay;
        lag.lite_total.z += az;
        // Runs from the outer end down so that each slot takes its inner neighbour's old angles
        // before those are overwritten. A changed step therefore travels outward one slot per
        // call.
        for (int j = n - 1; j > 0; --j) {
            slots[j].ax = slots[j - 1].ax;
            slots[j].ay = slots[j - 1].ay;
            slots[j].az = slots[j - 1].az;
        }
        slots[0].ax = lag.lite_total.x;
        slots[0].ay = lag.lite_total.y;
        slots[0].az = lag.lite_total.z;
        for (int j = 0; j < n; ++j)
            slots[j].valid = 0;
        return;
    }

    // Angles are rebuilt from elapsed, not accumulated, so skipped frames do no harm. At 0.5
    // seconds with n = 10, slot 0 turns 24 steps and slot 9 turns 15.
    const float k = 30.0f * elapsed;
    for (int j = 0; j < n; ++j) {
        const float steps = k + static_cast<float>(n - 1 - j);
        slots[j].ax = ax * steps;
        slots[j].ay = ay * steps;
        slots[j].az = az * steps;
        slots[j].valid = 0;
    }
}

// Starts from the saved shape every time, so rounding errors do not build up over frames.
void lag_apply(LagRotation& lag, MeshObject* object)
{
    if (!lag.saved)
        return;
    // Only the vertices that were saved are rewritten.
    const int count = object->vertex_count < lag.saved_count ? object->vertex_count : lag.saved_count;
    Vertex* vertices = object->scene->vertices + object->first_vertex;
    for (int i = 0; i < count; ++i) {
        const LagVertex& s = lag.saved[i];
        LagSlot& slot = lag.slots[s.slot];
        // Vertices in one ring share a matrix, so it is built once per change of angles;
        // lag_set_angles must clear valid or old matrices would stay in use.
        if (!slot.valid) {
            mat_euler(&slot.matrix, slot.ax, slot.ay, slot.az);
            slot.valid = 1;
        }
        mat_transform_point(&s.position, &slot.matrix, &vertices[i].position);
        mat_rotate_vector(&s.normal, &slot.matrix, &vertices[i].normal);
    }
}
