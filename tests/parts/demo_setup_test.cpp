// The demo set-up on the generated data set: every asset made and bound,
// the views and buffers sized, the silhouettes recorded, the visibility
// lists read; a reset show playing as it did right after set-up; and a
// missing or damaged file stopping the start-up with the loaders' message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../engine/frame_png.h"
#include "../engine/scene_fixture.h"
#include "engine/data_path.h"
#include "engine/materials.h"
#include "engine/mesh_object.h"
#include "loaders/load_3ds.h"
#include "parts/catwalk.h"
#include "parts/dancefloor.h"
#include "parts/demo_assets.h"
#include "parts/mirror.h"
#include "parts/demo_setup.h"
#include "parts/show.h"
#include "parts/silhouettes.h"
#include "raster/texture_size.h"
#include "show_fixture.h"
#include "support/data_copy.h"
#include "timeline/timeline.h"

namespace fs = std::filesystem;

namespace {

bool have_data()
{
    return fs::exists(fs::path(CORVANE_TEST_DATA_DIR) / "3d" / "catwalk.3ds");
}

// Runs the set-up once for the whole suite, into one show.
class DemoSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!have_data() || init_ran)
            return;
        init_ran = true;
        set_data_dir(CORVANE_TEST_DATA_DIR);
        show = std::make_unique<Show>();
        init_result = demo_init(*show, DemoOptions{});
    }
    void SetUp() override
    {
        if (!have_data())
            GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
        ASSERT_TRUE(init_result);
    }
    static bool init_ran;
    static bool init_result;
    static std::unique_ptr<Show> show;
};
bool DemoSetup::init_ran = false;
bool DemoSetup::init_result = false;
std::unique_ptr<Show> DemoSetup::show;

