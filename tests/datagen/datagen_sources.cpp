// The data generator is a program of its own, not part of the library; the
// tests compile the pieces they exercise (the picture writers and readers,
// the palette reduction and the canvas) straight from its sources. Text
// setting needs FreeType and is exercised by the generator's own run.
#include "../../tools/datagen/canvas.cpp"
#include "../../tools/datagen/formats/jpeg.cpp"
#include "../../tools/datagen/formats/palette.cpp"
#include "../../tools/datagen/formats/pcx.cpp"
#include "../../tools/datagen/formats/picture_file.cpp"
#include "../../tools/datagen/formats/raw_rgb.cpp"
#include "../../tools/datagen/formats/tga.cpp"
