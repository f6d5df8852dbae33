// A small drawing library for the generated pictures and textures: 0x00RRGGBB
// images, coverage masks with anti-aliased shapes and paths, gradients,
// seamlessly tiling noise, blur and compositing. Text is set into masks by
// formats/font.h.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// A colour with channels 0..1 (values outside are clamped when stored).
struct Colour {
    float r = 0, g = 0, b = 0;
};

Colour hex(uint32_t rgb);                  // 0xRRGGBB
uint32_t to_pixel(Colour c);               // clamped and rounded to 0x00RRGGBB
Colour mix(Colour a, Colour b, float t);   // a + (b - a)·t
Colour hsv(float hue_turns, float saturation, float value);
float luminance(Colour c);
inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator-(Colour a, Colour b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Colour operator*(Colour a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Colour operator*(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Colour screen(Colour a, Colour b);         // 1 − (1 − a)(1 − b)

float clamp01(float v);
float smoothstep(float edge0, float edge1, float x);

// A colour ramp through stops at positions 0..1 (sorted by the caller).
class Gradient {
public:
    Gradient(std::initializer_list<std::pair<float, Colour>> stops);
    Colour at(float t) const;

private:
    std::vector<std::pair<float, Colour>> stops_;
};

// Pixels 0x00RRGGBB, row-major, top row first, no padding: the program's
// picture format.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h, Colour fill = {});
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Colour get(int x, int y) const { return hex(at(x, y)); }
    void set(int x, int y, Colour c) { at(x, y) = to_pixel(c); }
    // Coordinates taken modulo the size (for tiling textures).
    Colour get_wrapped(int x, int y) const;
    // Bilinear sample at pixel coordinates (pixel centres at +0.5); wrapped
    // or clamped at the edges.
    Colour sample(float x, float y, bool wrap) const;
};

// Coverage 0..1 per pixel, the shape layer that is painted into images.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> cover;

    Mask() = default;
    Mask(int w, int h, float fill = 0);
    float& at(int x, int y) { return cover[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return cover[static_cast<size_t>(y) * width + x]; }
    float get(int x, int y) const;   // 0 outside
};

struct Point {
    float x = 0, y = 0;
};

// An outline of straight and curved segments, filled with the non-zero rule.
class Path {
public:
    Path& move_to(float x, float y);
    Path& line_to(float x, float y);
    Path& quad_to(float cx, float cy, float x, float y);
    Path& cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
    Path& close();
    // Whole shapes as closed contours.
    Path& ellipse(float cx, float cy, float rx, float ry, float angle = 0);
    Path& polygon(const std::vector<Point>& points);

    // Every point mapped: scaled about the origin, rotated by angle
    // (radians), then moved by (dx, dy).
    Path transformed(float scale_x, float scale_y, float angle, float dx, float dy) const;
    const std::vector<std::vector<Point>>& contours() const { return contours_; }

private:
    std::vector<std::vector<Point>> contours_;
};

// Shapes drawn into a mask; each unites with what the mask holds (maximum).
// `feather` is the width of the soft edge in pixels (1 = anti-aliased edge).
void mask_circle(Mask& m, float cx, float cy, float r, float feather = 1);
void mask_ring(Mask& m, float cx, float cy, float r, float width, float feather = 1);
void mask_ellipse(Mask& m, float cx, float cy, float rx, float ry, float feather = 1);
void mask_rect(Mask& m, float x0, float y0, float x1, float y1);   // exact area coverage
void mask_rounded_rect(Mask& m, float x0, float y0, float x1, float y1, float radius, float feather = 1);
void mask_line(Mask& m, float x0, float y0, float x1, float y1, float width, float feather = 1);
void mask_path(Mask& m, const Path& path);          // exact horizontal, 16-fold vertical coverage
void mask_stroke(Mask& m, const Path& path, float width, float feather = 1);

// Mask operations (blur as for images, below).
void mask_blur(Mask& m, float radius, bool wrap = false);
Mask mask_grow(const Mask& m, float radius);        // dilation by a disc
void mask_scale(Mask& m, float factor);
void mask_subtract(Mask& m, const Mask& cut);       // m·(1 − cut)

enum class Blend { Normal, Add, Multiply, Screen };

// Paints a colour (or a per-pixel shader) through a mask placed with its
// top-left corner at (ox, oy).
void paint(Image& img, const Mask& m, Colour c, Blend mode = Blend::Normal, float opacity = 1, int ox = 0, int oy = 0);
void paint(Image& img, const Mask& m, const std::function<Colour(int x, int y)>& shader, Blend mode = Blend::Normal,
           float opacity = 1, int ox = 0, int oy = 0);

// Whole-image operations.
void fill(Image& img, const std::function<Colour(float x, float y)>& f);   // at pixel centres
void fill_linear(Image& img, float x0, float y0, float x1, float y1, const Gradient& g);
void fill_radial(Image& img, float cx, float cy, float radius, const Gradient& g);
void map_colours(Image& img, const std::function<Colour(Colour)>& f);
void composite(Image& dst, const Image& src, int x, int y, Blend mode = Blend::Normal, float opacity = 1);
// Three box passes of half-width `radius` (rounded): about a Gaussian of
// that standard deviation.
void blur(Image& img, float radius, bool wrap = false);
Image resize(const Image& img, int w, int h);            // area filter down, bilinear up
Image crop(const Image& img, int x, int y, int w, int h);

// How visible the wrap-around seams of a tiling picture are: the mean colour
// step across the right/left and bottom/top edges divided by the mean step
// across the lines a quarter, a half and three quarters of the way in.
// Those lines stand where the seam stands in any pattern that repeats
// within a quarter of the side, and on JPEG block edges as the seam does.
// About 1 for a seamless texture.
float seam_ratio(const Image& img);

// Seamlessly tiling noise. Lattice coordinates repeat every `period` cells,
// so a texture of size S sampled at x·cells/S with period `cells` tiles.
class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}
    float value(float x, float y, int period) const;    // 0..1, smooth
    float perlin(float x, float y, int period) const;   // about −1..1
    float perlin(float x, float y, int period_x, int period_y) const;
    // Octaves over a square tile of `size` pixels starting with `cells`
    // lattice cells across; each octave doubles the cells. About −1..1.
    float fbm(float x, float y, float size, int cells, int octaves, float gain = 0.5f) const;
    // The same with different cell counts across and down (stretched
    // patterns that still tile).
    float fbm(float x, float y, float size, int cells_x, int cells_y, int octaves, float gain) const;
    // Distance to the nearest and second-nearest feature point (cell noise),
    // in cell units, with `period` cells across; *id gets a value 0..1 for
    // the nearest point's cell.
    void cells(float x, float y, int period, float* f1, float* f2, float* id = nullptr) const;
    // A hash of an integer lattice point, 0..1.
    float hash(int x, int y, int salt = 0) const;

private:
    uint32_t seed_;
};
