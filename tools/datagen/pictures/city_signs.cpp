// The city's signs: billboards, neon, vertical street signs, posters and
// the number board. Every word on them is invented (or the show's own name);
// no real brand or person appears.
#include <cmath>

#include "datagen/formats/font.h"
#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"
#include "datagen/pictures/surfaces.h"

namespace {

// Used here just as an argument to the noise in neon_sign's brick wall. The drawing code writes
// its sizes as plain 256, so changing S does not resize a sign.
constexpr float S = 256.0f;

// Sets one line, shrunk to fit the width, and paints it; false when the
// font is missing.
bool text(Image& img, TextStyle style, const std::string& line, float x, float y, float max_width, Colour colour,
          Align align = Align::Centre)
{
    // The style is passed by value, so the fitted size stays in this call and the caller's style
    // keeps its own.
    style.size = fit_text_size(style, line, max_width);
    Mask m(img.width, img.height);
    // The mask is set before anything is painted, so a failure leaves the picture as it was.
    if (!mask_text(m, style, line, x, y, align))
        return false;
    paint(img, m, colour);
    return true;
}

// Works like text(), but lights the mask with neon() instead of painting it flat, and it always
// centres the line on x. It returns false, with the picture untouched, when the text cannot be
// set.
bool neon_text(Image& img, TextStyle style, const std::string& line, float x, float y, float max_width, Colour colour)
{
    style.size = fit_text_size(style, line, max_width);
    Mask m(img.width, img.height);
    if (!mask_text(m, style, line, x, y, Align::Centre))
        return false;
    neon(img, m, colour, 6);
    return true;
}

// A billboard's frame: a dark edge and a row of lamps along the top that
// light the board from above.
void board_frame(Image& img, bool lamps)
{
    // The edge mask starts fully covered. Taking away the rectangle from 6 to 250 leaves a border
    // six pixels wide on all four sides.
    Mask edge(256, 256, 1);
    Mask inner(256, 256);
    mask_rect(inner, 6, 6, 250, 250);
    mask_subtract(edge, inner);
    paint(img, edge, hex(0x101218));
    // The light is added over what is already painted, so boards call this last to have their
    // words and border lit too. It fades down the board: 0.25 at the top, about 0.09 at y = 70 and
    // under 0.01 at the bottom. The five bulbs stand at x = 28, 78, 128, 178 and 228, even about
    // the middle, and are drawn after the light.
    if (lamps) {
        Image light(256, 256);
        fill(light, [](float, float y) {
            float l = 0.25f * std::exp(-y / 70.0f);
            return Colour{l, l * 0.95f, l * 0.8f};
        });
        composite(img, light, 0, 0, Blend::Add);
        for (int i = 0; i < 5; ++i)
            bulb(img, 28.0f + 50.0f * static_cast<float>(i), 4, 2.5f, look::pale_gold);
    }
}

// Filled by position in make_city_signs, so the order of the fields matters. The strings are plain
// pointers, not copies, and must outlive the call that draws the board.
struct Wordmark {
    const char* word;
    const char* tagline;
    Colour top, bottom, ink, accent;
    Typeface face;
};

// Style: a gradient board with a big word, a rule and a tagline.
bool wordmark(const Wordmark& w, Image* out)
{
    Image img(256, 256);
    fill_linear(img, 0, 0, 0, 256, Gradient({{0.0f, w.top}, {1.0f, w.bottom}}));
    // A broad soft arc behind the word.
    Mask arc(256, 256);
    // The centre lies below the picture, so only the cap of the circle shows. Its edge is at y =
    // 110 in the middle (300 - 190) and falls to about y = 160 at the sides.
    mask_circle(arc, 128, 300, 190, 30);
    paint(img, arc, w.accent, Blend::Screen, 0.25f);
    bool ok = text(img, {w.face, 64, 2}, w.word, 128, 140, 220, w.ink);
    Mask rule(256, 256);
    mask_rect(rule, 78, 158, 178, 161);
    paint(img, rule, w.accent);
    // The tagline is tried only if the word was set. The frame is still drawn and the picture
    // handed over after a failure, so the caller has to go by the returned flag.
    ok = ok && text(img, {Typeface::Sans, 17, 3}, w.tagline, 128, 190, 200, w.ink * 0.9f);
    board_frame(img, true);
    *out = std::move(img);
    return ok;
}

enum class Emblem { Circle, Diamond, Star, Waves, Card, Rays };

// Builds one mask for the chosen shape around (cx, cy) and paints it in the emblem's colour; r
// sets the scale, and a card is wider, reaching 1.4 r to each side. The ink is used by the card
// alone, for its stripe. The masks are 256 by 256, so the picture is expected to be that size.
void emblem(Image& img, Emblem kind, float cx, float cy, float r, Colour colour, Colour ink)
{
    Mask m(256, 256);
    switch (kind) {
    case Emblem::Circle: mask_circle(m, cx, cy, r); break;
    case Emblem::Diamond: mask_path(m, Path().polygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}})); break;
    // Ten corners, 36 degrees apart, alternate between the outer radius and 0.42 of it. The first
    // angle is -90 degrees, which points up because y grows downwards: for r = 46 the first corner
    // is 46 above the centre, the next 19.3 from it.
    case Emblem::Star: {
        std::vector<Point> pts;
        for (int i = 0; i < 10; ++i) {
            float a = -1.5707963f + 3.14159265f * static_cast<float>(i) / 5.0f;
            float rr = (i & 1) ? r * 0.42f : r;
            pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        mask_path(m, Path().polygon(pts));
        break;
    }
    // A dot with three rings around it, at 0.5, 0.75 and 1.0 of r. For r = 46 that gives 23, 34.5
    // and 46.
    case Emblem::Waves:
        mask_circle(m, cx, cy, r * 0.22f);
        for (int k = 1; k <= 3; ++k)
            mask_ring(m, cx, cy, r * (0.25f + 0.25f * static_cast<float>(k)), r * 0.1f);
        break;
    case Emblem::Card: mask_rounded_rect(m, cx - r * 1.4f, cy - r * 0.9f, cx + r * 1.4f, cy + r * 0.9f, r * 0.15f); break;
    // Twelve spokes, 30 degrees apart, run from 0.35 r out to r around a disc of 0.28 r.
    case Emblem::Rays:
        for (int i = 0; i < 12; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / 12.0f;
            mask_line(m, cx + 0.35f * r * std::cos(a), cy + 0.35f * r * std::sin(a), cx + r * std::cos(a),
                      cy + r * std::sin(a), r * 0.12f);
        }
        mask_circle(m, cx, cy, r * 0.28f);
        break;
    }
    paint(img, m, colour);
    // The chip and stripe have colours of their own, so they need separate masks, and they must
    // follow the card's body or it would cover them.
    if (kind == Emblem::Card) {
        Mask chip(256, 256);
        mask_rounded_rect(chip, cx - r * 1.1f, cy - r * 0.35f, cx - r * 0.6f, cy + r * 0.05f, 2);
        paint(img, chip, look::pale_gold);
        Mask stripe(256, 256);
        mask_rect(stripe, cx - r * 1.1f, cy + r * 0.35f, cx + r * 0.9f, cy + r * 0.45f);
        paint(img, stripe, ink, Blend::Normal, 0.6f);
    }
}