Material* material(Scene* scene, const char* name)
{
    Material* m = scene_find_material(scene, name);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

TEST_F(DemoSetup, EveryTableEntryIsFilledAndEveryLoadIsReal)
{
    for (int i = 0; i < PICTURE_TABLE_SIZE; ++i)
        EXPECT_NE(show->picture_table[i], nullptr) << i;
    for (int i = 0; i < TEXTURE_TABLE_SIZE; ++i)
        EXPECT_NE(show->texture_table[i], nullptr) << i;

    for (int i = 0; i < PIC_SLOTS_USED; ++i) {
        const Picture* p = show->picture_table[i];
        ASSERT_NE(p->pixels, nullptr) << i;
        EXPECT_GT(p->width, 0);
        EXPECT_GT(p->height, 0);
    }
    EXPECT_EQ(show->picture_table[PIC_KSHY1]->width, 320);
    EXPECT_EQ(show->picture_table[PIC_KSHY1]->height, 240);
    ASSERT_NE(show->scroller_text, nullptr);
    ASSERT_NE(show->scroller_background, nullptr);
    EXPECT_EQ(show->scroller_text->width, 320);
    EXPECT_EQ(show->scroller_background->width, 320);

    std::set<const uint32_t*> texels;
    for (int i = 0; i < TEX_SLOTS_USED; ++i) {
        const TextureImage* t = show->texture_table[i];
        ASSERT_NE(t->pixels, nullptr) << i;
        EXPECT_EQ(t->size_code, texture_size_code(t->width, t->height)) << i;
        EXPECT_NE(t->size_code, 0) << i;
        texels.insert(t->pixels);
    }
    // One texture per slot: the city's "mistio.jpg" rows are two loads.
    EXPECT_EQ(texels.size(), static_cast<size_t>(TEX_SLOTS_USED));
    EXPECT_EQ(show->texture_table[TEX_PHONG]->size_code, 1);
    EXPECT_EQ(show->texture_table[TEX_FLOWER1]->width, 64);
}

TEST_F(DemoSetup, TexturesAreBoundByMaterialName)
{
    const TextureImage* face = show->texture_table[TEX_FACE];
    Material* def = material(&show->catwalk, "ovik_defmat");
    EXPECT_EQ(def->texels, face->pixels);
    EXPECT_EQ(def->mode, 512);
    EXPECT_EQ(def->opacity, 0.0f);
    // The dancer's set is shared by the three scenes, "hair" showing black.
    for (Scene* s : {&show->catwalk, &show->dance_hall, &show->box_dancer}) {
        EXPECT_EQ(material(s, "skin")->texels, show->texture_table[TEX_SKIN]->pixels);
        EXPECT_EQ(material(s, "hair")->texels, show->texture_table[TEX_BLACK]->pixels);
        EXPECT_EQ(material(s, "HipBack")->mode, 512);
    }
    EXPECT_EQ(material(&show->catwalk, "Cat_Floor")->texels,
              show->texture_table[TEX_CAT_FLR]->pixels);
    EXPECT_EQ(material(&show->cube_room, "ovik_defmat")->mode, 1792);
    EXPECT_EQ(material(&show->cube_room, "MATERIAL #1")->mode, 768);
    EXPECT_EQ(material(&show->dings, "ovik_defmat")->texels,
              show->texture_table[TEX_CMAP1]->pixels);
    EXPECT_EQ(material(&show->dings, "ovik_defmat")->mode, 514);
    for (Scene* s : {&show->dance_hall, &show->mirror_room}) {
        Material* mymat = material(s, "mymat");
        EXPECT_EQ(mymat->texels, show->texture_table[TEX_DANCEFLR]->pixels);
        EXPECT_EQ(mymat->mode, 864);
        EXPECT_FLOAT_EQ(mymat->opacity, 0.7f);
    }
    // The city: the first texture on the default material too; each row its own.
    const TextureImage* const* textures = show->texture_table;
    EXPECT_EQ(material(&show->city, "ovik_defmat")->texels, textures[TEX_CITY_FIRST]->pixels);
    EXPECT_EQ(material(&show->city, "Material #18")->texels, textures[TEX_CITY_FIRST]->pixels);
    EXPECT_EQ(material(&show->city, "window2-building")->texels, textures[TEX_WINDOW3]->pixels);
    EXPECT_EQ(material(&show->city, "CAR")->mode, 770);
    EXPECT_NE(material(&show->city, "Material #25")->texels,
              material(&show->city, "Material 30")->texels);
    // The metaballs: eight materials after the default one.
    EXPECT_EQ(show->metaballs.material_count, 9);
    EXPECT_EQ(material(&show->metaballs, "mat2g")->texels, show->texture_table[TEX_META3]->pixels);
    EXPECT_EQ(material(&show->metaballs, "mat2g")->mode, 516);
    EXPECT_EQ(material(&show->metaballs, "mat3a")->mode, 544);
}

TEST_F(DemoSetup, ViewsAndBuffersAreSized)
{
    EXPECT_EQ(show->main_view.width, 320);
    EXPECT_EQ(show->main_view.height, 240);
    EXPECT_EQ(show->main_view.max_faces, 3000);
    EXPECT_EQ(show->light_view.width, 256);
    EXPECT_EQ(show->light_view.height, 256);
    EXPECT_EQ(show->light_view.max_faces, 3000);
    EXPECT_EQ(show->main_view.pixels, show->scratch_frame[0]);
    EXPECT_EQ(show->main_view.depth_buffer, show->depth_frame);
    EXPECT_EQ(show->main_view.pitch, 320);
    EXPECT_EQ(show->light_view.projector_image, show->texture_table[TEX_PHONG]->pixels);
    EXPECT_EQ(sizeof show->scratch_frame, 5u * 307200u);
    EXPECT_EQ(sizeof show->depth_frame, 307200u);
    EXPECT_EQ(show->warp_row_table.height, 240);
    for (int row = 0; row < 240; ++row)
        ASSERT_EQ(show->warp_row_table.rows[row], row * 320);
}

TEST_F(DemoSetup, TwoHundredSilhouettesOfTheDancerAlone)
{
    EXPECT_EQ(show->silhouettes.count, 200);
    for (int f = 0; f < 200; ++f) {
        int set = 0;
        const uint8_t* plane = show->silhouettes.planes[f / 8];
        for (int i = 0; i < SILHOUETTE_PIXELS; ++i)
            set += (plane[i] >> (f % 8)) & 1;
        // The figure covers some of the frame, never most of it.
        EXPECT_GT(set, 100) << f;
        EXPECT_LT(set, SILHOUETTE_PIXELS / 3) << f;
    }
    // Mask 205 is mask 5.
    std::vector<uint8_t> a(SILHOUETTE_PIXELS, 0), b(SILHOUETTE_PIXELS, 0);
    stamp_silhouette(show->silhouettes, a.data(), 4, 205);
    stamp_silhouette(show->silhouettes, b.data(), 4, 5);
    EXPECT_EQ(a, b);
    EXPECT_NE(std::count(a.begin(), a.end(), 0x10), 0);
}

TEST_F(DemoSetup, VisibilityListsNameCityObjects)
{
    for (const VisibilityList& list : show->visibility_lists) {
        EXPECT_GT(list.record_count, 0);
        for (int r = 0; r < list.record_count; ++r)
            for (int i = 0; i < list.records[r].count; ++i) {
                const int index = list.records[r].indices[i];
                ASSERT_GE(index, 0);
                ASSERT_LT(index, show->city.object_count);
            }
    }
}

TEST_F(DemoSetup, TheRightHandIsMovedAndTheMirroredPartsTurned)
{
    SceneHolder fresh;
    ASSERT_EQ(load_3ds(fresh.scene, "3d\\catwalk.3ds", 1.0f), 1);
    for (const char* name : {"Hand_R", "Head", "Chest"}) {
        const MeshObject* a = scene_find_object(fresh.scene, name);
        const MeshObject* b = scene_find_object(&show->catwalk, name);
        ASSERT_TRUE(a && b) << name;
        const bool hand = std::strcmp(name, "Hand_R") == 0;
        const float flip = std::strcmp(name, "Head") == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < a->vertex_count; ++i) {
            const Vertex& va = fresh->vertices[a->first_vertex + i];
            const Vertex& vb = show->catwalk.vertices[b->first_vertex + i];
            ASSERT_FLOAT_EQ(vb.position.x, va.position.x);
            ASSERT_FLOAT_EQ(vb.position.y, va.position.y - (hand ? 3.0f : 0.0f));
            ASSERT_FLOAT_EQ(vb.position.z, va.position.z + (hand ? 10.0f : 0.0f));
            ASSERT_EQ(vb.normal.x, flip * va.normal.x) << name;
            ASSERT_EQ(vb.normal.z, flip * va.normal.z) << name;
        }
    }
}

