// Fuzz target: motion track files, then posing a scene whose objects carry
// the tracks' names at times before, inside and far past the motion.
#include "engine/motion.h"
#include "engine/names.h"
#include "fuzz/harness.h"
#include "tests/engine/scene_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string name = fuzz::setup("motion.vyn");
    fuzz::write_input(name, data, size);
    MotionClip clip;
    try {
        if (!motion_read(&clip, name.c_str()))
            return 0;
    } catch (const fuzz::FatalExit&) {
        return 0;
    }
    const int n = static_cast<int>(clip.tracks.size());
    SceneHolder holder;
    Scene* scene = holder.scene;
    if (!scene_create(scene, 0, 0, n, 0, 0, 0))
        std::abort();
    for (int i = 0; i < n; ++i) {
        name_copy(scene->objects[i].name, clip.tracks[static_cast<size_t>(i)].name);
        ++scene->object_count;
    }
    Motion motion;
    motion_select(&motion, &clip);
    for (float m : {0.0f, 4.5f, -7.25f, 1234.5f, 3.0e9f, -3.0e9f})
        motion_apply(&motion, scene, m);
    return 0;
}
