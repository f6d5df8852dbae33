// The silhouette echoes: the poses stamped into the mask, coloured by
// which of them cover each pixel, then softened.
#include "parts/dancer_echoes.h"

#include <cstring>

#include "display/frame.h"
#include "fx2d/safe_convert.h"
#include "parts/frame_filters.h"
#include "parts/show.h"
#include "parts/silhouettes.h"
#include "timeline/blenders.h"

namespace {

// The poses' mask bits and how many animation frames each lags behind.
constexpr int POSE_BITS[3] = {1, 2, 3};
constexpr float POSE_OFFSETS[3] = {40.0f, 80.0f, 120.0f};
// Animation frames of the silhouettes per second.
constexpr float ECHO_FRAME_RATE = 35.0f;

constexpr uint32_t BACKGROUND = 0x309BD8;
constexpr uint32_t POSE_OF_BIT_2 = 0xB6A264;
constexpr uint32_t POSE_OF_BIT_1 = 0x4186EA;
constexpr uint32_t POSE_OF_BIT_3 = 0xCF6062;

// The colour of every mask byte, looked up per pixel: the background where
// no pose covers it, else the pose of bit 2 over bit 1 over bit 3.
struct EchoColours {
    uint32_t of[256];
    constexpr EchoColours() : of()
    {
        for (int m = 0; m < 256; ++m)
            of[m] = m == 0 ? BACKGROUND : (m & 4) ? POSE_OF_BIT_2 : (m & 2) ? POSE_OF_BIT_1 : POSE_OF_BIT_3;
    }
};
constexpr EchoColours ECHO_COLOURS;

} // namespace

void stamp_echoes(const SilhouetteStore& store, uint8_t* mask, float t)
{
    std::memset(mask, 0, SILHOUETTE_PIXELS);
    const float s = ECHO_FRAME_RATE * t;
    for (int i = 0; i < 3; ++i)
        stamp_silhouette(store, mask, POSE_BITS[i], saturating_trunc(s + POSE_OFFSETS[i]));
}

uint32_t echo_colour(uint8_t m)
{
    return ECHO_COLOURS.of[m];
}

void silhouette_echoes(Show& show, const Cue& cue)
{
    uint32_t* target = cue.param == 1 ? show.scratch_frame[0] : cue.frame;
    uint8_t* mask = show.echo_mask;
    stamp_echoes(show.silhouettes, mask, cue.t);
    for (int i = 0; i < SILHOUETTE_PIXELS; ++i)
        target[i] = ECHO_COLOURS.of[mask[i]];
    soften_frame(show.forms, target, target);
    if (cue.param == 1)
        blend_multiply(show.forms, cue.frame, cue.frame, target, FRAME_PIXELS);
}
