// Speed of the span operations (pixels per second over 320-pixel rows of a
// 320 x 240 frame) and of a full scene pass: transform, light, cull, sort,
// clip and draw about 2500 visible textured triangles at 320 x 240.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "engine/mesh_object.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "raster/raster.h"
#include "raster/span_ops.h"
#include "raster/texture_size.h"

namespace {

constexpr int W = 320, H = 240;

// The buffers and the one span state that all span operations are timed on. Depth starts at 0 and
// is not cleared between passes, so an operation that tests depth can meet values left by earlier
// passes or by other operations.
struct SpanTarget {
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H);
    std::vector<int32_t> depth = std::vector<int32_t>(W * H, 0);
    std::vector<uint32_t> texture = std::vector<uint32_t>(256 * 256);
    SpanState span{};
    SpanTarget()
    {
        std::mt19937 rng(5);
        for (uint32_t& t : texture)
            t = rng() & 0xFFFFFF;
        for (uint32_t& p : frame)
            p = rng() & 0xFFFFFF;
    }
};

SpanTarget& span_target()
{
    static SpanTarget t;
    return t;
}

// One frame's worth of 320-pixel rows through the span, each row walking the
// texture diagonally with colour and intensity ramps.
void bench_span(benchmark::State& state, SpanOperation op)
{
    SpanTarget& t = span_target();
    for (auto _ : state) {
        for (int y = 0; y < H; ++y) {
            // The fields are set again for every row, so nothing an operation changes in the span
            // can carry over into the next row.
            t.span.dst = t.frame.data() + y * W;
            t.span.zptr = t.depth.data() + y * W;
            t.span.count = W;
            t.span.texels = t.texture.data();
            // Coordinates are 16.16 fixed point on a 256 x 256 texture. u >> 16 masked by 255
            // gives the column, and v >> 8 masked by 0xFF00 gives the row already times 256: v = 3
            // << 16 yields 768, the start of row 3.
            t.span.u_shift = 16;
            t.span.u_mask = 255;
            t.span.v_shift = 8;
            t.span.v_mask = 0xFF00;
            t.span.u = y << 16;
            t.span.v = y << 15;
            // 0xB000 is 0.6875 texel per pixel and 0x5000 is 0.3125, so a row of 320 pixels
            // crosses 220 texels in u and 100 in v.
            t.span.du = 0xB000;
            t.span.dv = 0x5000;
            t.span.z = 1000 + y;
            t.span.dz = 1;
            // The ramps stay below 256 over the whole row: shade climbs by 0.5 per pixel from 20
            // towards 180, and the colours by 0.375 from 30 towards 150.
            t.span.shade = 20 << 16;
            t.span.dshade = 0x8000;
            t.span.r = t.span.g = t.span.b = 30 << 16;
            t.span.dr = t.span.dg = t.span.db = 0x6000;
            // Rows of the table are 256 entries long, so 178 << 8 is the start of row 178.
            t.span.opacity_row = mul_table.data() + (178 << 8);
            op(t.span);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

BENCHMARK_CAPTURE(bench_span, copy_depth, span_copy_depth);
BENCHMARK_CAPTURE(bench_span, copy, span_copy);
BENCHMARK_CAPTURE(bench_span, shade, span_shade);
BENCHMARK_CAPTURE(bench_span, rgb_depth, span_rgb_depth);
BENCHMARK_CAPTURE(bench_span, rgb, span_rgb);
BENCHMARK_CAPTURE(bench_span, half_depth, span_half_depth);
BENCHMARK_CAPTURE(bench_span, add_shade_test, span_add_shade_test);
BENCHMARK_CAPTURE(bench_span, add_shade_depth, span_add_shade_depth);
BENCHMARK_CAPTURE(bench_span, add_opacity, span_add_opacity);
BENCHMARK_CAPTURE(bench_span, add_opacity_depth, span_add_opacity_depth);

// A row of textured spheres in front of the camera, about half of whose
// triangles face it, plus a floor, lit by one light.
struct BenchScene {
    // add_sphere stores the address of this member in each object, so a BenchScene must stay where
    // it was constructed and must not be copied or moved.
    Scene scene{};
    View view{};
    Rasterizer raster;
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    std::vector<int32_t> depth = std::vector<int32_t>(W * H, 0);
    std::vector<uint32_t> texture = std::vector<uint32_t>(256 * 256);

    // Appends one object to the scene's shared arrays: (rings + 1) * (segments + 1) vertices and 2
    // * rings * segments faces. With 18 rings and 28 segments that is 551 vertices and 1008 faces.
    // The caller has to keep the totals within the sizes given to scene_create.
    void add_sphere(Vec3 c, float r, int rings, int segments, Material* m)
    {
        MeshObject* o = &scene.objects[scene.object_count++];
        o->scene = &scene;
        o->first_vertex = scene.vertex_count;
        o->first_face = scene.face_count;
        for (int i = 0; i <= rings; ++i)
            for (int j = 0; j <= segments; ++j) {
                const float a = 3.1415927f * static_cast<float>(i) / static_cast<float>(rings);
                const float b = 6.2831853f * static_cast<float>(j) / static_cast<float>(segments);
                Vertex& v = scene.vertices[scene.vertex_count++];
                v.position = {c.x + r * std::sin(a) * std::cos(b), c.y + r * std::cos(a),
                              c.z + r * std::sin(a) * std::sin(b)};
                // The last column, j = segments, lies on the first but has u = 512 instead of 0.
                // Without these doubled vertices the last strip would run the texture backwards to
                // 0.
                v.u = 512.0f * static_cast<float>(j) / static_cast<float>(segments);
                v.v = 256.0f * static_cast<float>(i) / static_cast<float>(rings);
            }
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                const int p0 = o->first_vertex + i * (segments + 1) + j;
                // The corners in order round the quad, with the next ring segments + 1 vertices
                // further on. For 28 segments and p0 = 0 they are 0, 1, 30, 29.
                const int quad[4] = {p0, p0 + 1, p0 + segments + 2, p0 + segments + 1};
                for (int t = 0; t < 2; ++t) {
                    Face& f = scene.faces[scene.face_count++];
                    // Splits the quad along its diagonal: corners 0, 1, 2 for t = 0 and 0, 2, 3
                    // for t = 1. At each pole two corners coincide, so one of the two triangles
                    // has practically no area.
                    const int idx[3] = {quad[0], quad[1 + t], quad[2 + t]};
                    for (int k = 0; k < 3; ++k) {
                        f.index[k] = idx[k];
                        // Points into the scene's vertex array, so that array must not be moved
                        // once faces exist.
                        f.vertex[k] = &scene.vertices[idx[k]];
                    }
                    f.material = f.alt_material = m;
                }
            }
        // The counts follow from how far the shared totals have moved, and must be set before the
        // object_ calls below, which are given only the object.
        o->vertex_count = scene.vertex_count - o->first_vertex;
        o->face_count = scene.face_count - o->first_face;
        o->has_uv = 1;
        object_prepare(o);
        object_copy_face_uvs(o);
        object_compute_bounds(o);
        mat_identity(&o->world_matrix);
    }

    explicit BenchScene(int32_t mode)
    {
        std::mt19937 rng(9);
        for (uint32_t& t : texture)
            t = rng() & 0xFFFFFF;
        scene_create(&scene, 20000, 20000, 8, 1, 0, 0);
        scene_add_material(&scene, "tex");
        Material* m = &scene.materials[1];
        material_set_texture(m, texture.data(), mode, 0, 1);
        add_sphere({-2.4f, 0.1f, 7.5f}, 2.1f, 18, 28, m);
        add_sphere({0.0f, 0.4f, 9.0f}, 2.8f, 18, 30, m);
        add_sphere({2.5f, -0.1f, 7.5f}, 2.1f, 18, 28, m);
        add_sphere({0.2f, -1.6f, 5.2f}, 1.2f, 16, 24, m);
        scene.light_count = 1;
        scene.lights[0].position = {-5, 6, -4};
        scene.lights[0].colour = {0.9f, 0.9f, 0.9f};
        view_create(&view, 3000, W, H);
        view_set_target(&view, frame.data(), depth.data(), W * 4);
        view_set_ambient(&view, 0.3f, 0.3f, 0.3f);
        view_set_cull(&view, CULL_BACK);
    }
};

void bench_scene_pass(benchmark::State& state, int32_t mode)
{
    // Scenes are built once per mode and kept, since the library may call this function several
    // times while it settles on an iteration count. Slot 0 is for mode 768 and slot 1 for any
    // other, so a third mode would need a slot of its own.
    static BenchScene* scenes[2] = {};
    BenchScene*& s = scenes[mode == 768 ? 0 : 1];
    if (!s)
        s = new BenchScene(mode);
    int listed = 0;
    long long drawn = 0;
    for (auto _ : state) {
        // Depth and frame are cleared outside the timing. Without this, every pass after the first
        // would be tested against its own earlier depths.
        state.PauseTiming();
        std::memset(s->depth.data(), 0, s->depth.size() * sizeof(int32_t));
        std::memset(s->frame.data(), 0, s->frame.size() * sizeof(uint32_t));
        state.ResumeTiming();
        scene_transform(&s->scene, &s->view);
        // Has to be read before view_clear ends the pass.
        listed = s->view.face_count;
        view_sort(&s->view, 1);
        view_draw(&s->view, s->raster);
        view_clear(&s->view);
    }
    // Looks at the last pass only, as the frame is cleared before each one. A pixel drawn in pure
    // black is not counted.
    for (uint32_t p : s->frame)
        drawn += p != 0;
    state.counters["visible_triangles"] = listed;
    state.counters["pixels_covered"] = static_cast<double>(drawn);
}

BENCHMARK_CAPTURE(bench_scene_pass, perspective_768, 768)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bench_scene_pass, affine_512, 512)->Unit(benchmark::kMicrosecond);

} // namespace
