// The colours of the show's look: a night-time fashion show in deep blues,
// magentas and gold.
#pragma once
#include "datagen/canvas.h"

namespace look {
inline const Colour night = hex(0x05060F);      // the black of the night sky
inline const Colour midnight = hex(0x0A0F2C);   // deepest blue
inline const Colour navy = hex(0x13205C);
inline const Colour royal = hex(0x2440A8);
inline const Colour electric = hex(0x3D7DFF);
inline const Colour ice = hex(0xBFD8FF);
inline const Colour violet = hex(0x5A2A9E);
inline const Colour plum = hex(0x3A1240);
inline const Colour magenta = hex(0xD0208A);
inline const Colour pink = hex(0xFF5CB8);
inline const Colour rose = hex(0xFFB3D9);
inline const Colour gold = hex(0xE2B04A);
inline const Colour pale_gold = hex(0xFFE6A8);
inline const Colour deep_gold = hex(0x8C5A14);
inline const Colour white = hex(0xFFFFFF);
inline const Colour skin = hex(0xD9A184);
inline const Colour skin_shadow = hex(0x9C6450);
} // namespace look
