// The 3D Studio scene reader: mesh objects, materials, lights, cameras and
// the keyframer hierarchy of a scene file, read into a Scene.
#pragma once
#include "engine/scene.h"

// Reads the scene file named `path` (a data name, "3d\\catwalk.3ds") into
// `scene`, positions multiplied by `scale` and turned from the file's Z-up
// axes into the engine's Y-up axes. A counting pass sizes the scene, a
// filling pass fills it, and every mesh object is then prepared (normals,
// face coordinates, bounds). The caller links the hierarchy afterwards.
//
// Returns 1, or 0 when an allocation failed. A missing file, a file that is
// not a scene file, and a damaged one end the program with a message.
int load_3ds(Scene* scene, const char* path, float scale);
