// The city flights: the parameter table, which cameras have a visibility
// list, which objects a list's record draws (indices outside the scene
// skipped, keyframes without a record drawing everything), and on the
// generated data the street as the show flies it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "../engine/render_scenes.h"
#include "../engine/scene_fixture.h"
#include "engine/render.h"
#include "engine/view.h"
#include "loaders/visibility.h"
#include "parts/city.h"
#include "parts/show.h"
#include "show_fixture.h"
#include "timeline/timeline.h"

namespace {

TEST(CityShot, TheParameterChoosesCameraAndRate)
{
    struct Case {
        int param;
        float elapsed;
        float frame_time;
        int camera;
    };
    const Case cases[] = {
        {1, 2.0f, 19.0f, 1},      {9, 2.0f, 189.0f, 0},  {14, 2.0f, 23.0f, 4},
        {15, 2.0f, 33.0f, 1},     {0, 2.0f, 13.0f, 0},   {2, 2.0f, 13.0f, 2},
        {3, 0.0f, 0.0f, 3},       {7, 1.0f, 6.5f, 7},    {-1, 1.0f, 6.5f, -1},
        // The script's flights end where their frames run out.
        {1, 7.4f, 70.3f, 1},      {0, 7.0f, 45.5f, 0},   {9, 14.4f, 368.8f, 0},
        {15, 14.0f, 159.0f, 1},   {14, 7.2f, 82.8f, 4},
    };
    for (const Case& c : cases) {
        const CityShot shot = city_shot(c.param, c.elapsed);
        EXPECT_NEAR(shot.frame_time, c.frame_time, 1e-3f) << c.param;
        EXPECT_EQ(shot.camera, c.camera) << c.param;
    }
}

TEST(CityShot, CamerasZeroOneAndFourHaveTheirLists)
{
    const int slot[] = {0, 1, -1, -1, 2, -1, -1};
    for (int camera = 0; camera < 7; ++camera)
        EXPECT_EQ(city_list_slot(camera), slot[camera]) << camera;
    EXPECT_EQ(city_list_slot(-1), -1);
}

// Three boxes in front of the eye, and a list of four records: two objects;
// two indices outside the scene around a good one; nothing; one object.
struct ListRig {
    SceneHolder holder;
    View view{};
    VisibilityList list{};
    std::vector<std::vector<int16_t>> records = {{2, 0}, {99, 1, -5}, {}, {1}};

    ListRig()
    {
        EXPECT_EQ(scene_create(holder.scene, 100, 100, 3, 0, 0, 0), 1);
        for (int i = 0; i < 3; ++i)
            add_box(holder.scene, "box", {static_cast<float>(i - 1) * 30.0f, 0.0f, 100.0f},
                    {5.0f, 5.0f, 5.0f});
        EXPECT_EQ(view_create(&view, 3000, 320, 240), 1);
        list.record_count = static_cast<int32_t>(records.size());
        for (size_t r = 0; r < records.size(); ++r) {
            list.records[r].count = static_cast<int16_t>(records[r].size());
            list.records[r].indices = records[r].empty() ? nullptr : records[r].data();
        }
    }
    ~ListRig() { std::free(view.face_list); }

