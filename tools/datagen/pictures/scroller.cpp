// The end scroller's two layers: the credits by role, thanks and a closing
// line on black (added onto the frame, so black is clear), and a soft
// background of out-of-focus lights that scrolls behind them more slowly.
#include <cmath>

#include "datagen/formats/font.h"
#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"

namespace {

enum class Line { Wordmark, Tagline, Heading, Item, Gap, Rule };

struct ScrollLine {
    Line kind;
    const char* text;
};

// The text, top to bottom.
const ScrollLine CREDITS[] = {
    {Line::Wordmark, "CORVANE"},
    {Line::Tagline, "the night collection"},
    {Line::Gap, ""},
    {Line::Heading, "ARTWORK"},
    {Line::Item, "pictures, textures and type"},
    {Line::Item, "the city by night"},
    {Line::Heading, "AUDIO"},
    {Line::Item, "music and sound"},
    {Line::Heading, "CONTROL"},
    {Line::Item, "code, engine and timing"},
    {Line::Heading, "OBJECTS"},
    {Line::Item, "models and motion"},
    {Line::Item, "the dancer's steps"},
    {Line::Rule, ""},
    {Line::Heading, "THANKS"},
    {Line::Item, "to the crew behind the curtain"},
    {Line::Item, "to everyone on the dance floor"},
    {Line::Item, "and to you, for watching"},
    {Line::Rule, ""},
    {Line::Gap, ""},
    {Line::Tagline, "the lights go down,"},
    {Line::Tagline, "the music plays on"},
    {Line::Gap, ""},
    {Line::Wordmark, "GOOD NIGHT"},
};

float advance_of(Line kind)
{
    switch (kind) {
    case Line::Wordmark: return 70;
    case Line::Tagline: return 34;
    case Line::Heading: return 42;
    case Line::Item: return 28;
    case Line::Gap: return 40;
    case Line::Rule: return 40;
    }
    return 30;
}

// The credits, with a little black above and below (the scroller brings the
// picture in at the bottom edge and takes it out at the top).
bool scroll_text(Image* out)
{
    float height = 40;
    for (const ScrollLine& l : CREDITS)
        height += advance_of(l.kind);
    height += 60;
    Image img(320, static_cast<int>(height));
    Mask gold(img.width, img.height), white(img.width, img.height), pink(img.width, img.height);
    float y = 40;
    bool ok = true;
    for (const ScrollLine& l : CREDITS) {
        y += advance_of(l.kind);
        switch (l.kind) {
        case Line::Wordmark: {
            TextStyle style{Typeface::Serif, 40, 7};
            style.size = fit_text_size(style, l.text, 290);
            ok = ok && mask_text(gold, style, l.text, 160, y - 16, Align::Centre);
            break;
        }
        case Line::Tagline: ok = ok && mask_text(pink, {Typeface::SerifItalic, 20, 1}, l.text, 160, y - 8, Align::Centre); break;
        case Line::Heading: ok = ok && mask_text(gold, {Typeface::SansBold, 15, 6}, l.text, 160, y - 6, Align::Centre); break;
        case Line::Item: ok = ok && mask_text(white, {Typeface::Serif, 16, 0.5f}, l.text, 160, y - 6, Align::Centre); break;
        case Line::Rule:
            mask_rect(pink, 110, y - 20, 156, y - 19);
            mask_rect(pink, 164, y - 20, 210, y - 19);
            mask_path(pink, Path().polygon({{160, y - 23.5f}, {163.5f, y - 19.5f}, {160, y - 15.5f}, {156.5f, y - 19.5f}}));
            break;
        case Line::Gap: break;
        }
    }
    paint(img, gold, [&](int, int py) {
        float t = std::fmod(static_cast<float>(py), 24.0f) / 24.0f;
        return mix(look::pale_gold, look::gold, t);
    });
    paint(img, white, hex(0xE8ECF8));
    paint(img, pink, look::pink);
    *out = std::move(img);
    return ok;
}

// Out-of-focus lights: soft discs in blue, magenta and gold, dim enough for
// the text to stay readable over them, fading to black at both ends.
Image scroll_background()
{
    const int h = 720;
    Image img(320, h);
    fill(img, [&](float x, float y) {
        float t = y / static_cast<float>(h);
        Colour c = mix(look::midnight * 0.6f, look::plum * 0.6f, 0.5f + 0.5f * std::sin(t * 6.2831853f * 1.5f));
        return c * (0.4f + 0.2f * std::sin(x / 50.0f));
    });
    Random random(1501);
    const Colour colours[] = {look::electric, look::magenta, look::gold, look::violet, look::pink};
    for (int i = 0; i < 70; ++i) {
        float x = static_cast<float>(random.range(-10, 330));
        float y = static_cast<float>(random.range(0, h));
        float r = static_cast<float>(random.range(6, 30));
        Colour c = colours[random.next() % 5];
        Mask disc(img.width, img.height);
        mask_circle(disc, x, y, r, 2.5f);
        mask_ring(disc, x, y, r - 1.5f, 2.0f, 1.5f);   // the brighter rim of a defocused light
        paint(img, disc, c, Blend::Add, static_cast<float>(random.range(0.12, 0.3)));
    }
    blur(img, 2);
    // Fade in and out over the first and last 100 rows.
    for (int y = 0; y < h; ++y) {
        float edge = std::min(static_cast<float>(y), static_cast<float>(h - 1 - y));
        float f = smoothstep(0.0f, 100.0f, edge);
        for (int x = 0; x < 320; ++x)
            img.set(x, y, img.get(x, y) * f);
    }
    return img;
}

bool make_scroller(const GeneratorContext& context)
{
    Image text;
    bool ok = scroll_text(&text) && save_picture(context, "gfx\\scroll1.jpg", text);
    ok = ok && save_picture(context, "gfx\\scroll2.jpg", scroll_background());
    return ok;
}

const Step scroller_step("scroller", 309, false, make_scroller);

} // namespace