// The colours do double duty: emblem_colour also sets the tagline, and background also colours the
// card's stripe and the monogram. The flag comes last with a default, so a board without a
// monogram can leave it out.
struct EmblemBoard {
    const char* word;
    const char* tagline;
    Emblem kind;
    Colour background, emblem_colour, ink;
    bool monogram = false;   // the word's first letter inside a circle emblem
};

// Style: an emblem above the word on a plain board.
bool emblem_board(const EmblemBoard& b, Image* out)
{
    Image img(256, 256);
    // The glow is centred close to the emblem, at 1.3 times the background colour, and darkens to
    // 0.6 times towards the corners.
    fill_radial(img, 128, 90, 220, Gradient({{0.0f, b.background * 1.3f}, {1.0f, b.background * 0.6f}}));
    emblem(img, b.kind, 128, 86, 46, b.emblem_colour, b.background);
    // The flag has an effect only with the circle emblem. Painting the letter in the background
    // colour makes it look cut out of the disc. A failure here returns before *out is set, while a
    // failure in the lines below still hands over a picture.
    if (b.kind == Emblem::Circle && b.monogram) {
        Mask letter(256, 256);
        if (!mask_text(letter, {Typeface::SerifBold, 60, 0}, std::string(1, b.word[0]), 128, 108, Align::Centre))
            return false;
        paint(img, letter, b.background);
    }
    bool ok = text(img, {Typeface::SansBold, 50, 3}, b.word, 128, 188, 224, b.ink);
    ok = ok && text(img, {Typeface::Sans, 15, 4}, b.tagline, 128, 220, 200, b.emblem_colour);
    board_frame(img, true);
    *out = std::move(img);
    return ok;
}

