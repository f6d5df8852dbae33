// The dance hall's textures: a backdrop gradient, a dark parquet, lit steps,
// the glowing tile floor and the stone of the walls.
#include <cmath>

#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"
#include "datagen/pictures/surfaces.h"

namespace {

constexpr float S = 256.0f;

// The backdrop: deep blue above, glowing magenta towards the floor, with
// soft beams of light.
Image gradient()
{
    // The stops run from the top of the picture to the bottom, since the position is y / S.
    Gradient ramp({{0.0f, look::night}, {0.35f, look::navy}, {0.7f, look::violet}, {0.9f, look::magenta},
                   {1.0f, look::pink}});
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        Colour c = ramp.at(y / S);
        float beam = 0;
        for (int k = 0; k < 3; ++k) {
            float cx = 48.0f + 80.0f * static_cast<float>(k);
            float spread = 6.0f + 0.35f * (S - y);
            // The outer beams lean away from the middle one as they rise: their centres go from 48
            // and 208 at the bottom to about -29 and 285 at the top. They also widen from 6 to
            // about 96, while y / S fades them out upwards.
            beam += std::exp(-std::pow((x - cx - 0.3f * (S - y) * (k - 1)) / spread, 2.0f)) * (y / S);
        }
        return c + look::rose * (0.12f * beam);
    });
    return img;
}

// Dark parquet in a basket weave of 32 × 8 boards (repeats).
Image floor_parquet()
{
    Noise n(901);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        int bx = static_cast<int>(std::floor(x / 32.0f)), by = static_cast<int>(std::floor(y / 32.0f));
        // Neighbouring blocks alternate in direction. From here on, "along" and "side" are
        // measured relative to the boards, so the same code serves both directions.
        bool across = ((bx + by) & 1) == 0;
        float lx = std::fmod(x, 32.0f), ly = std::fmod(y, 32.0f);
        float along = across ? lx : ly, side = across ? ly : lx;
        int board = static_cast<int>(side / 8.0f);
        float seam = std::min(std::fmod(side, 8.0f), 8.0f - std::fmod(side, 8.0f));
        float end = std::min(along, 32.0f - along);
        // Multiplying the coordinate across the board by 8 squeezes the noise into streaks along
        // it. The factor must be whole, so that 256 pixels still cover whole periods and the
        // texture repeats.
        float grain = n.fbm(across ? x : y, across ? y * 8 : x * 8, S, 8, 2, 0.5f) * 0.5f + 0.5f;
        // With four boards to a block, bx * 4 + board gives each its own number in the row: block
        // 2, board 3 is 11.
        float tone = n.hash(bx * 4 + board, by, 3);
        Colour wood = mix(hex(0x1A0F14), hex(0x3A2230), 0.4f * tone + 0.5f * grain);
        wood = wood + look::electric * 0.03f;
        float gap = (1 - smoothstep(0.0f, 0.9f, seam)) + (1 - smoothstep(0.0f, 0.9f, end));
        // Where a seam meets a board's end the two gaps add up to as much as 2; clamping stops the
        // darkening at 30% of the wood's colour.
        return wood * (1.0f - 0.7f * clamp01(gap));
    });
    return img;
}

// A step: dark stone tread with a glowing gold light strip at its nose.
Image step()
{
    Image img = marble_stone(hex(0x141624), hex(0x3A3E58), 902, 0.4f);
    Mask strip(256, 256);
    mask_rect(strip, 0, 20, 256, 26);
    // Blur a copy, because the sharp strip is still needed to be painted over its own glow.
    Mask glow = strip;
    mask_blur(glow, 6);
    paint(img, glow, look::gold, Blend::Add, 1.2f);
    paint(img, strip, look::pale_gold);
    Mask nose(256, 256);
    mask_rect(nose, 0, 0, 256, 6);
    paint(img, nose, hex(0x05060C));
    return img;
}

// The lit floor: 4 × 4 glass tiles glowing in the show's colours, dark grout.
Image dance_floor()
{
    Noise n(903);
    const Colour colours[] = {look::magenta, look::electric, look::gold, look::violet, look::pink, look::royal};
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        int tx = static_cast<int>(x / 64.0f), ty = static_cast<int>(y / 64.0f);
        float lx = std::fmod(x, 64.0f) - 32.0f, ly = std::fmod(y, 64.0f) - 32.0f;
        // The remainder keeps the index valid even if the hash returns exactly 1, when 6 becomes
        // 0.
        int pick = static_cast<int>(n.hash(tx, ty) * 6.0f) % 6;
        float brightness = 0.55f + 0.45f * n.hash(tx, ty, 1);
        // Taking the larger of the two distances gives square outlines. The glass is full up to 27
        // and gone at 29 of the tile's 32, leaving dark grout between neighbours.
        float r = std::max(std::fabs(lx), std::fabs(ly));
        float inside = 1 - smoothstep(27.0f, 29.0f, r);
        float centre = std::exp(-(lx * lx + ly * ly) / 500.0f);
        Colour glass = colours[pick] * (brightness * (0.45f + 0.55f * centre)) + look::white * (0.35f * centre * brightness);
        Colour grout = hex(0x07070D);
        float bevel = std::exp(-std::pow((r - 27.0f) / 1.2f, 2.0f)) * 0.4f;
        // The rim light is added after the mix, so it also spills a little onto the grout.
        return mix(grout, glass, inside) + colours[pick] * bevel;
    });
    return img;
}

// Stone blocks in courses, blue-grey and weathered (repeats).
Image stone()
{
    Noise n(904);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        int course = static_cast<int>(y / 32.0f);
        float offset = (course & 1) ? 32.0f : 0.0f;
        float bx = std::fmod(x + offset, 64.0f), by = std::fmod(y, 32.0f);
        // The % 4 joins the block cut by the picture's edge: in a shifted course x = 240 gives 272
        // / 64 = 4, which wraps to 0, the block at x = 0. Both halves thus get the same tone.
        int block = static_cast<int>((x + offset) / 64.0f) % 4;
        float edge = std::min(std::min(bx, 64.0f - bx), std::min(by, 32.0f - by));
        float mortar = 1 - smoothstep(1.0f, 2.5f, edge);
        float bevel = smoothstep(1.5f, 5.0f, edge);
        float tone = n.hash(block, course, 5);
        float rough = n.fbm(x, y, S, 16, 4);
        Colour rock = mix(hex(0x252A3C), hex(0x3E4560), 0.5f * tone + 0.3f * rough) * (0.75f + 0.25f * bevel);
        return mix(rock, hex(0x0C0E16), mortar);
    });
    return img;
}

bool make_hall_textures(const GeneratorContext& context)
{
    // As each later line tests ok first, one failed save ends the work.
    bool ok = save_picture(context, "3d3\\gradient.jpg", gradient());
    ok = ok && save_picture(context, "3d3\\floor.jpg", floor_parquet());
    ok = ok && save_picture(context, "3d3\\step.jpg", step());
    ok = ok && save_picture(context, "3d3\\danceflr.jpg", dance_floor());
    ok = ok && save_picture(context, "3d3\\stone.jpg", stone());
    return ok;
}

// Constructing this object hands out the otherwise private function, so it is needed despite
// looking unused.
const Step hall_step("hall-textures", 305, false, make_hall_textures);

} // namespace
