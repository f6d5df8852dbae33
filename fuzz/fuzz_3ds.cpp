// Fuzz target: the scene reader, then the hierarchy linking and animation
// the show runs on what it read.
#include "engine/animate.h"
#include "fuzz/harness.h"
#include "loaders/load_3ds.h"
#include "tests/engine/scene_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name = fuzz::setup("scene.3ds");
    fuzz::write_input(name, data, size);
    SceneHolder holder;
    Scene* scene = holder.scene;
    try {
        if (load_3ds(scene, name.c_str(), 1.0f) && scene_link_hierarchy(scene)) {
            scene_animate(scene, 0.0f);
            scene_animate(scene, 37.5f);
            scene_copy_node_matrices(scene);
        }
    } catch (const fuzz::FatalExit&) {
    }
    return 0;
}