// Style: neon letters on a dark brick wall.
bool neon_sign(const char* word, const char* second, Colour colour, Colour second_colour, Emblem kind, Image* out)
{
    // The seed is fixed, so every neon sign hangs on the same wall.
    Noise n(1301);
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        // Courses are 10 pixels high and bricks 20 wide, with odd courses shifted by half a brick.
        // At y = 15 the course is 1, so the joints fall at x = 10, 30 and so on; at y = 25 they
        // fall at 0, 20 and 40. Mortar halves the brightness, so the joints are darker than the
        // bricks.
        int course = static_cast<int>(y / 10.0f);
        float bx = std::fmod(x + ((course & 1) ? 10.0f : 0.0f), 20.0f), by = std::fmod(y, 10.0f);
        float mortar = (bx < 1.0f || by < 1.0f) ? 0.5f : 1.0f;
        return hex(0x1A1018) * (mortar * (0.8f + 0.3f * n.fbm(x, y, S, 8, 3)));
    });
    Mask shape(256, 256);
    // Only the star has a shape of its own here; any other emblem kind gets the plain ring. The
    // star is drawn as an outline, like a bent tube, with corners at radius 24 and 10.
    if (kind == Emblem::Star) {
        std::vector<Point> pts;
        for (int i = 0; i < 10; ++i) {
            float a = -1.5707963f + 3.14159265f * static_cast<float>(i) / 5.0f;
            float rr = (i & 1) ? 10.0f : 24.0f;
            pts.push_back({128 + rr * std::cos(a), 60 + rr * std::sin(a)});
        }
        mask_stroke(shape, Path().polygon(pts), 3);
    } else {
        mask_ring(shape, 128, 60, 26, 3);
    }
    neon(img, shape, second_colour, 5);
    bool ok = neon_text(img, {Typeface::SansBold, 60, 2}, word, 128, 150, 220, colour);
    ok = ok && neon_text(img, {Typeface::SerifItalic, 30, 1}, second, 128, 205, 200, second_colour);
    *out = std::move(img);
    return ok;
}

// Style: a vertical street sign, letters stacked on a lit panel.
bool vertical_sign(const char* word, Colour panel, Colour ink, bool neon_letters, Image* out)
{
    Image img(256, 256, hex(0x07080E));
    Mask board(256, 256);
    mask_rounded_rect(board, 60, 4, 196, 252, 8);
    // Shades the panel like a rounded box: 0.75 of its colour at the left and right edges (x = 60
    // and 196), rising to 1.1 in the middle.
    paint(img, board, [&](int px, int) {
        float t = (px - 60) / 136.0f;
        return panel * (0.75f + 0.35f * std::sin(t * 3.14159265f));
    });
    // The same rounded shape as the board, less one set 5 pixels further in, leaves a thin rim to
    // light.
    Mask rim(256, 256);
    mask_rounded_rect(rim, 60, 4, 196, 252, 8);
    Mask hole(256, 256);
    mask_rounded_rect(hole, 65, 9, 191, 247, 5);
    mask_subtract(rim, hole);
    neon(img, rim, ink, 3);
    // Letters are taken one byte at a time, so the word must use single-byte characters. A space
    // takes a cell too, which makes the gap in "BAR 24".
    std::string letters(word);
    int count = static_cast<int>(letters.size());
    // The letters share the 236 pixels between margins of 10. Six letters get 39.3 each and a size
    // of 37.4; eight get 29.5 and 28. The cap of 90 matters only for words of one or two letters.
    float step = 236.0f / static_cast<float>(count);
    float size = std::min(step * 0.95f, 90.0f);
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        Mask m(256, 256);
        // The middle of the letter's cell, moved down by 0.36 of the size, since y marks the foot
        // of a capital rather than its middle. The first of six letters lands at 10 + 19.7 + 13.5,
        // about 43.
        float y = 10.0f + step * (static_cast<float>(i) + 0.5f) + 0.36f * size;
        ok = ok && mask_text(m, {Typeface::SansBold, size, 0}, letters.substr(i, 1), 128, y, Align::Centre);
        if (neon_letters)
            neon(img, m, ink, 4);
        else
            paint(img, m, ink);
    }
    *out = std::move(img);
    return ok;
}

