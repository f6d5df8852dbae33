// FreeType text: unhinted outlines placed at fractional positions, so that
// letter spacing and centring are exact and the result is the same on every
// run.
#include "datagen/formats/font.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace {

// Finds DejaVu font files, opens them through FreeType and lays out one line of text at a time.
// Measuring and drawing both go through walk_glyphs, which moves a pen along the line and hands
// each loaded glyph to a callback, so a line is drawn with the same advances it was measured with.
// Centred and right-aligned drawing measures first and shifts x, and fitting measures again at
// smaller sizes. Opened faces stay in a cache shared by all calls, so each walk sets the size
// anew. A font that cannot be opened makes measuring and drawing return false.
struct FaceInfo {
    const char* file;
    const char* package;
};

FaceInfo face_info(Typeface face)
{
    switch (face) {
    case Typeface::Sans: return {"DejaVuSans.ttf", "fonts-dejavu-core"};
    case Typeface::SansBold: return {"DejaVuSans-Bold.ttf", "fonts-dejavu-core"};
    case Typeface::SansLight: return {"DejaVuSans-ExtraLight.ttf", "fonts-dejavu-extra"};
    case Typeface::SansCondensed: return {"DejaVuSansCondensed.ttf", "fonts-dejavu-extra"};
    case Typeface::SansCondensedBold: return {"DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"};
    case Typeface::Serif: return {"DejaVuSerif.ttf", "fonts-dejavu-core"};
    case Typeface::SerifBold: return {"DejaVuSerif-Bold.ttf", "fonts-dejavu-core"};
    case Typeface::SerifItalic: return {"DejaVuSerif-Italic.ttf", "fonts-dejavu-extra"};
    case Typeface::SerifCondensed: return {"DejaVuSerifCondensed.ttf", "fonts-dejavu-extra"};
    case Typeface::Mono: return {"DejaVuSansMono.ttf", "fonts-dejavu-core"};
    }
    return {"DejaVuSans.ttf", "fonts-dejavu-core"};
}

// Started by the first open_face call and kept for later ones, like the faces below. Both are
// shared without a lock, so text work belongs on one thread.
FT_Library library = nullptr;
std::map<Typeface, FT_Face> faces;

// Only a successful open is cached; after a failure the next call searches again and prints its
// message again.
FT_Face open_face(Typeface face)
{
    auto found = faces.find(face);
    if (found != faces.end())
        return found->second;
    if (!library && FT_Init_FreeType(&library) != 0) {
        std::printf("datagen: cannot start FreeType\n");
        library = nullptr;
        return nullptr;
    }
    std::string path = font_file(face);
    if (path.empty())
        return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &ft) != 0) {
        std::printf("datagen: cannot read the font %s\n", path.c_str());
        return nullptr;
    }
    faces[face] = ft;
    return ft;
}

// Decodes one UTF-8 code point; malformed bytes come out as themselves.
uint32_t next_code_point(const std::string& s, size_t* i)
{
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t b = byte(*i);
    // The lead byte tells how many continuation bytes follow: 0xC3 gives one, 0xE2 two, 0xF0
    // three.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the string yields its lead byte alone; stepping on by one
    // keeps the reads in bounds and the caller's loop moving.
    if (extra > 0 && *i + extra >= s.size()) {
        ++*i;
        return b;
    }
    // For example C3 A9: 0xC3 & 0x1F is 3, and 3 << 6 joined with 0x29 gives 0xE9.
    uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (byte(*i + k) & 0x3F);
    *i += 1 + extra;
    return cp;
}

// Walks the glyphs of a line; calls f(glyph slot, pen x) for each with the
// outline already moved to its fractional pen position (origin at pen 0).
template <typename F>
bool walk_glyphs(const TextStyle& style, const std::string& text, F f, float* advance)
{
    FT_Face face = open_face(style.face);
    if (!face)
        return false;
    // At 72 dpi a point is a pixel, and FreeType counts in 1/64, so size 16 is passed as 1024.
    // This must come before the glyphs are loaded, as the cached face may still have another
    // style's size.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(style.size * 64.0f)), 72, 72);
    float pen = 0;
    FT_UInt previous = 0;
    for (size_t i = 0; i < text.size();) {
        FT_UInt glyph = FT_Get_Char_Index(face, next_code_point(text, &i));
        // Glyph 0 stands for a character the font lacks, and previous starts at 0, so neither the
        // first letter nor an unknown one is kerned.
        if (previous && glyph && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0)
                pen += static_cast<float>(kern.x) / 64.0f;
        }
        // The index is already past this character, so skipping a glyph that fails to load cannot
        // stall the loop.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        f(face->glyph, pen);
        pen += static_cast<float>(face->glyph->advance.x) / 64.0f + style.tracking;
        previous = glyph;
    }
    // Tracking counts only between letters: three letters with tracking 2 added 6, and 2 is taken
    // back, so the trailing gap does not shift centred or right-aligned lines.
    if (!text.empty())
        pen -= style.tracking;
    *advance = pen;
    return true;
}

} // namespace

