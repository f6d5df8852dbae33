// A tiny flat-shaded software renderer for looking at the generated scenes
// and poses while building them (debug output of the generator, not the
// show's renderer).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/scenes/scene_model.h"

class Preview {
public:
    Preview(int width, int height);
    void clear(uint32_t rgb);
    // Draws a mesh. With `world`, its vertices are first taken into the
    // object's own frame (as the loader does) and then placed by `world`;
    // without, they are drawn where the file stores them.
    void draw(const SceneModel& model, const MeshSpec& mesh, const Matrix4* world, const Matrix4& view, float fov,
              Vec3 local_offset = {0, 0, 0});
    // A line between two world points.
    void line(Vec3 a, Vec3 b, const Matrix4& view, float fov, uint32_t rgb);
    // A line between two picture points.
    void line2d(float x0, float y0, float x1, float y1, uint32_t rgb);
    // Pastes another preview into this one at (x, y).
    void paste(const Preview& other, int x, int y);
    bool save(const std::string& path) const;
    int width() const { return width_; }
    int height() const { return height_; }
    int drawn_triangles() const { return drawn_; }

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
    std::vector<float> depth_;
    int drawn_ = 0;
};

// An object's vertices in its own frame, as the loader leaves them.
std::vector<Vec3> local_vertices(const MeshSpec& mesh);
