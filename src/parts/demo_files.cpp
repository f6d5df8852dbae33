// The list of every data file the set-up reads, and the check that they can
// all be opened before any is read.
#include "parts/demo_files.h"

#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>

#include "engine/data_path.h"
#include "engine/diagnostics.h"
#include "fx2d/flares.h"
#include "fx2d/particle_burst.h"

// Gathers the names from the tables the set-up itself loads from. The result holds pointers, not
// copies, and can name a file more than once: mistio.jpg stands in two rows of CITY_TABLE.
std::vector<const char*> demo_data_files(const Show& show)
{
    std::vector<const char*> files = {CATWALK_SCENE, CUBE_SCENE, CITY_SCENE,  DINGS_SCENE,
                                      HALL_SCENE,    BOX_SCENE,  MIRROR_SCENE, MORPH_FILE,
                                      SCROLLER_TEXT, SCROLLER_BACKGROUND,  FLARE_GLOW_FILE,
                                      PARTICLE_SPRITE_FILE};
    files.insert(files.end(), std::begin(MOTION_FILES), std::end(MOTION_FILES));
    files.insert(files.end(), std::begin(VISIBILITY_FILES), std::end(VISIBILITY_FILES));
    // Each entry of a table names its file in `file`.
    const auto add_files = [&files](const auto& table) {
        for (const auto& entry : table)
            files.push_back(entry.file);
    };
    // These constants sit in no table, and a bare braced list would give the lambda's auto
    // parameter no type to deduce.
    add_files(std::initializer_list<SlotFile>{FACE_TEXTURE, PHONG_TEXTURE, CUBE_TEXTURE, META3, META4, FLOWER_TEXTURE});
    add_files(DANCER_FILES);
    add_files(FIRST_PICTURES);
    add_files(LATER_PICTURES);
    add_files(TILED_TEXTURES);
    add_files(CITY_TABLE);
    add_files(CATWALK_PROPS);
    add_files(HALL_TEXTURES);
    // demo_init runs the check before load_flares, so these entries must hold their file names
    // before any flare picture is loaded.
    add_files(show.effects.flares.images);
    return files;
}

void check_data_files(const Show& show)
{
    std::vector<std::string> missing;
    for (const char* file : demo_data_files(show)) {
        bool listed = false;
        // Compares text, not pointers, so a missing file named twice is reported and counted once.
        for (const std::string& m : missing)
            listed = listed || m == file;
        if (listed)
            continue;
        // Opening is the whole test: a damaged file passes here and is left to its loader.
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
