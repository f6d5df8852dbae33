// Drawing the loaded scenes with the program's pipeline the way its parts
// draw them, and the passes the stills need: a shading pass through a
// light-probe picture mapped by the surface normals, and a coverage pass.
#pragma once
#include <functional>
#include <vector>

#include "datagen/scenes/engine_scene.h"

// Which objects a pass draws (all when empty).
using ObjectFilter = std::function<bool(const MeshObject*)>;

// The ordinary pass: transform, sort far to near, draw.
void draw_scene(EngineScene* scene, EngineFrame* frame, const ObjectFilter& filter = nullptr);

// The objects drawn with the probe picture (256 x 256) looked up by each
// corner's camera-space normal, perspective-correct and depth-tested.
void draw_shading(EngineScene* scene, EngineFrame* frame, uint32_t* probe, const ObjectFilter& filter = nullptr);

// The objects filled flat black without a depth test (a coverage mask).
void draw_coverage(EngineScene* scene, EngineFrame* frame, const ObjectFilter& filter = nullptr);

// A soft studio light probe: light from the upper left and a rim from behind.
std::vector<uint32_t> studio_probe(float warmth);
