// The keyed pictures laid over the show: the title cards, the credits
// captions and the corner logo. Type in gold with a thin midnight outline,
// so it reads over the bright stage and the dark night alike; everything
// else is the key colour, which the show skips.
#include <cmath>

#include "datagen/formats/font.h"
#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"

namespace {

// A keyed picture being built: what is drawn (fill coverage and colour) and
// the outline round it.
class Overlay {
public:
    Overlay(int w, int h) : colour_(w, h), fill_(w, h), outline_(w, h) {}

    // Type with a vertical gradient between y0 and y1 (or a flat colour when
    // both are the same), outlined by `outline` pixels.
    bool type(const TextStyle& style, const std::string& text, float x, float y, Align align, Colour top,
              Colour bottom, float y0, float y1, float outline = 1.5f)
    {
        Mask m(colour_.width, colour_.height);
        if (!mask_text(m, style, text, x, y, align))
            return false;
        shape(m, top, bottom, y0, y1, outline);
        return true;
    }

    void shape(const Mask& m, Colour top, Colour bottom, float y0, float y1, float outline = 1.5f)
    {
        paint(colour_, m, [&](int, int py) {
            return y1 > y0 ? mix(top, bottom, clamp01((static_cast<float>(py) - y0) / (y1 - y0))) : top;
        });
        Mask grown = mask_grow(m, outline);
        for (size_t i = 0; i < m.cover.size(); ++i) {
            fill_.cover[i] = std::max(fill_.cover[i], m.cover[i]);
            outline_.cover[i] = std::max(outline_.cover[i], grown.cover[i]);
        }
    }

    // The finished picture: the fill over its midnight outline, the rest
    // keyed.
    Image finish()
    {
        Image out(colour_.width, colour_.height);
        const Colour edge = hex(0x0B0E26);
        for (size_t i = 0; i < out.pixels.size(); ++i)
            out.pixels[i] = to_pixel(mix(edge, hex(colour_.pixels[i]), fill_.cover[i]));
        return keyed_picture(out, outline_);
    }

