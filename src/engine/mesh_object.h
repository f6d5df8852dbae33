// Operations on one mesh object's vertices and faces: preparation after
// loading (axes, normals, coordinates, seams, bounds) and the per-frame or
// set-up changes demo code makes (environment mapping, flipped normals,
// materials).
#pragma once
#include "engine/scene.h"

// An object's slice [first, end) of the scene's vertex or face array, cut to
// what the array holds, so loops over it stay inside the scene.
struct ObjectRange {
    int first, end;
};

ObjectRange object_vertex_range(const MeshObject* object);
ObjectRange object_face_range(const MeshObject* object);

// Exchanges y and z of every vertex position.
void object_swap_yz(MeshObject* object);

// Face normals and smoothed vertex normals; for an object without file
// texture coordinates, u, v generated from the normals.
void object_prepare(MeshObject* object);

// Copies vertex u, v into each face's corner_uv and repairs texture seams of
// faces flagged as wrapping in u or v.
void object_copy_face_uvs(MeshObject* object);

// The eight corners of the object-space bounding box.
void object_compute_bounds(MeshObject* object);

// Multiplies every vertex normal by -1.
void object_flip_normals(MeshObject* object);

// Sets the material of every face of the object.
void object_set_material(MeshObject* object, Material* material);

// Spherical environment mapping from the camera-space vertex normals into
// every face's corner_uv, and into the faces chained behind each.
void object_env_map_uvs(MeshObject* object);
