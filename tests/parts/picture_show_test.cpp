// The picture routines and layered effects over the generated data set: on
// every row of theirs they stay inside the frame and draw; the morph runs
// from the second portrait to the first; and pictures of sizes the 2D parts
// cannot read stop the start-up naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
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
// end the first (each through the cross-fade's 255 / 256), every pixel of
// them: the grids' edges lie on the frame's (0 to 320 and 0 to 240), so a
// picture warped onto its own grid is the picture itself.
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
        for (int y = 0; y < FRAME_HEIGHT; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                ASSERT_EQ(frame[static_cast<size_t>(y * FRAME_WIDTH + x)] & 0x00FFFFFFu,
                          scaled(portrait[y * FRAME_WIDTH + x]))
                    << c.p << " at " << x << "," << y;
    }
}

// Across its stretch of the script the morph reaches every row and every
// column of the frame. The scratch frames it warps into start black, as
// does the frame it adds to, and the portraits have next to no black pixel:
// a row or column left all black is one no triangle drew.
TEST_F(PictureShow, TheMorphReachesEveryRowAndColumn)
{
    int played = 0;
    for (const TimelineEvent& e : timeline_events) {
        if (e.routine != kshy_morph)
            continue;
        for (float f : {0.0f, 0.2f, 0.45f, 0.5f, 0.7f, 0.99f}) {
            for (auto& scratch : show->scratch_frame)
                std::fill(std::begin(scratch), std::end(scratch), 0u);
            std::vector<uint32_t> frame(FRAME_PIXELS, 0);
            const float t = e.start + f * (e.end - e.start);
            kshy_morph(*show, Cue{frame.data(), t, e.start, e.end, f, e.param});
            std::vector<int> row_drawn(FRAME_HEIGHT, 0), column_drawn(FRAME_WIDTH, 0);
            for (int y = 0; y < FRAME_HEIGHT; ++y)
                for (int x = 0; x < FRAME_WIDTH; ++x)
                    if ((frame[static_cast<size_t>(y * FRAME_WIDTH + x)] & 0x00FFFFFFu) != 0) {
                        ++row_drawn[static_cast<size_t>(y)];
                        ++column_drawn[static_cast<size_t>(x)];
                    }
            for (int y = 0; y < FRAME_HEIGHT; ++y)
                EXPECT_GT(row_drawn[static_cast<size_t>(y)], 0) << "row " << y << " at " << t;
            for (int x = 0; x < FRAME_WIDTH; ++x)
                EXPECT_GT(column_drawn[static_cast<size_t>(x)], 0) << "column " << x << " at " << t;
            ++played;
        }
    }
    EXPECT_EQ(played, 6);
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
