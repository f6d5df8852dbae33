// A flare drawn for a view: the light goes through the view's camera matrix
// and is tested against the view's projection and depth buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/view.h"
#include "fx2d/flares.h"
#include "fx2d/guarded_frame.h"

namespace {

TEST(FlareView, TheLightIsSeenThroughTheViewsCamera)
{
    View view;
    ASSERT_EQ(view_create(&view, 16, 320, 240), 1);
    view_set_fov(&view, 60);
    std::vector<int32_t> depth(320 * 240, 0);
    GuardedFrame frame;
    view_set_target(&view, frame.data(), depth.data(), 1280);

    Light light{};
    light.position = {0, 0, -100};          // behind an eye at the origin
    light.colour = {1, 1, 1};
    Flare flare{&light, 0, 0.0f, 1.0f, 50.0f};
    auto set = std::make_unique<FlareSet>();
    draw_flare(KernelForms{}, *set, frame.data(), &flare, &view, 0.0f, 1);
    EXPECT_EQ(flare.visible, 0);
    EXPECT_EQ(flare.last_time, 0.0f);

    // Move the camera back past the light: now it is 100 units ahead, on the
    // centre of the screen, and nothing nearer is in the depth buffer.
    view.camera_matrix.m[14] = 200.0f;
    draw_flare(KernelForms{}, *set, frame.data(), &flare, &view, 0.1f, 1);
    EXPECT_EQ(flare.visible, 1);
    EXPECT_FLOAT_EQ(flare.last_time, 0.1f);

    // Nearer geometry at the light's pixel hides it again.
    for (int y = 118; y <= 122; ++y)
        for (int x = 158; x <= 162; ++x)
            depth[y * 320 + x] = 1000000000;
    draw_flare(KernelForms{}, *set, frame.data(), &flare, &view, 0.2f, 1);
    EXPECT_EQ(flare.visible, 0);
    EXPECT_TRUE(frame.guards_intact());
    std::free(view.face_list);
}

} // namespace
