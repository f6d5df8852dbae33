// The generated scenes as the program sees them: read back with its own
// scene loader, prepared as its set-up prepares them (the right hand moved,
// the mirrored parts' normals turned, textures bound by material name), and
// drawn with its own render pipeline.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datagen/scenes/dancer.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "raster/raster.h"

enum class ShowScene { Catwalk, Box, Mirror, Hall, City, Dings, Cube };

// A loaded scene and the textures bound to it (kept alive with it).
class EngineScene {
public:
    // Reads the scene of the data set (the data directory must be set) and
    // prepares it; with `textured`, binds its textures from the data set as
    // the show does. Returns null (after a message) when it cannot be read.
    static std::unique_ptr<EngineScene> load(ShowScene which, bool textured);
    ~EngineScene();
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    Scene* scene() { return &scene_; }
    // The dancer's parts posed as a motion file would pose them.
    void pose(const Pose& pose);
    bool is_dancer(const MeshObject* object) const;

private:
    EngineScene() = default;
    bool bind(const char* material, const char* file, int32_t mode);

    Scene scene_{};
    std::vector<std::vector<uint32_t>> textures_;
};

// A 320 x 240 frame with its depth buffer and a view onto it.
class EngineFrame {
public:
    EngineFrame(int width = 320, int height = 240);
    ~EngineFrame();
    EngineFrame(const EngineFrame&) = delete;
    EngineFrame& operator=(const EngineFrame&) = delete;

    void clear(uint32_t colour);
    void clear_depth();
    View* view() { return &view_; }
    Rasterizer& raster() { return raster_; }
    uint32_t* pixels() { return pixels_.data(); }
    const std::vector<uint32_t>& frame() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Points the view at eye -> target with a field of view in degrees.
    void look(Vec3 eye, Vec3 target, float fov);
    bool save_png(const std::string& path) const;

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
    std::vector<int32_t> depth_;
    View view_{};
    Rasterizer raster_;
};

// A data-set texture brought to a power-of-two size as the show's set-up
// does; empty with code 0 when the file cannot be read.
struct TextureData {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0, size_code = 0;
};
TextureData load_texture(const char* path);