// A standing figure's silhouette in a long evening gown (fashion-sketch
// proportions), about 230 pixels tall with its feet at the bottom.
Path gown_figure(float cx)
{
    // Only x follows cx; the heights are fixed, from 16 at the top of the head to 250 at the hem.
    // The skirt reaches from cx - 44 to cx + 56, so with cx = 190 it spans 146 to 246 and stays
    // inside the frame, which starts at 250.
    Path p;
    p.ellipse(cx, 30, 11, 14);
    p.move_to(cx - 4, 42)
        .line_to(cx + 4, 42)
        .line_to(cx + 5, 52)
        .cubic_to(cx + 22, 56, 24 + cx, 60, cx + 20, 70)   // right shoulder
        .cubic_to(cx + 14, 90, cx + 14, 100, cx + 9, 112)  // waist
        .cubic_to(cx + 20, 150, cx + 42, 200, cx + 56, 250)   // skirt flare
        .line_to(cx - 44, 250)
        .cubic_to(cx - 30, 200, cx - 18, 150, cx - 9, 112)
        .cubic_to(cx - 14, 100, cx - 14, 90, cx - 20, 70)
        .cubic_to(cx - 24, 60, cx - 22, 56, cx - 5, 52)
        .close();
    // Arms: one on the hip, one hanging.
    p.move_to(cx + 20, 66).line_to(cx + 34, 96).line_to(cx + 14, 112).line_to(cx + 12, 106).line_to(cx + 26, 96).line_to(cx + 16, 74).close();
    p.move_to(cx - 20, 66).line_to(cx - 28, 110).line_to(cx - 26, 150).line_to(cx - 21, 150).line_to(cx - 22, 110).line_to(cx - 15, 74).close();
    return p;
}

// A woman's head and shoulders in profile under a wide hat, facing left.
Path profile_figure()
{
    // The outline runs clockwise from the top of the head, down the back to the lower edge, then
    // up the front of the face, and ends at its starting point. The curves join end to end, so
    // moving one end point also bends the next curve.
    Path p;
    p.move_to(150, 56)
        .cubic_to(186, 56, 206, 84, 204, 118)    // back of the head
        .cubic_to(204, 140, 192, 150, 186, 160)  // nape
        .cubic_to(184, 180, 200, 196, 240, 210)  // shoulder
        .line_to(256, 256)
        .line_to(60, 256)
        .cubic_to(70, 226, 96, 212, 120, 200)    // chest and front shoulder
        .cubic_to(126, 190, 126, 178, 122, 166)  // throat
        .cubic_to(112, 164, 104, 160, 104, 152)  // chin
        .cubic_to(100, 148, 98, 144, 101, 140)   // lower lip
        .line_to(98, 136)
        .cubic_to(96, 132, 100, 130, 100, 128)   // upper lip
        .line_to(94, 120)
        .cubic_to(88, 114, 92, 110, 96, 108)     // nose tip
        .cubic_to(100, 98, 104, 90, 104, 84)     // bridge
        .cubic_to(104, 72, 120, 56, 150, 56)     // forehead
        .close();
    // Brim and crown share the same tilt, so the hat sits straight on itself; change both
    // together.
    p.ellipse(150, 58, 96, 16, -0.12f);           // hat brim
    p.ellipse(156, 42, 44, 26, -0.12f);           // crown
    return p;
}

