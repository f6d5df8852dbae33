// The picture routines and layered effects over the generated data set: on
// every row of theirs they stay inside the frame and draw; the morph runs
// from the second portrait to the first; and pictures of sizes the 2D parts
// cannot read stop the start-up naming the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_path.h"
#include "parts/dancer_echoes.h"
#include "parts/demo_setup.h"
#include "parts/end_scroller.h"
#include "parts/layered_effects.h"
#include "parts/picture_parts.h"
#include "parts/show.h"
#include "parts/sprite_overlays.h"
#include "show_fixture.h"
#include "support/data_copy.h"
#include "timeline/timeline.h"

namespace fs = std::filesystem;

namespace {

bool have_data()
{
    return fs::exists(fs::path(CORVANE_TEST_DATA_DIR) / "gfx" / "kshy1.jpg");
}

class PictureShow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!have_data() || show)
            return;
        set_data_dir(CORVANE_TEST_DATA_DIR);
        show = std::make_unique<Show>();
        init_result = demo_init(*show, DemoOptions{});
    }
    void SetUp() override
    {
        if (!have_data())
            GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
        ASSERT_TRUE(init_result);
        show_reset(*show);
    }
    static std::unique_ptr<Show> show;
    static bool init_result;
};
std::unique_ptr<Show> PictureShow::show;
bool PictureShow::init_result = false;

const EventRoutine PICTURE_ROUTINES[] = {
    title_overlay,      picture_zoom_in,       face_crossfade,          kshy_picture,     kshy_morph,
    credits_caption,    corner_logo,           blue_picture,            end_picture,      end_scroller,
    texture_warp_layers, blob_layers_with_faces, cmap_tunnel,           cmap_tunnel_with_sparks,
    texture_plane,      grid_warp_layers,      silhouette_echoes,       flower_sprites,   spark_overlay,
};

TEST_F(PictureShow, EveryRowDrawsInsideTheFrame)
{
    constexpr int guard = 2 * FRAME_WIDTH;
    constexpr uint32_t GUARD = 0xA5A5A5A5u, FILL = 0x00406080u;
    std::vector<uint32_t> store(FRAME_PIXELS + 2 * guard, GUARD);
    uint32_t* frame = store.data() + guard;
    int rows = 0;
    for (const TimelineEvent& e : timeline_events) {
        if (std::find(std::begin(PICTURE_ROUTINES), std::end(PICTURE_ROUTINES), e.routine) ==
            std::end(PICTURE_ROUTINES))
            continue;
        ++rows;
        for (float f : {0.0f, 0.5f, 0.99f}) {
            std::fill(frame, frame + FRAME_PIXELS, FILL);
            const float t = e.start + f * (e.end - e.start);
            e.routine(*show, Cue{frame, t, e.start, e.end, (t - e.start) / (e.end - e.start), e.param});
            for (int i = 0; i < guard; ++i) {
                ASSERT_EQ(store[static_cast<size_t>(i)], GUARD) << t;
                ASSERT_EQ(store[static_cast<size_t>(guard + FRAME_PIXELS + i)], GUARD) << t;
            }
            // The second portrait fades in from nothing.
            if (e.routine == kshy_picture && e.param == 1 && f == 0.0f)
                continue;
            EXPECT_GT(std::count_if(frame, frame + FRAME_PIXELS, [](uint32_t p) { return p != FILL; }),
                      FRAME_PIXELS / 200)
                << "t " << t << " param " << e.param;
        }
    }
    EXPECT_EQ(rows, 41);
}

// At its start the morph shows the second portrait in its own shape, at its
// end the first (each through the cross-fade's 255 / 256). The grids' edges
// lie on the pictures' last column and row (319, 239): the warp leaves
// column 319 to what the frames held, and stretches the band along the
// bottom edge (whose corners move from 239 to 240) by a row, so that there
// a pixel may show the one above it.
TEST_F(PictureShow, TheMorphRunsFromTheSecondPortraitToTheFirst)
{
    struct Case {
        float p;
        int slot;
    };
    const auto scaled = [](uint32_t q) {
        uint32_t s = 0;
        for (int shift : {0, 8, 16})
            s |= ((((q >> shift) & 0xFF) * 255) >> 8) << shift;
        return s;
    };
    for (const Case& c : {Case{0.0f, PIC_KSHY2}, Case{1.0f, PIC_KSHY1}}) {
        std::vector<uint32_t> frame(FRAME_PIXELS, 0);
        kshy_morph(*show, Cue{frame.data(), 65.25f + 0.95f * c.p, 65.25f, 66.2f, c.p, 0});
        const uint32_t* portrait = show->picture_table[c.slot]->pixels;
        int same = 0;
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH - 1; ++x) {
                const uint32_t got = frame[static_cast<size_t>(y * FRAME_WIDTH + x)] & 0x00FFFFFFu;
                const uint32_t here = scaled(portrait[y * FRAME_WIDTH + x]);
                same += got == here;
                if (y < 150) {
                    ASSERT_EQ(got, here) << c.p << " at " << x << "," << y;
                } else if (got != here) {
                    ASSERT_EQ(got, scaled(portrait[(y - 1) * FRAME_WIDTH + x])) << c.p << " at " << x << "," << y;
                }
            }
        EXPECT_GT(same, (FRAME_WIDTH - 1) * FRAME_HEIGHT * 3 / 4);
    }
}

using PictureShowDeathTest = PictureShow;

TEST_F(PictureShowDeathTest, PicturesOfSizesThe2DPartsCannotReadStopTheStartUp)
{
    struct Case {
        std::string file, copy_of, message;
    };
    // Each replaced by a smaller picture of the same kind.
    const Case cases[] = {
        {"gfx/scroll1.jpg", "textures/light.jpg",
         "gfx.scroll1.jpg is 128 pixels wide; the end scroller needs pictures 320 pixels wide"},
        {"gfx/scroll2.jpg", "textures/light.jpg", "gfx.scroll2.jpg is 128 pixels wide"},
        {"gfx/kblue.jpg", "textures/light.jpg", "gfx.kblue.jpg is 128 x 128 pixels; the show needs it 320 x 240"},
        {"gfx/title3.pcx", "textures/flower1.pcx", "gfx.title3.pcx is 64 x 64"},
        {"textures/vyn1.jpg", "textures/light.jpg", "textures.vyn1.jpg must be 256 x 256 for the 2D effects"},
    };
    for (const Case& c : cases) {
        const std::string dir = data_copy_with({{c.file, "copy:" + c.copy_of}});
        EXPECT_EXIT(init_from(dir), ::testing::ExitedWithCode(1), c.message) << c.file;
        fs::remove_all(dir);
    }
}

} // namespace
