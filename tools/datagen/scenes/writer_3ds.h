// Writes a scene description as a 3D Studio mesh file: Z-up axes, meshes with
// local axes, face material groups and texture coordinates, lights with their
// colour, cameras, materials and the keyframer section.
#pragma once
#include <cstdint>
#include <vector>

#include "datagen/scenes/scene_model.h"

// The chunk identifiers the file uses.
enum : uint16_t {
    CHUNK_MAIN = 0x4D4D,
    CHUNK_VERSION = 0x0002,
    CHUNK_COLOUR_F = 0x0010,
    CHUNK_MESH_DATA = 0x3D3D,
    CHUNK_MESH_VERSION = 0x3D3E,
    CHUNK_MASTER_SCALE = 0x0100,
    CHUNK_NAMED_OBJECT = 0x4000,
    CHUNK_TRIANGLES = 0x4100,
    CHUNK_VERTICES = 0x4110,
    CHUNK_FACES = 0x4120,
    CHUNK_FACE_MATERIAL = 0x4130,
    CHUNK_TEXCOORDS = 0x4140,
    CHUNK_LOCAL_AXES = 0x4160,
    CHUNK_LIGHT = 0x4600,
    CHUNK_CAMERA = 0x4700,
    CHUNK_MATERIAL = 0xAFFF,
    CHUNK_MATERIAL_NAME = 0xA000,
    CHUNK_TEXTURE_MAP = 0xA200,
    CHUNK_MAP_FILE = 0xA300,
    CHUNK_KEYFRAMER = 0xB000,
    CHUNK_OBJECT_NODE = 0xB002,
    CHUNK_CAMERA_NODE = 0xB003,
    CHUNK_TARGET_NODE = 0xB004,
    CHUNK_LIGHT_NODE = 0xB005,
    CHUNK_KF_SEGMENT = 0xB008,
    CHUNK_KF_HEADER = 0xB00A,
    CHUNK_NODE_HEADER = 0xB010,
    CHUNK_INSTANCE_NAME = 0xB011,
    CHUNK_PIVOT = 0xB013,
    CHUNK_POSITION_TRACK = 0xB020,
    CHUNK_ROTATION_TRACK = 0xB021,
    CHUNK_SCALE_TRACK = 0xB022,
    CHUNK_FOV_TRACK = 0xB023,
    CHUNK_ROLL_TRACK = 0xB024,
    CHUNK_COLOUR_TRACK = 0xB025,
    CHUNK_NODE_ID = 0xB030,
};

// The file's bytes. The model's nodes must be numbered (number_nodes).
std::vector<uint8_t> write_3ds(const SceneModel& model);