// The profile flag picks the figure, the place of the halo and the layout of the words together.
struct Poster {
    const char* word;
    const char* tagline;
    bool profile;
    Colour top, bottom, figure, ink;
};

// Style: a fashion poster, a figure in silhouette against a glowing ground.
bool poster(const Poster& p, Image* out)
{
    Image img(256, 256);
    fill_linear(img, 0, 0, 0, 256, Gradient({{0.0f, p.top}, {1.0f, p.bottom}}));
    Mask halo(256, 256);
    mask_circle(halo, p.profile ? 185.0f : 190.0f, p.profile ? 150.0f : 120.0f, 80, 60);
    paint(img, halo, look::pale_gold, Blend::Screen, 0.35f);
    Mask figure(256, 256);
    // The profile is drawn for the full picture, so it is shrunk and moved right and down to make
    // room for the words above it. The gown figure is placed by its centre line alone.
    mask_path(figure, p.profile ? profile_figure().transformed(0.82f, 0.82f, 0, 62, 52) : gown_figure(190));
    // The grown copy is painted first and the figure over it, so only a pale outline about 1.5
    // pixels wide remains. In the other order the rim colour would wash over the figure.
    Mask rim = mask_grow(figure, 1.5f);
    paint(img, rim, look::pale_gold, Blend::Normal, 0.7f);
    paint(img, figure, p.figure);
    bool ok;
    if (p.profile) {
        ok = text(img, {Typeface::Serif, 40, 6}, p.word, 16, 46, 224, p.ink, Align::Left);
        ok = ok && text(img, {Typeface::SerifItalic, 18, 1}, p.tagline, 18, 72, 150, p.ink, Align::Left);
    } else {
        // The words start at x = 14 and may be 130 wide, so they end by 144, just short of the
        // skirt at 146.
        ok = text(img, {Typeface::Serif, 34, 4}, p.word, 14, 200, 130, p.ink, Align::Left);
        ok = ok && text(img, {Typeface::SerifItalic, 15, 1}, p.tagline, 14, 224, 130, p.ink, Align::Left);
    }
    board_frame(img, false);
    *out = std::move(img);
    return ok;
}

// Style: a travel poster, a sun setting over the sea.
bool sea_poster(const char* word, const char* tagline, Colour sky_top, Colour sun, Image* out)
{
    Image img(256, 256);
    fill(img, [&](float x, float y) {
        // The horizon is at y = 150. Above it, squaring t keeps the top colour longer: halfway up,
        // at y = 75, only a quarter of the sunset is mixed in. The glow is centred on the horizon
        // and falls from 0.6 to about 0.22 at 40 pixels away.
        if (y < 150) {
            float t = y / 150.0f;
            Colour sky = mix(sky_top, mix(look::magenta, sun, 0.5f), t * t);
            float d = std::sqrt((x - 128) * (x - 128) + (y - 150) * (y - 150));
            return sky + sun * (std::exp(-d / 40.0f) * 0.6f);
        }
        // Runs from 0 at the horizon to nearly 1 at the bottom, as 106 is 256 - 150.
        float t = (y - 150) / 106.0f;
        Colour sea = mix(look::violet * 0.8f, look::midnight, t);
        // The sun's path on the water, broken by waves.
        float wave = std::sin(y * 0.9f + std::sin(x * 0.05f) * 3.0f);
        // The path widens from 20 at the horizon towards 80 at the bottom, while the factor 1 - t
        // in the next line fades it out on the way.
        float path = std::exp(-std::pow((x - 128) / (20 + 60 * t), 2.0f)) * (0.5f + 0.5f * wave);
        return sea + sun * (0.6f * path * (1 - t));
    });
    // The disc is centred on the horizon and its lower half is cut away, so the sun looks half set
    // and the water stays clear.
    Mask disc(256, 256);
    mask_circle(disc, 128, 150, 34);
    Mask below(256, 256);
    mask_rect(below, 0, 150, 256, 256);
    mask_subtract(disc, below);
    paint(img, disc, mix(sun, look::pale_gold, 0.5f));
    bool ok = text(img, {Typeface::SansLight, 40, 6}, word, 128, 52, 220, look::white);
    ok = ok && text(img, {Typeface::SerifItalic, 18, 1}, tagline, 128, 80, 200, look::pale_gold);
    board_frame(img, false);
    *out = std::move(img);
    return ok;
}