    int width() const { return colour_.width; }

private:
    Image colour_;
    Mask fill_, outline_;
};

const TextStyle WORDMARK{Typeface::Serif, 56, 9};

// A thin rule with a diamond in the middle.
void rule(Overlay& o, float cx, float y, float half, Colour c)
{
    Mask m(o.width(), 240);
    mask_rect(m, cx - half, y - 0.75f, cx - 7, y + 0.75f);
    mask_rect(m, cx + 7, y - 0.75f, cx + half, y + 0.75f);
    mask_path(m, Path().polygon({{cx, y - 4}, {cx + 4, y}, {cx, y + 4}, {cx - 4, y}}));
    o.shape(m, c, c, 0, 0);
}

bool wordmark(Overlay& o, float cx, float baseline, float size)
{
    TextStyle style = WORDMARK;
    style.size = size;
    style.tracking = size * 0.16f;
    return o.type(style, "CORVANE", cx, baseline, Align::Centre, look::pale_gold, look::gold, baseline - size * 0.75f,
                  baseline);
}

// Title 1: the full card, name and line in the middle.
bool title1(Image* out)
{
    Overlay o(320, 240);
    bool ok = wordmark(o, 160, 126, 50);
    rule(o, 160, 142, 90, look::pink);
    ok = ok && o.type({Typeface::SerifItalic, 19, 1}, "a night on the runway", 160, 168, Align::Centre, look::rose,
                      look::rose, 0, 0);
    *out = o.finish();
    return ok;
}

// Title 2: the name across the top, clear of the model below.
bool title2(Image* out)
{
    Overlay o(320, 240);
    bool ok = wordmark(o, 160, 62, 48);
    rule(o, 160, 78, 70, look::pink);
    ok = ok && o.type({Typeface::SansBold, 11, 5}, "PRESENTS", 160, 98, Align::Centre, look::ice, look::ice, 0, 0, 1);
    *out = o.finish();
    return ok;
}

// Title 3: the collection, lower left.
bool title3(Image* out)
{
    Overlay o(320, 240);
    bool ok = o.type({Typeface::SerifItalic, 22, 1}, "the night", 20, 184, Align::Left, look::rose, look::pink, 168,
                     186);
    ok = ok && o.type({Typeface::Serif, 30, 5}, "COLLECTION", 20, 214, Align::Left, look::pale_gold, look::gold, 192,
                      214);
    Mask m(320, 240);
    mask_rect(m, 20, 222, 150, 223.5f);
    o.shape(m, look::pink, look::pink, 0, 0);
    *out = o.finish();
    return ok;
}

// Title 4: the line of the show, lower right.
bool title4(Image* out)
{
    Overlay o(320, 240);
    bool ok = o.type({Typeface::SansBold, 11, 5}, "LIVE", 300, 184, Align::Right, look::ice, look::ice, 0, 0, 1);
    ok = ok && o.type({Typeface::SerifItalic, 30, 1}, "on the runway", 300, 214, Align::Right, look::pale_gold,
                      look::gold, 192, 214);
    Mask m(320, 240);
    mask_rect(m, 170, 222, 300, 223.5f);
    o.shape(m, look::pink, look::pink, 0, 0);
    *out = o.finish();
    return ok;
}

// A credits caption: the role in large italic, a rule, and what the role
// made in small capitals. Sized to its content (even width, for the
// three-plane files).
bool caption(const std::string& role, const std::string& detail, bool heart, Image* out)
{
    TextStyle big{Typeface::SerifItalic, 40, 1};
    TextStyle small{Typeface::SansBold, 10, 2};
    TextExtent e_big, e_small;
    if (!measure_text(big, role, &e_big) || !measure_text(small, detail, &e_small))
        return false;
    float heart_w = heart ? 34.0f : 0.0f;
    int w = static_cast<int>(std::max(e_big.width + heart_w, e_small.width) + 12.0f);
    w = std::min(310, (w + 1) & ~1);
    int h = 68;
    Overlay o(w, h);
    bool ok = o.type(big, role, 4 + heart_w, 40, Align::Left, look::pale_gold, look::gold, 10, 40);
    Mask m(w, h);
    mask_rect(m, 4, 48, static_cast<float>(w) - 4, 49.5f);
    o.shape(m, look::pink, look::pink, 0, 0);
    ok = ok && o.type(small, detail, 4, 63, Align::Left, look::ice, look::ice, 0, 0, 1);
    if (heart) {
        Mask hm(w, h);
        Path p;
        p.move_to(17, 40).cubic_to(4, 30, 2, 20, 9, 15).cubic_to(13, 12, 17, 15, 17, 19).cubic_to(17, 15, 21, 12, 25, 15).cubic_to(32, 20, 30, 30, 17, 40).close();
        mask_path(hm, p);
        o.shape(hm, look::pink, look::magenta, 14, 40);
    }
    *out = o.finish();
    return ok;
}

// The corner logo: a crescent moon and a star, the name beneath.
bool corner_logo(Image* out)
{
    const int w = 104, h = 96;
    Overlay o(w, h);
    Mask moon(w, h);
    mask_circle(moon, 48, 36, 28);
    Mask bite(w, h);
    mask_circle(bite, 60, 28, 24);
    mask_subtract(moon, bite);
    o.shape(moon, look::pale_gold, look::deep_gold, 8, 64);
    Mask star(w, h);
    std::vector<Point> points;
    for (int i = 0; i < 8; ++i) {
        float a = -1.5707963f + 3.14159265f * static_cast<float>(i) / 4.0f;
        float r = (i & 1) ? 3.0f : 10.0f;
        points.push_back({66 + r * std::cos(a), 34 + r * std::sin(a)});
    }
    mask_path(star, Path().polygon(points));
    o.shape(star, look::rose, look::pink, 24, 44);
    bool ok = o.type({Typeface::SansBold, 12, 3}, "CORVANE", 52, 86, Align::Centre, look::pale_gold, look::gold, 76, 86,
                     1);
    *out = o.finish();
    return ok;
}

bool make_title_cards(const GeneratorContext& context)
{
    Image img;
    bool ok = title1(&img) && save_picture(context, "gfx\\title1.pcx", img);
    ok = ok && title2(&img) && save_picture(context, "gfx\\title2.pcx", img);
    ok = ok && title3(&img) && save_picture(context, "gfx\\title3.pcx", img);
    ok = ok && title4(&img) && save_picture(context, "gfx\\title4.pcx", img);
    ok = ok && caption("artwork", "PICTURES  TEXTURES  TYPE", false, &img) && save_picture(context, "gfx\\artwork.pcx", img);
    ok = ok && caption("audio", "MUSIC  AND  SOUND", false, &img) && save_picture(context, "gfx\\audio.pcx", img);
    ok = ok && caption("control", "CODE  ENGINE  TIMING", false, &img) && save_picture(context, "gfx\\control.pcx", img);
    ok = ok && caption("objects", "MODELS  AND  MOTION", false, &img) && save_picture(context, "gfx\\objects.pcx", img);
    ok = ok && caption("love", "TO ALL WHO DANCE", true, &img) && save_picture(context, "gfx\\love.pcx", img);
    ok = ok && corner_logo(&img) && save_picture(context, "gfx\\trosk.pcx", img);
    return ok;
}

const Step title_step("title-cards", 308, false, make_title_cards);

} // namespace
