// Key moments of the scenes drawn with the program's pipeline the way the
// show's parts draw them (motions, the mirror and floor reflections, the
// city's fog and visibility lists), for the contact sheet contact/scenes.png
// and for looking at many frames while building.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datagen/registry.h"
#include "datagen/scenes/engine_scene.h"
#include "engine/motion.h"

struct Moment {
    ShowScene scene;   // Mirror stands for the box seen with its mirror
    int camera;
    float frame;       // keyframe frame
};

// The scenes loaded once for many moments.
class MomentRenderer {
public:
    MomentRenderer();
    ~MomentRenderer();
    // Draws the moment into the frame; false when a scene cannot be read.
    bool draw(const Moment& m, EngineFrame* frame);

private:
    EngineScene* get(ShowScene which);
    // The motion file `file` at motion time m on the scene, with a frame length.
    void pose_motion(Scene* s, const char* file, float frame_length, float m);
    std::unique_ptr<EngineScene> scenes_[7];
    struct Lists;
    std::unique_ptr<Lists> lists_;
    std::map<std::string, MotionClip> clips_;
    Motion motion_;
};

bool write_scene_contact(const GeneratorContext& context);

// Sheets of many moments of every camera into `dir` (the previews).
bool write_moment_sheets(const std::string& dir);