// A number board of amber lamps.
bool number_board(const char* number, const char* caption, Image* out)
{
    Image img(256, 256, hex(0x06060A));
    Mask digits(256, 256);
    TextStyle style{Typeface::SansCondensedBold, 110, 4};
    style.size = fit_text_size(style, number, 236);
    // Fails before *out is touched, so the caller's picture still holds the previous sign.
    if (!mask_text(digits, style, number, 128, 150, Align::Centre))
        return false;
    // Show the digits as a grid of lamps: each cell lit by the mask's cover.
    const float pitch = 5.0f;
    // Lamp centres run from 2.5 to 252.5, which is 51 each way. A lamp of radius 1.8 in a cell of
    // 5 leaves a dark gap of about 1.4 between neighbours.
    for (float y = 2.5f; y < 256; y += pitch)
        for (float x = 2.5f; x < 256; x += pitch) {
            // One sample at the lamp's centre decides the whole lamp, and more than half cover
            // lights it. Unlit lamps are painted dim brown, so the grid shows across the whole
            // board.
            float c = digits.get(static_cast<int>(x), static_cast<int>(y));
            Mask lamp(256, 256);
            mask_circle(lamp, x, y, 1.8f);
            paint(img, lamp, c > 0.5f ? hex(0xFFB030) : hex(0x2A1A0A));
        }
    // The blur works on a copy of the digits' mask and is added after the lamps, so the gaps glow
    // too. The caption comes later and keeps its own colour.
    Mask glow = digits;
    mask_blur(glow, 5);
    paint(img, glow, hex(0xFF8010), Blend::Add, 0.4f);
    bool ok = text(img, {Typeface::SansBold, 22, 6}, caption, 128, 220, 200, look::ice);
    board_frame(img, false);
    *out = std::move(img);
    return ok;
}

