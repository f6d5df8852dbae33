// Per-frame keyframe animation of a scene: every reachable node's tracks are
// evaluated and its matrix composed with its parent's, down from the root.
#pragma once
#include "engine/scene.h"

// Animates the hierarchy at t frames, wrapped at the scene's segment end
// (a scene whose segment end is 0 is animated at frame 0).
void scene_animate(Scene* scene, float t);

// One node's step: evaluates its tracks at t and stores scale * rotation,
// plus position, times the parent's matrix into node->matrix. Children are
// not visited.
void node_animate(Node* node, float t);