std::string font_file(Typeface face)
{
    FaceInfo info = face_info(face);
    static const char* folders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                    "/usr/share/fonts/TTF", "/usr/local/share/fonts"};
    std::error_code ec;
    for (const char* folder : folders) {
        std::filesystem::path p = std::filesystem::path(folder) / info.file;
        if (std::filesystem::is_regular_file(p, ec))
            return p.string();
    }
    // Anywhere else under the system's font folder.
    if (std::filesystem::is_directory("/usr/share/fonts", ec)) {
        // Compares file names only and takes the first match; an error while walking ends the
        // search through ec instead of throwing.
        for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/fonts", ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == info.file)
                return it->path().string();
    }
    std::printf("datagen: the font %s is missing (install the Debian package %s)\n", info.file, info.package);
    return "";
}

bool measure_text(const TextStyle& style, const std::string& text, TextExtent* extent)
{
    TextExtent e;
    bool ok = walk_glyphs(
        style, text,
        [&](FT_GlyphSlot slot, float) {
            FT_BBox box;
            FT_Outline_Get_CBox(&slot->outline, &box);
            // A space has no outline: it leaves the heights alone but still counts in the width,
            // which comes from the pen.
            if (slot->outline.n_points == 0)
                return;
            e.ascent = std::max(e.ascent, static_cast<float>(box.yMax) / 64.0f);
            e.descent = std::max(e.descent, static_cast<float>(-box.yMin) / 64.0f);
        },
        &e.width);
    *extent = e;
    return ok;
}

bool mask_text(Mask& m, const TextStyle& style, const std::string& text, float x, float y, Align align)
{
    if (align != Align::Left) {
        TextExtent e;
        if (!measure_text(style, text, &e))
            return false;
        x -= align == Align::Centre ? 0.5f * e.width : e.width;
    }
    float advance;
    return walk_glyphs(
        style, text,
        [&](FT_GlyphSlot slot, float pen) {
            if (slot->outline.n_points == 0)
                return;
            // Place the outline so that its origin falls at (x + pen, y) with
            // the fractional part kept inside the rendered bitmap.
            float ox = x + pen, oy = y;
            // With ox = 10.3 the glyph is drawn 0.3 pixels (19/64) to the right inside its bitmap,
            // and the bitmap is then placed from whole column 10.
            float fx = ox - std::floor(ox), fy = oy - std::floor(oy);
            // FreeType's y axis points up and the mask's points down, hence the minus sign.
            FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround(fx * 64.0f)),
                                 static_cast<FT_Pos>(std::lround(-fy * 64.0f)));
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
                return;
            const FT_Bitmap& bmp = slot->bitmap;
            int left = static_cast<int>(std::floor(ox)) + slot->bitmap_left;
            // bitmap_top is the height of the bitmap's top row above the baseline, so it is
            // subtracted to get a mask row.
            int top = static_cast<int>(std::floor(oy)) - slot->bitmap_top;
            for (unsigned row = 0; row < bmp.rows; ++row)
                for (unsigned col = 0; col < bmp.width; ++col) {
                    int px = left + static_cast<int>(col), py = top + static_cast<int>(row);
                    if (px < 0 || py < 0 || px >= m.width || py >= m.height)
                        continue;
                    float c = static_cast<float>(bmp.buffer[row * bmp.pitch + col]) / 255.0f;
                    float& dst = m.at(px, py);
                    if (c > dst)
                        dst = c;
                }
        },
        &advance);
}

float fit_text_size(const TextStyle& style, const std::string& text, float width)
{
    TextExtent e;
    if (!measure_text(style, text, &e) || e.width <= width)
        return style.size;
    // Tracking does not scale with the size; shrink until it fits.
    TextStyle s = style;
    // Each step takes off 3 %, and 40 steps end at about 0.3 of the starting size, which bounds
    // the work when tracking alone fills the width.
    for (int i = 0; i < 40 && e.width > width; ++i) {
        s.size *= 0.97f;
        measure_text(s, text, &e);
    }
    return s.size;
}