// The dancer's routines on their rows of the script, at the start, the
// middle and the end of each: they draw, and only into the frame.
TEST_F(DemoSetup, TheDancersRoutinesDrawOnTheirRowsInsideTheFrame)
{
    EXPECT_EQ(play_rows_inside_the_frame(*show,
                                         {catwalk_scene, catwalk_lights_scene, box_dancer_scene,
                                          mirror_dancer_scene, fill_background, dancefloor_scene},
                                         FRAME_PIXELS / 20),
              17);
}

TEST_F(DemoSetup, TheCatwalkSpotBrightensOnlyWhatItReaches)
{
    static uint32_t frame[FRAME_PIXELS];
    catwalk_scene(*show, Cue{frame, 11.0f, 9.68f, 12.0f, 0.5f, 1});
    const uint32_t* light = show->catwalk_frames.light_frame;
    int unlit = 0, lit = 0;
    for (int i = 0; i < FRAME_PIXELS; ++i) {
        unlit += light[i] == 0x3C3C3C3Cu;
        lit += (light[i] & 0xFF) > 0x80;
    }
    EXPECT_GT(unlit, FRAME_PIXELS / 4);
    EXPECT_GT(lit, 500);
}

// One work frame stepped through the script as the shell steps it, from a
// black frame, at a fixed rate.
struct Playback {
    std::vector<uint32_t> frame = std::vector<uint32_t>(FRAME_PIXELS, 0u);
    float from;
    int fps;

    Playback(float start, int frames_per_second) : from(start), fps(frames_per_second) {}

    float time(int step) const { return from + static_cast<float>(step) / static_cast<float>(fps); }
    void step(Show& show, int step) { timeline_step(show, show.forms, frame.data(), time(step)); }
    // A 64-bit digest of the frame's bytes, to set against another run's.
    size_t digest() const
    {
        const std::string_view bytes(reinterpret_cast<const char*>(frame.data()),
                                     frame.size() * sizeof(uint32_t));
        return std::hash<std::string_view>{}(bytes);
    }
};

// The stretches of the script whose routines keep state between frames:
// the catwalk lights (their tinted spots and dance made on first use), the
// twisting object (its flares' fades), the city (the ambient light it
// leaves), the mirror (the last parameter's motion), the metaball cube (its
// mesher set up on first use) and the dance floor (its floor and dance
// found on first use).
struct Stretch {
    float from, to;
};
constexpr Stretch STATEFUL_STRETCHES[] = {{14.0f, 29.0f},   {37.0f, 40.0f},   {80.0f, 82.0f},
                                          {130.0f, 135.0f}, {145.0f, 148.0f}, {195.0f, 200.0f}};
constexpr int PLAYBACK_FPS = 15;

// Plays the stateful stretches one after the other, each from a black
// frame, and returns the digest of every frame.
std::vector<size_t> play_stateful_stretches(Show& show)
{
    std::vector<size_t> digests;
    for (const Stretch& s : STATEFUL_STRETCHES) {
        Playback run(s.from, PLAYBACK_FPS);
        for (int i = 0; run.time(i) < s.to; ++i) {
            run.step(show, i);
            digests.push_back(run.digest());
        }
    }
    return digests;
}

