// Speed of one meshing pass of the metaball cube: its four balls at radius
// 25 and full strength on the 4-unit grid, surface level 10, at a few
// moments of their orbits (merged and apart).
#include <benchmark/benchmark.h>

#include "engine/materials.h"
#include "engine/metaball.h"
#include "engine/scene.h"
#include "parts/metaball_cube.h"

namespace {

// The metaball scene as the set-up makes it: room for 3000 vertices and
// faces, one object, the balls' eight materials.
struct CubeBalls {
    Scene scene{};
    MetaballMesher mesher;
    Metaball balls[CUBE_BALLS] = {};
    CubeBalls()
    {
        scene_create(&scene, 3000, 3000, 1, 3, 2, 1);
        for (const char* name : {"mat0g", "mat0a", "mat1g", "mat1a", "mat2g", "mat2a", "mat3g", "mat3a"})
            scene_add_material(&scene, name);
        metaball_init(mesher, 4.0f);
    }
    ~CubeBalls() { scene_free(&scene); }
};

// At show time t: where the balls are on their orbits.
void metaball_pass(benchmark::State& state, float t)
{
    static CubeBalls cube;
    cube_place_balls(cube.balls, &cube.scene, t, 0.5f);
    MeshObject* object = &cube.scene.objects[0];
    for (auto _ : state) {
        metaball_mesh(cube.mesher, cube.balls, CUBE_BALLS, object, 10.0f);
        benchmark::DoNotOptimize(object->face_count);
    }
    state.counters["faces"] = object->face_count;
    state.counters["chained"] = cube.mesher.pool_used;
}

} // namespace

BENCHMARK_CAPTURE(metaball_pass, t145, 145.0f)->Name("metaball_pass/at_145s")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(metaball_pass, t150, 150.0f)->Name("metaball_pass/at_150s")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(metaball_pass, t159, 159.0f)->Name("metaball_pass/at_159s")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(metaball_pass, t165, 165.0f)->Name("metaball_pass/at_165s")->Unit(benchmark::kMicrosecond);