    // The objects with a face in the view's list, in the order listed.
    std::vector<int> listed(float frame_time, const VisibilityList* with)
    {
        view_clear(&view);
        city_list_objects(holder.scene, &view, with, frame_time);
        std::vector<int> objects;
        for (int i = 0; i < view.face_count; ++i) {
            const int face = static_cast<int>(view.face_list[i] - holder->faces);
            const int object = face / 12;
            if (objects.empty() || objects.back() != object)
                objects.push_back(object);
        }
        return objects;
    }
};

TEST(CityList, ARecordDrawsTheObjectsItNamesInItsOrder)
{
    ListRig rig;
    struct Case {
        float frame_time;
        std::vector<int> objects;
    };
    const std::vector<int> all = {0, 1, 2};
    const Case cases[] = {
        {0.0f, {2, 0}},
        {0.99f, {2, 0}},
        {1.5f, {1}},          // 99 and -5 name no object of the scene
        {2.2f, {}},           // an empty record draws nothing
        {3.9f, {1}},
        {4.0f, all},          // past the last record: everything
        {250.0f, all},
        {-0.5f, all},         // a negative keyframe: everything
        {-3.0f, all},
        {NAN, all},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.listed(c.frame_time, &rig.list), c.objects) << c.frame_time;
    // Without a list, and with a list of no records, every object is drawn.
    EXPECT_EQ(rig.listed(0.0f, nullptr), all);
    VisibilityList empty{};
    EXPECT_EQ(rig.listed(0.0f, &empty), all);
}

// --- On the generated data.

using CityFlight = SharedShowTest;

int count_if_not_black(const std::vector<uint32_t>& frame)
{
    return static_cast<int>(
        std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; }));
}

// Every frame a listed camera flies is drawn the same with its list as with
// the whole street: the lists leave out nothing in view.
TEST_F(CityFlight, TheListsLeaveOutNothingInView)
{
    struct Flight {
        int camera;
        float from, to;
    };
    const Flight flights[] = {{1, 0.0f, 160.0f}, {0, 0.0f, 45.5f}, {0, 160.0f, 368.8f},
                              {4, 0.0f, 82.8f}};
    std::vector<uint32_t> listed(FRAME_PIXELS), whole(FRAME_PIXELS);
    for (const Flight& f : flights) {
        VisibilityList& list = show->visibility_lists[city_list_slot(f.camera)];
        for (float k = f.from; k < f.to; k += 0.75f) {
            draw_city(*show, listed.data(), k, f.camera);
            const int32_t records = list.record_count;
            list.record_count = 0;
            draw_city(*show, whole.data(), k, f.camera);
            list.record_count = records;
            int differ = 0;
            for (int i = 0; i < FRAME_PIXELS; ++i)
                differ += listed[static_cast<size_t>(i)] != whole[static_cast<size_t>(i)];
            ASSERT_EQ(differ, 0) << "camera " << f.camera << " keyframe " << k;
        }
    }
}

// A street at night: the far end fogged to black, the near street lit; the
// routine leaves the main view with the street's ambient light and no fog.
TEST_F(CityFlight, TheStreetFadesIntoFogAndLeavesItsAmbientLight)
{
    std::vector<uint32_t> frame(FRAME_PIXELS, 0x00FFFFFFu);
    city_scene(*show, Cue{frame.data(), 75.0f, 72.6f, 80.0f, (75.0f - 72.6f) / 7.4f, 1});
    EXPECT_GT(count_if_not_black(frame), FRAME_PIXELS / 3);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0x00FFFFFFu), 0) << "the frame was cleared";
    // The middle of the picture looks down the street into the fog.
    int dark = 0, middle = 0;
    for (int y = 90; y < 130; ++y)
        for (int x = 140; x < 180; ++x, ++middle) {
            const uint32_t p = frame[static_cast<size_t>(y * FRAME_WIDTH + x)];
            dark += ((p >> 16) & 0xFF) < 24 && ((p >> 8) & 0xFF) < 24 && (p & 0xFF) < 24;
        }
    EXPECT_GT(dark, middle * 9 / 10);
    for (float a : show->main_view.ambient)
        EXPECT_EQ(a, CITY_AMBIENT);
    EXPECT_EQ(show->main_view.fog_enabled, 0);
    EXPECT_EQ(show->main_view.plane_count, 5);
    EXPECT_EQ(show->main_view.face_count, 0);
}

TEST_F(CityFlight, ACameraTheStreetLacksDrawsNothing)
{
    std::vector<uint32_t> frame(FRAME_PIXELS, 0x00123456u);
    city_scene(*show, Cue{frame.data(), 1.0f, 0.0f, 2.0f, 0.5f, 11});
    EXPECT_EQ(count_if_not_black(frame), 0);
    EXPECT_EQ(show->main_view.face_count, 0);
}

} // namespace
