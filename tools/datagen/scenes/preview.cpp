// The preview renderer: per-face flat shading, a depth buffer, PNG output.
#include "datagen/scenes/preview.h"

#include <algorithm>
#include <cmath>

#include "datagen/scenes/camera_path.h"
#include "datagen/scenes/rotation.h"
#include "shell/frame_capture.h"

namespace {
// Renders scene meshes into a picture in memory and writes it as a PNG. Each triangle goes from
// world to camera to picture space, is dropped if it is too near or faces away, and is then filled
// with a single colour taken from its material's name and the light. The pixel and depth arrays
// share one row-by-row index. Depth testing lets meshes be drawn in any order, but lines and
// pasted pictures ignore it and overwrite what is there, so they belong after the meshes they
// should cover. Clear between pictures.
uint32_t material_colour(const std::string& name)
{
    struct Entry {
        const char* name;
        uint32_t rgb;
    };
    static const Entry table[] = {
        {"face", 0xE8B8A0}, {"hair", 0x302018}, {"black", 0x303038}, {"skin", 0xD8A890},
        {"ArmGlove", 0x8040C0}, {"ChestFront", 0xC03080}, {"ChestBack", 0x902060}, {"HipFront", 0x3040C0},
        {"HipBack", 0x203090}, {"Cat_Floor", 0x6060A0}, {"Cat_Side", 0x404080}, {"Gold", 0xE0B040},
        {"Pole", 0xA0A0B0}, {"Rope", 0xC02040}, {"Mik", 0x909090}, {"Material #32", 0x505058},
        {"CAR", 0xC03030}, {"CAR2", 0x3060C0},
    };
    // The whole name must match, including case, so "CAR" and "CAR2" stay distinct.
    for (const Entry& e : table)
        if (name == e.name)
            return e.rgb;
    // A name outside the table is hashed to a colour, so it looks the same in every run.
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    // The masks keep each channel between 0x40 and 0xDF, so a hashed colour is neither black nor
    // white.
    return 0x404040 | (h & 0x9F9F9F);
}
} // namespace

// Subtracts the mesh's origin, then measures each vertex along the three axis rows. Scaled or
// skewed axes would give wrong results, because no true inverse is computed.
std::vector<Vec3> local_vertices(const MeshSpec& mesh)
{
    const Matrix4& a = mesh.axes;
    Vec3 origin{a[12], a[13], a[14]};
    std::vector<Vec3> out;
    for (const Vec3& v : mesh.vertices) {
        Vec3 d = v_sub(v, origin);
        // The axes are orthonormal (or mirrored), so the inverse is the transpose.
        out.push_back({d.x * a[0] + d.y * a[1] + d.z * a[2], d.x * a[4] + d.y * a[5] + d.z * a[6],
                       d.x * a[8] + d.y * a[9] + d.z * a[10]});
    }
    return out;
}

// The depth array takes its size from pixels_, so pixels_ must stay declared before depth_ in the
// class.
Preview::Preview(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height), depth_(pixels_.size(), 0.0f)
{
}

void Preview::clear(uint32_t rgb)
{
    std::fill(pixels_.begin(), pixels_.end(), rgb);
    // Depth holds 1/z, so zero means infinitely far and anything drawn in front of the camera
    // beats it.
    std::fill(depth_.begin(), depth_.end(), 0.0f);
    drawn_ = 0;
}

