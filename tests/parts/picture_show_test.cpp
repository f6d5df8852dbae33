// The picture routines and layered effects over the generated data set: on
// every row of theirs they stay inside the frame and draw; the morph runs
// from the second portrait to the first; and pictures of sizes the 2D parts
// cannot read stop the start-up naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "parts/dancer_echoes.h"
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

// The routines on the shared show, each test from the state after set-up.
class PictureShow : public SharedShowTest {
protected:
    void SetUp() override
    {
        SharedShowTest::SetUp();
        if (show)
            show_reset(*show);
    }
};

const std::initializer_list<EventRoutine> PICTURE_ROUTINES = {
    title_overlay,      picture_zoom_in,       face_crossfade,          kshy_picture,     kshy_morph,
    credits_caption,    corner_logo,           blue_picture,            end_picture,      end_scroller,
    texture_warp_layers, blob_layers_with_faces, cmap_tunnel,           cmap_tunnel_with_sparks,
    texture_plane,      grid_warp_layers,      silhouette_echoes,       flower_sprites,   spark_overlay,
};

TEST_F(PictureShow, EveryRowDrawsInsideTheFrame)
{
    // The second portrait fades in from nothing.
    const auto fading_in = [](const TimelineEvent& e, float t) {
        return e.routine == kshy_picture && e.param == 1 && t == e.start;
    };
    EXPECT_EQ(play_rows_inside_the_frame(*show, PICTURE_ROUTINES, FRAME_PIXELS / 200, 0x00406080u, fading_in),
              41);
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

class PictureShowDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_generated_data())
            GTEST_SKIP() << "no generated data in " << CORVANE_TEST_DATA_DIR;
    }
};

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
