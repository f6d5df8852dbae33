// The list of every data file the set-up reads, and the check that they can
// all be opened before any is read.
#include "parts/demo_files.h"

#include <cstdio>
#include <string>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "fx2d/flares.h"
#include "fx2d/particle_burst.h"

std::vector<const char*> demo_data_files(const Show& show)
{
    std::vector<const char*> files = {CATWALK_SCENE, CUBE_SCENE, CITY_SCENE,  DINGS_SCENE,
                                      HALL_SCENE,    BOX_SCENE,  MIRROR_SCENE, MORPH_FILE,
                                      SCROLLER_TEXT, SCROLLER_BACKGROUND,  FLARE_GLOW_FILE,
                                      PARTICLE_SPRITE_FILE};
    for (const char* file : MOTION_FILES)
        files.push_back(file);
    for (const char* file : VISIBILITY_FILES)
        files.push_back(file);
    for (const SlotFile& f : {FACE_TEXTURE, PHONG_TEXTURE, CUBE_TEXTURE, META3, META4, FLOWER_TEXTURE})
        files.push_back(f.file);
    const auto add_slots = [&files](const auto& table) {
        for (const SlotFile& f : table)
            files.push_back(f.file);
    };
    add_slots(DANCER_FILES);
    add_slots(FIRST_PICTURES);
    add_slots(LATER_PICTURES);
    add_slots(TILED_TEXTURES);
    for (const Binding& b : CITY_TABLE)
        files.push_back(b.file);
    for (const BoundTexture& b : CATWALK_PROPS)
        files.push_back(b.file);
    for (const BoundTexture& b : HALL_TEXTURES)
        files.push_back(b.file);
    for (const FlareImage& image : show.effects.flares.images)
        files.push_back(image.file);
    return files;
}

void check_data_files(const Show& show)
{
    std::vector<std::string> missing;
    for (const char* file : demo_data_files(show)) {
        bool listed = false;
        for (const std::string& m : missing)
            listed = listed || m == file;
        if (listed)
            continue;
        if (FILE* f = open_data_file(file, "rb"))
            std::fclose(f);
        else
            missing.push_back(file);
    }
    if (missing.empty())
        return;
    for (const std::string& file : missing)
        diag_print("missing data file: %s (looked for %s)\n", file.c_str(), data_path(file.c_str()).c_str());
    fatal_error("%zu data file%s of the show cannot be read in %s\n", missing.size(),
                missing.size() == 1 ? "" : "s", data_dir().c_str());
}