void Preview::draw(const SceneModel& model, const MeshSpec& mesh, const Matrix4* world, const Matrix4& view, float fov,
                   Vec3 local_offset)
{
    std::vector<Vec3> points;
    // The local offset is added before the world matrix, so it turns with the object; without a
    // world matrix it is ignored.
    if (world) {
        points = local_vertices(mesh);
        for (Vec3& p : points)
            p = transform_point(v_add(p, local_offset), *world);
    } else {
        points = mesh.vertices;
    }
    std::vector<Vec3> cam(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        cam[i] = transform_point(points[i], view);
    // This direction points towards the light in world space, so shading uses the world normal and
    // does not change as the camera moves.
    const Vec3 light = v_normalise({-0.4f, 0.7f, -0.6f});
    for (const TriSpec& f : mesh.faces) {
        const Vec3 &a = points[f.a], &b = points[f.b], &c = points[f.c];
        Vec3 n = v_normalise(outward_normal(a, b, c));
        const Vec3 &ca = cam[f.a], &cb = cam[f.b], &cc = cam[f.c];
        // There is no clipping: one corner nearer than 1 drops the whole triangle. This also keeps
        // the divisions by z below well away from zero.
        if (ca.z < 1 || cb.z < 1 || cc.z < 1)
            continue;
        // The camera sits at the origin of this space, so ca is also the line of sight to the
        // triangle.
        Vec3 cn = outward_normal(ca, cb, cc);
        if (v_dot(cn, ca) >= 0)
            continue;  // facing away from the camera
        float sx[3], sy[3];
        project(ca, fov, width_, height_, &sx[0], &sy[0]);
        project(cb, fov, width_, height_, &sx[1], &sy[1]);
        project(cc, fov, width_, height_, &sx[2], &sy[2]);
        float w[3] = {1 / ca.z, 1 / cb.z, 1 / cc.z};
        // Faces turned from the light keep 0.35 of their colour and a face square to it gets all
        // of it. A channel of 200 thus ranges from 70 to 200.
        float shade = 0.35f + 0.65f * std::max(0.0f, v_dot(n, light));
        uint32_t base = f.material >= 0 ? material_colour(model.materials[f.material].name) : 0x808080;
        uint32_t rgb = 0;
        for (int s = 0; s < 3; ++s) {
            float ch = static_cast<float>((base >> (8 * s)) & 255) * shade;
            rgb |= static_cast<uint32_t>(std::min(255.0f, ch)) << (8 * s);
        }
        // This is twice the signed area. Triangles seen edge-on are skipped because the weights
        // below divide by it.
        float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (std::fabs(area) < 1e-6f)
            continue;
        // The box is clamped to the picture. A triangle wholly outside gets a start beyond its
        // end, so the loops do not run.
        int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
        int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
        int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
        int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
        bool any = false;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                // Dividing by the signed area makes all three weights positive inside the triangle
                // whichever way it winds on screen.
                float l0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                float l1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                float l2 = 1 - l0 - l1;
                if (l0 < 0 || l1 < 0 || l2 < 0)
                    continue;
                // Under perspective 1/z varies linearly across the picture while z does not, so
                // blending the reciprocals gives the right depth.
                float d = l0 * w[0] + l1 * w[1] + l2 * w[2];
                size_t at = static_cast<size_t>(y) * width_ + x;
                // Larger means nearer. On a tie the pixel drawn first stays.
                if (d > depth_[at]) {
                    depth_[at] = d;
                    pixels_[at] = rgb;
                    any = true;
                }
            }
        // Counts triangles that won at least one pixel when drawn, even if later ones cover them.
        if (any)
            ++drawn_;
    }
}

void Preview::line(Vec3 a, Vec3 b, const Matrix4& view, float fov, uint32_t rgb)
{
    Vec3 ca = transform_point(a, view), cb = transform_point(b, view);
    float ax, ay, bx, by;
    // The line is dropped whole if either end fails to project; it is not cut at the view's edge.
    if (!project(ca, fov, width_, height_, &ax, &ay) || !project(cb, fov, width_, height_, &bx, &by))
        return;
    line2d(ax, ay, bx, by, rgb);
}

void Preview::line2d(float ax, float ay, float bx, float by, uint32_t rgb)
{
    // The added 1 keeps steps above zero for a line of no length and places the samples less than
    // a pixel apart.
    int steps = static_cast<int>(std::max(std::fabs(bx - ax), std::fabs(by - ay))) + 1;
    // A line whose longer extent reaches 3999 pixels is not drawn at all, which bounds the work
    // for ends far off the picture.
    for (int i = 0; i <= steps && steps < 4000; ++i) {
        float t = static_cast<float>(i) / steps;
        int x = static_cast<int>(ax + (bx - ax) * t), y = static_cast<int>(ay + (by - ay) * t);
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            pixels_[static_cast<size_t>(y) * width_ + x] = rgb;
    }
}

void Preview::paste(const Preview& other, int x, int y)
{
    for (int j = 0; j < other.height_; ++j)
        for (int i = 0; i < other.width_; ++i) {
            int tx = x + i, ty = y + j;
            // Parts falling outside are cut off. Only colours are copied; this picture's depth
            // stays as it was.
            if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_)
                pixels_[static_cast<size_t>(ty) * width_ + tx] = other.pixels_[static_cast<size_t>(j) * other.width_ + i];
        }
}

bool Preview::save(const std::string& path) const
{
    std::string error;
    // The error text is discarded, so callers learn only whether saving worked.
    return write_frame_png(path, pixels_.data(), width_, height_, &error);
}