// The same stretches played twice with a reset between: the second run
// starts from what the first left (the dance floor's motion, every
// once-only step done) unless the reset puts the set-up's state back.
TEST_F(DemoSetup, AResetShowPlaysTheSameFramesAgain)
{
    show_reset(*show);
    const std::vector<size_t> first = play_stateful_stretches(*show);
    show_reset(*show);
    const std::vector<size_t> second = play_stateful_stretches(*show);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
    // The stretches drew something other than one flat frame.
    EXPECT_GT(std::set<size_t>(first.begin(), first.end()).size(), first.size() / 2);
}

// Seeking: a show that played elsewhere, reset, then started at T gives the
// frames a show set up afresh and started at T gives, byte for byte.
TEST_F(DemoSetup, AfterAResetStartingAtATimeMatchesAFreshStartThere)
{
    struct Case {
        float played;  // where the suite's show was played before the reset
        float start;   // where both shows then start
    };
    const Case cases[] = {{195.0f, 20.0f}, {20.0f, 132.0f}, {132.0f, 197.0f}, {40.0f, 146.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Playback before(c.played, PLAYBACK_FPS);
        for (int i = 0; i < PLAYBACK_FPS; ++i)
            before.step(*show, i);
        show_reset(*show);
        const auto fresh = std::make_unique<Show>();
        ASSERT_TRUE(demo_init(*fresh, DemoOptions{}));

        Playback seeked(c.start, PLAYBACK_FPS), started(c.start, PLAYBACK_FPS);
        for (int i = 0; i < 2 * PLAYBACK_FPS; ++i) {
            seeked.step(*show, i);
            started.step(*fresh, i);
            const auto differ = std::mismatch(seeked.frame.begin(), seeked.frame.end(),
                                              started.frame.begin());
            ASSERT_EQ(differ.first, seeked.frame.end())
                << "t " << seeked.time(i) << ": pixel " << differ.first - seeked.frame.begin();
        }
        const std::string name = "seeked_to_" + std::to_string(static_cast<int>(c.start));
        save_frame_png(seeked.frame.data(), FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH, name.c_str());
    }
}

using DemoSetupDeathTest = DemoSetup;

TEST_F(DemoSetupDeathTest, AMissingOrDamagedFileStopsTheStartUpNamingIt)
{
    struct Case {
        std::string file, replacement, message;
    };
    const Case cases[] = {
        {"3d/catwalk.3ds", "", "catwalk.3ds"},
        {"3d/box.3ds", "not a scene file at all", "box.3ds"},
        {"textures/skin.jpg", "", "skin.jpg"},
        {"gfx/love.pcx", std::string(40, 'x'), "love.pcx"},
        {"gfx/meg1.iff", "", "meg1.iff"},
        // The spot needs its picture at 256 x 256.
        {"textures/phong.jpg", "copy:textures/light.jpg", "phong.jpg"},
        // Every motion file is read at start-up, not when a routine asks.
        {"3d/motion03.vyn", "", "motion03.vyn"},
        {"3d/motion05.vyn", "not a motion file", "header mismatch\nmotion file 3d.motion05.vyn is not a motion file"},
        {"data/kshy.amf", "BM not a morph file", "MORPH file data.kshy.amf is not a morph grid file"},
    };
    for (const Case& c : cases) {
        const std::string dir = data_copy_with({{c.file, c.replacement}});
        EXPECT_EXIT(init_from(dir), ::testing::ExitedWithCode(1), c.message) << c.file;
        fs::remove_all(dir);
    }
}

// Every missing file is listed at once, before any is read.
TEST_F(DemoSetupDeathTest, EveryMissingFileIsListedBeforeAnyIsRead)
{
    const std::string dir = data_copy_with(
        {{"3d/motion03.vyn", ""}, {"flares/lenz4.raw", ""}, {"gfx/meg1.iff", ""}, {"3d2/maps/neon.jpg", ""}});
    EXPECT_EXIT(init_from(dir), ::testing::ExitedWithCode(1),
                "missing data file: 3d.motion03.vyn.*\n"
                "missing data file: gfx.meg1.iff.*\n"
                "missing data file: 3d2.maps.neon.jpg.*\n"
                "missing data file: flares.lenz4.raw.*\n"
                "4 data files of the show cannot be read");
    fs::remove_all(dir);
}

} // namespace
