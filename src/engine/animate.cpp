// Keyframe animation of the node hierarchy.
#include "engine/animate.h"

#include <cmath>
#include <vector>

namespace {
// Reused from frame to frame so that animating allocates nothing once the
// deepest branch has been seen.
std::vector<Node*> pending;
} // namespace

void node_animate(Node* node, float t)
{
    Matrix4 m;
    mat_identity(&m);
    if (node->has_scale) {
        track_eval_vector(&node->scale, t);
        Matrix4 s;
        mat_scaling(&s, node->scale.value.x, node->scale.value.y, node->scale.value.z);
        mat_mul(&m, &s, &m);
    }
    if (node->has_rotation) {
        track_eval_rotation(&node->rotation, t);
        mat_mul(&m, &node->rotation.value, &m);
    }
    if (node->has_position) {
        track_eval_vector(&node->position, t);
        m.m[12] += node->position.value.x;
        m.m[13] += node->position.value.y;
        m.m[14] += node->position.value.z;
    }
    if (node->has_colour)
        track_eval_vector(&node->colour, t);
    if (node->has_fov)
        track_eval_scalar(&node->fov, t);
    if (node->has_roll)
        track_eval_scalar(&node->roll, t);
    if (node->has_extra)
        track_eval_scalar(&node->extra, t);
    if (node->parent)
        mat_mul(&m, &node->parent->matrix, &m);
    mat_copy(&m, &node->matrix);
}

void scene_animate(Scene* scene, float t)
{
    const float frame = scene->kf_end != 0 ? std::fmod(t, static_cast<float>(scene->kf_end)) : 0.0f;
    // Depth first, children in order, a parent always before its children:
    // the order of the recursive walk, without its depth limit.
    pending.clear();
    pending.push_back(&scene->root);
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node_animate(node, frame);
        if (!node->children)
            continue;
        for (int i = node->child_count - 1; i >= 0; --i)
            if (node->children[i])
                pending.push_back(node->children[i]);
    }
}
