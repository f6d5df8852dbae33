// Median-cut palette reduction with an exact, reserved key colour.
#include "datagen/formats/palette.h"

#include <algorithm>
#include <map>

namespace {

// Reduces a picture to a small palette and expands it again. quantize counts the distinct colours,
// keeps them as they are if they fit, and otherwise splits the sorted colour list into boxes whose
// averages become the palette. Each distinct colour is then matched once to its nearest entry, and
// the pixels are translated through that table. Boxes are index ranges into one shared list, so a
// split reorders only the entries within its own range.
struct Entry {
    uint32_t colour;
    uint32_t count;
};

// k is 0 for red, 1 for green and 2 for blue, giving shifts of 16, 8 and 0.
int channel(uint32_t c, int k)
{
    return static_cast<int>((c >> (16 - 8 * k)) & 255);
}

struct Box {
    size_t begin, end;   // range of the sorted colour list
};

// Mean weighted by pixel count, rounded to nearest: three pixels of 10 and one of 20 give 12.5,
// stored as 13. The range must not be empty, since the total is a divisor.
uint32_t average(const std::vector<Entry>& colours, size_t begin, size_t end)
{
    double sum[3] = {0, 0, 0}, total = 0;
    for (size_t i = begin; i < end; ++i) {
        for (int k = 0; k < 3; ++k)
            sum[k] += static_cast<double>(channel(colours[i].colour, k)) * colours[i].count;
        total += colours[i].count;
    }
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k)
        out |= static_cast<uint32_t>(sum[k] / total + 0.5) << (16 - 8 * k);
    return out;
}

int range_of(const std::vector<Entry>& colours, const Box& box, int* widest)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], channel(colours[i].colour, k));
            hi[k] = std::max(hi[k], channel(colours[i].colour, k));
        }
    int best = 0;
    // The strict comparison lets the earlier channel win a tie, red before green before blue.
    for (int k = 1; k < 3; ++k)
        if (hi[k] - lo[k] > hi[best] - lo[best])
            best = k;
    *widest = best;
    return hi[best] - lo[best];
}

// Squared and weighted, so only good for comparing: a step of 10 costs 400 in green but 200 in
// blue. The largest value, 9 · 255², fits easily in an int.
int distance2(uint32_t a, uint32_t b)
{
    // Weighted towards green as the eye is.
    static const int weight[3] = {3, 4, 2};
    int d = 0;
    for (int k = 0; k < 3; ++k) {
        int e = channel(a, k) - channel(b, k);
        d += weight[k] * e * e;
    }
    return d;
}

} // namespace

IndexedImage quantize(const Image& img, int max_colours, const uint32_t* key)
{
    IndexedImage out;
    out.width = img.width;
    out.height = img.height;
    // With a key there is room for at least one more entry, so other pixels have something to map
    // to; 256 is the most a byte index can address.
    max_colours = std::clamp(max_colours, key ? 2 : 1, 256);

    std::map<uint32_t, uint32_t> histogram;
    for (uint32_t p : img.pixels)
        if (!key || p != *key)
            ++histogram[p & 0xFFFFFF];
    std::vector<Entry> colours;
    for (const auto& [c, n] : histogram)
        colours.push_back({c, n});

    if (key)
        out.palette.push_back(*key & 0xFFFFFF);
    int room = max_colours - static_cast<int>(out.palette.size());
    if (static_cast<int>(colours.size()) <= room) {
        for (const Entry& e : colours)
            out.palette.push_back(e.colour);
    } else if (room > 0) {
        std::vector<Box> boxes{{0, colours.size()}};
        while (static_cast<int>(boxes.size()) < room) {
            // Split the box with the widest channel range (weighted by its
            // share of pixels so that large areas get more shades).
            int pick = -1, pick_channel = 0;
            double pick_score = -1;
            for (size_t b = 0; b < boxes.size(); ++b) {
                // A box of one colour cannot be split.
                if (boxes[b].end - boxes[b].begin < 2)
                    continue;
                int widest;
                int range = range_of(colours, boxes[b], &widest);
                double pixels = 0;
                for (size_t i = boxes[b].begin; i < boxes[b].end; ++i)
                    pixels += colours[i].count;
                // The factor reaches 1 at about 12 % of the picture. A range of 200 over 1 % of
                // the pixels scores 200 · 0.13 = 26 and loses to a range of 40 over 20 %, which
                // scores 40.
                double score = range * std::min(1.0, 0.05 + pixels / static_cast<double>(img.pixels.size()) * 8.0);
                if (range > 0 && score > pick_score) {
                    pick_score = score;
                    pick = static_cast<int>(b);
                    pick_channel = widest;
                }
            }
            if (pick < 0)
                break;
            Box box = boxes[pick];
            std::stable_sort(colours.begin() + static_cast<long>(box.begin), colours.begin() + static_cast<long>(box.end),
                             [&](const Entry& a, const Entry& b) {
                                 int ca = channel(a.colour, pick_channel), cb = channel(b.colour, pick_channel);
                                 // Ties are settled by the whole colour, so the order, and with it
                                 // the palette, is the same on every run.
                                 return ca != cb ? ca < cb : a.colour < b.colour;
                             });
            double total = 0, half = 0;
            for (size_t i = box.begin; i < box.end; ++i)
                total += colours[i].count;
            // Cuts where half the box's pixels are reached, with at least one colour on each side.
            // Counts 5, 1, 1, 1 split after the first; counts 1, 1, 1, 5 split before the last.
            size_t split = box.begin + 1;
            for (size_t i = box.begin; i + 1 < box.end; ++i) {
                half += colours[i].count;
                split = i + 1;
                if (half >= total / 2)
                    break;
            }
            boxes[pick] = {box.begin, split};
            boxes.push_back({split, box.end});
        }
        for (const Box& b : boxes)
            out.palette.push_back(average(colours, b.begin, b.end));
    }
    // Nothing but the key may look like the key.
    if (key)
        for (size_t i = 1; i < out.palette.size(); ++i)
            if (out.palette[i] == (*key & 0xFFFFFF))
                out.palette[i] ^= 1;

    std::map<uint32_t, uint8_t> lookup;
    // Starting the search past entry 0 keeps other colours from ever being matched to the key.
    size_t first = key ? 1 : 0;
    for (const Entry& e : colours) {
        size_t best = first;
        int best_d = 1 << 30;
        // Searches the whole palette, since the nearest entry need not be the average of the
        // colour's own box. A colour kept exactly finds itself at distance 0.
        for (size_t i = first; i < out.palette.size(); ++i) {
            int d = distance2(e.colour, out.palette[i]);
            if (d < best_d) {
                best_d = d;
                best = i;
            }
        }
        lookup[e.colour] = static_cast<uint8_t>(best);
    }
    out.indices.resize(img.pixels.size());
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        uint32_t p = img.pixels[i] & 0xFFFFFF;
        // The key is tested first because it has no entry in lookup.
        out.indices[i] = (key && p == (*key & 0xFFFFFF)) ? 0 : lookup[p];
    }
    return out;
}

Image expand(const IndexedImage& indexed)
{
    Image img(indexed.width, indexed.height);
    // Expects no more indices than width · height. An index beyond the palette gives black.
    for (size_t i = 0; i < indexed.indices.size(); ++i)
        img.pixels[i] = indexed.indices[i] < indexed.palette.size() ? indexed.palette[indexed.indices[i]] : 0;
    return img;
}
