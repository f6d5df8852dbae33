// Setting type into masks with FreeType, from the DejaVu fonts that Debian
// installs (fonts-dejavu-core, fonts-dejavu-extra).
#pragma once
#include <string>

#include "datagen/canvas.h"

enum class Typeface {
    Sans,             // DejaVuSans.ttf
    SansBold,         // DejaVuSans-Bold.ttf
    SansLight,        // DejaVuSans-ExtraLight.ttf (fonts-dejavu-extra)
    SansCondensed,    // DejaVuSansCondensed.ttf (fonts-dejavu-extra)
    SansCondensedBold,
    Serif,            // DejaVuSerif.ttf
    SerifBold,
    SerifItalic,      // DejaVuSerif-Italic.ttf (fonts-dejavu-extra)
    SerifCondensed,   // DejaVuSerifCondensed.ttf (fonts-dejavu-extra)
    Mono,             // DejaVuSansMono.ttf
};

struct TextStyle {
    Typeface face = Typeface::Sans;
    float size = 16;       // pixels per em
    float tracking = 0;    // extra pixels after every letter
};

enum class Align { Left, Centre, Right };

struct TextExtent {
    float width = 0;     // advance of the whole line, pixels
    float ascent = 0;    // above the baseline, of the inked glyphs
    float descent = 0;   // below the baseline, positive
};

// The font file of a typeface, searched in the usual font folders. Prints
// a message naming the Debian package and returns "" when it is missing.
std::string font_file(Typeface face);

// Measures one line of UTF-8 text. False (after a message) when the font
// cannot be loaded.
bool measure_text(const TextStyle& style, const std::string& text, TextExtent* extent);

// Sets one line into the mask (uniting with its coverage), the baseline at
// y, and x the left end, centre or right end of the line by `align`.
bool mask_text(Mask& m, const TextStyle& style, const std::string& text, float x, float y, Align align = Align::Left);

// The largest size (at most `size`) at which the line fits in `width`.
float fit_text_size(const TextStyle& style, const std::string& text, float width);