// Draws and saves the signs in turn, and returns false if one could not be made or saved.
bool make_city_signs(const GeneratorContext& context)
{
    bool ok = true;
    // After the first failure ok stays false and nothing more is saved, though later signs are
    // still drawn, because the arguments are worked out before the call. Testing made before
    // saving matters: a failed style may have left the previous sign in img.
    auto save = [&](const char* name, bool made, const Image& img) {
        ok = ok && made && save_picture(context, std::string("3d2\\maps\\") + name + ".jpg", img);
    };
    // One picture is reused for all the signs. Passing &img and img in the same call works because
    // save takes img by reference and reads it only after the drawing function has returned.
    Image img;
    // Wordmark billboards.
    save("pana", wordmark({"MIRUZEN", "sound & vision", look::royal, look::midnight, look::white, look::electric,
                           Typeface::SansBold}, &img), img);
    save("olympus", wordmark({"SELVANTO", "optics for the night", look::navy, look::night, look::pale_gold, look::gold,
                              Typeface::Serif}, &img), img);
    save("lotte", wordmark({"ROSSIMA", "sweet after dark", look::pink, look::magenta, look::white, look::pale_gold,
                            Typeface::SerifBold}, &img), img);
    save("pioneer", wordmark({"VENKARO", "drive the city", hex(0xC01830), hex(0x400818), look::white, look::pale_gold,
                              Typeface::SansCondensedBold}, &img), img);
    save("maxell", wordmark({"QUINTARA", "memory that lasts", hex(0x1A1A1E), hex(0x050507), look::gold, look::gold,
                             Typeface::SansBold}, &img), img);
    save("mitsui", wordmark({"KESSORA", "tower one", look::midnight, look::navy, look::ice, look::electric,
                             Typeface::SansLight}, &img), img);
    // Emblem boards.
    save("maxel2", emblem_board({"TOVAKI", "TAPES  DISCS  FILM", Emblem::Diamond, hex(0x101014), look::gold,
                                 look::white}, &img), img);
    save("yamaha", emblem_board({"HOZUMIKA", "PIANOS SINCE LONG AGO", Emblem::Rays, look::violet, look::pale_gold,
                                 look::white}, &img), img);
    save("com", emblem_board({"ORVIKOM", "CALL THE WHOLE CITY", Emblem::Waves, look::royal, look::ice, look::white},
                             &img), img);
    // The one board that sets the monogram flag, so its disc carries a W.
    save("w", emblem_board({"WESSARO", "HOTEL  BAR  ROOF", Emblem::Circle, hex(0x2A0C30), look::pink, look::white, true},
                           &img), img);
    save("card", emblem_board({"AZELO", "ONE CARD FOR THE NIGHT", Emblem::Card, look::navy, look::gold, look::white},
                              &img), img);
    save("lcard", emblem_board({"AZELO CARD", "PAY  RIDE  DANCE", Emblem::Card, look::magenta, look::ice,
                                look::white}, &img), img);
    // Also a circle, but the flag is left out and stays false, so the disc is plain.
    save("orange", emblem_board({"ZUMORA", "FRESH JUICE BAR", Emblem::Circle, hex(0x3A1408), hex(0xFF8A1A),
                                 look::pale_gold}, &img), img);
    // Neon.
    save("avex", neon_sign("KAIROVA", "records", look::pink, look::electric, Emblem::Circle, &img), img);
    save("mistio", neon_sign("MISTIVEL", "lounge", look::electric, look::pink, Emblem::Star, &img), img);
    save("green", neon_sign("VERDANIO", "all night", hex(0x30FF90), look::pale_gold, Emblem::Circle, &img), img);
    save("neon", neon_sign("NIGHT CLUB", "dance till dawn", look::magenta, look::gold, Emblem::Star, &img), img);
    // Vertical street signs.
    save("jptxt1", vertical_sign("RAMEKO", hex(0xF0E8D8), hex(0xC01830), false, &img), img);
    save("jptxt2", vertical_sign("KISSENA", hex(0x200818), look::pink, true, &img), img);
    save("jptxt3", vertical_sign("BAR 24", hex(0x0A1440), look::gold, true, &img), img);
    save("jptxt4", vertical_sign("MOTARI", hex(0xFFE0A0), hex(0x202030), false, &img), img);
    save("jptxt5", vertical_sign("HANZEKU", hex(0x101828), look::electric, true, &img), img);
    save("shi", vertical_sign("YUZORA", hex(0xE8F0FF), look::magenta, false, &img), img);
    save("long1", vertical_sign("ODESSIMO", hex(0x180A20), look::gold, true, &img), img);
    // Posters.
    save("chick1", poster({"CORVANE", "the night collection", true, look::magenta, look::plum, hex(0x0A0610),
                           look::white}, &img), img);
    save("chick2", poster({"ELUVIA", "eau de nuit", true, look::royal, look::midnight, hex(0x05060C), look::pale_gold},
                          &img), img);
    save("babe", poster({"CORVANE", "on the runway tonight", false, look::violet, look::night, hex(0x08050C),
                         look::white}, &img), img);
    save("sea1", sea_poster("LUMARA BAY", "where the nights are warm", look::navy, hex(0xFF7040), &img), img);
    save("sea2", sea_poster("ISOVENTA", "islands by night", look::midnight, hex(0xFF4090), &img), img);
    save("25015", number_board("25015", "TAXI  ALL NIGHT", &img), img);
    return ok;
}

// Nothing else in this file uses make_city_signs; it is handed to this object, with the step's
// name and the number that follows the 306 of city-buildings.
const Step city_signs_step("city-signs", 307, false, make_city_signs);

} // namespace
