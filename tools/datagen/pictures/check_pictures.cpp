// Reads every generated picture back with readers that follow the show's
// picture loader, checks what the show relies on (sizes, seamless tiling,
// colour keys, black edges of the added lights), and draws contact sheets of
// what was read into contact/.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "datagen/formats/font.h"
#include "datagen/formats/picture_file.h"
#include "datagen/formats/raw_rgb.h"
#include "datagen/output.h"
#include "datagen/pictures/look.h"
#include "datagen/pictures/picture_set.h"
#include "loaders/picture.h"
#include "shell/frame_capture.h"

namespace {

// Largest seam-to-inside step ratio a tiling texture may show.
constexpr float MAX_SEAM_RATIO = 1.8f;

// Always returns false, so a check can report and leave in a single return statement.
bool fail(const PictureFile& f, const std::string& why)
{
    std::printf("datagen: %s: %s\n", f.name.c_str(), why.c_str());
    return false;
}

// The top byte is ignored: 0x00204080 gives 128.
float brightest_channel(uint32_t p)
{
    return static_cast<float>(std::max({(p >> 16) & 255, (p >> 8) & 255, p & 255}));
}

// The brightest pixel on a ring of the given radius around the centre.
float ring_peak(const Image& img, float radius)
{
    // Samples every half degree. Points outside the image are skipped, so a ring that lies wholly
    // outside gives 0.
    float peak = 0;
    for (int i = 0; i < 720; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / 720.0f;
        int x = static_cast<int>(0.5f * static_cast<float>(img.width) + radius * std::cos(a));
        int y = static_cast<int>(0.5f * static_cast<float>(img.height) + radius * std::sin(a));
        if (x >= 0 && y >= 0 && x < img.width && y < img.height)
            peak = std::max(peak, brightest_channel(img.at(x, y)));
    }
    return peak;
}

// Looks at the outermost rows and columns only; the image must not be empty.
float border_peak(const Image& img)
{
    float peak = 0;
    for (int x = 0; x < img.width; ++x)
        peak = std::max({peak, brightest_channel(img.at(x, 0)), brightest_channel(img.at(x, img.height - 1))});
    for (int y = 0; y < img.height; ++y)
        peak = std::max({peak, brightest_channel(img.at(0, y)), brightest_channel(img.at(img.width - 1, y))});
    return peak;
}

// Stops at the first rule that is broken, so a picture gets at most one message from here. The
// size comes first, because the later tests read fixed positions.
bool check_one(const PictureFile& f, const Image& img)
{
    char size[64];
    std::snprintf(size, sizeof size, "%d x %d", img.width, img.height);
    // Exactly one size rule applies: an upper limit, an exact width with a minimum height, or an
    // exact match. AT_MOST wins if both flags are set.
    if (f.flags & AT_MOST) {
        if (img.width > f.width || img.height > f.height)
            return fail(f, std::string("is ") + size + ", larger than its place on the frame");
    } else if (f.flags & ANY_HEIGHT) {
        if (img.width != f.width || img.height < f.height)
            return fail(f, std::string("is ") + size + ", not 320 wide and at least a screen high");
    } else if (img.width != f.width || img.height != f.height) {
        return fail(f, std::string("is ") + size + ", not " + std::to_string(f.width) + " x " + std::to_string(f.height));
    }
    if (f.flags & TILES) {
        float ratio = seam_ratio(img);
        if (ratio > MAX_SEAM_RATIO)
            return fail(f, "does not tile seamlessly (seam step " + std::to_string(ratio) + " times the inside)");
    }
    if (f.flags & KEYED) {
        uint32_t key = img.at(0, 0);
        if (key != KEY_COLOUR)
            return fail(f, "top-left pixel is not the key colour");
        // Counts the pixels that differ from the key, each comparison adding 0 or 1.
        size_t shown = 0;
        for (uint32_t p : img.pixels)
            shown += p != key;
        if (shown == 0)
            return fail(f, "shows nothing over the key colour");
        // Applies only to pictures the size of a full frame: of 76800 pixels, 38400 may show and
        // 38401 fail.
        if (f.width == 320 && f.height == 240 && shown > img.pixels.size() / 2)
            return fail(f, "covers more than half of the frame");
    }
    if (f.name == "textures\\phong.jpg") {
        if (brightest_channel(img.at(128, 128)) < 200)
            return fail(f, "the spot's centre is not bright");
        // In a picture 256 pixels wide, this ring passes 8 pixels inside the edge. The ring tests
        // the round fall-off, the border test adds the corners and outermost pixels.
        if (ring_peak(img, 120) > 6 || border_peak(img) > 6)
            return fail(f, "the spot does not fall to black before the edge");
    }
    if (f.name == "textures\\light.jpg" || f.name == "gfx\\sprite.jpg" || f.name == "textures\\flower1.pcx") {
        // An added picture brightens the frame wherever it isn't black, so a lit border would show
        // as a rectangle. Levels up to 8 of 255 are let through.
        if (border_peak(img) > 8)
            return fail(f, "its edge is not black (it is added onto the frame)");
    }
    return true;
}

// ---------------------------------------------------------------- contact sheets

constexpr int CELL_W = 168, CELL_H = 148, THUMB_W = 160, THUMB_H = 120;

Image thumbnail(const PictureFile& f, const Image& img)
{
    // Works on a copy, since the checkerboard would otherwise overwrite the key pixels of the
    // picture itself.
    Image shown = img;
    if (f.flags & KEYED) {
        // Transparent pixels as a dark checkerboard.
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                if (shown.at(x, y) == KEY_COLOUR)
                    shown.at(x, y) = ((x / 8 + y / 8) & 1) ? 0x2A2F3A : 0x1C2029;
    }
    // The smaller ratio fits both sides: 320 x 960 gives min(0.5, 0.125), so the thumbnail is 40 x
    // 120. Small pictures are enlarged the same way.
    float scale = std::min(static_cast<float>(THUMB_W) / static_cast<float>(shown.width),
                           static_cast<float>(THUMB_H) / static_cast<float>(shown.height));
    if (f.kind == FileKind::Raw)
        scale = std::min(scale, 2.0f);   // the ghosts are tiny; keep them small but visible
    // A very flat picture could round down to nothing: 1000 x 2 at a scale of 0.16 has a height of
    // 0.32, which is raised to 1.
    int w = std::max(1, static_cast<int>(static_cast<float>(shown.width) * scale));
    int h = std::max(1, static_cast<int>(static_cast<float>(shown.height) * scale));
    return resize(shown, w, h);
}

// Lays the group's thumbnails out row by row and collects all labels in one mask, which is painted
// once after the loop.
bool write_sheet(const GeneratorContext& context, const std::string& group,
                 const std::vector<std::pair<const PictureFile*, Image>>& pictures)
{
    const int columns = 6;
    // Rounds up, so a partly filled last row gets its space: 13 pictures need (13 + 5) / 6 = 3
    // rows.
    int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    Image sheet(columns * CELL_W, rows * CELL_H, hex(0x101218));
    TextStyle label{Typeface::Sans, 10};
    Mask text(sheet.width, sheet.height);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Picture 7 lands in column 1 of row 1, with its cell starting at (168, 148).
        int cx = static_cast<int>(i % columns) * CELL_W, cy = static_cast<int>(i / columns) * CELL_H;
        Image thumb = thumbnail(*pictures[i].first, pictures[i].second);
        // Centres the thumbnail in its 160 x 120 area, which leaves a margin of 4 pixels at the
        // left, right and top of the cell.
        composite(sheet, thumb, cx + (CELL_W - thumb.width) / 2, cy + 4 + (THUMB_H - thumb.height) / 2);
        std::string name = pictures[i].first->name;
        // Keeps what follows the last backslash. Without one, npos + 1 wraps to 0 and the whole
        // name stays.
        name = name.substr(name.rfind('\\') + 1);
        if (!mask_text(text, label, name, static_cast<float>(cx + CELL_W / 2), static_cast<float>(cy + THUMB_H + 18),
                       Align::Centre))
            return false;
    }
    paint(sheet, text, hex(0xC8CCD8));
    std::string path = output_path(context, "contact\\" + group + ".png");
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (!write_frame_png(path, sheet.pixels.data(), sheet.width, sheet.height, &error)) {
        std::printf("datagen: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Compares the program's own loader with the reference reader, so a picture that only one of them
// decodes properly is noticed.
bool matches_program_loader(const std::string& name, const Image& reference)
{
    const LoadedPicture picture = load_picture(name.c_str());
    // Equal sizes have to be established first, as the loop below uses one index for both pixel
    // arrays.
    if (picture.width != reference.width || picture.height != reference.height) {
        std::printf("datagen: %s: the program's loader reads %d x %d, not %d x %d\n", name.c_str(), picture.width,
                    picture.height, reference.width, reference.height);
        return false;
    }
    const std::vector<uint32_t>& pixels = picture.pixels;
    // Only the 24 colour bits are compared; the top byte may differ. The first difference ends the
    // check, so a picture prints one line, not thousands.
    for (size_t i = 0; i < pixels.size(); ++i)
        if ((pixels[i] & 0x00FFFFFF) != (reference.pixels[i] & 0x00FFFFFF)) {
            std::printf("datagen: %s: the program's loader reads other pixels than the reference reader\n",
                        name.c_str());
            return false;
        }
    return true;
}

// Goes on after a bad picture, so one run reports every picture that fails; ok remembers that
// something did.
bool check_pictures(const GeneratorContext& context)
{
    // Holds the pictures until the sheets are drawn. The pointers refer to the manifest's entries,
    // which therefore have to outlive this map.
    std::map<std::string, std::vector<std::pair<const PictureFile*, Image>>> groups;
    bool ok = true;
    for (const PictureFile& f : picture_manifest()) {
        Image img;
        std::string error;
        std::string path = output_path(context, f.name);
        bool read;
        // Raw files carry no size, so the manifest's width and height go to the reader, and a file
        // of another length already fails there.
        if (f.kind == FileKind::Raw) {
            std::vector<uint8_t> bytes;
            read = read_file_bytes(path, &bytes, &error) && read_raw_rgb(bytes, f.width, f.height, &img, &error);
        } else {
            read = read_picture_file(path, &img, &error);
        }
        if (!read) {
            std::printf("datagen: %s: %s\n", f.name.c_str(), error.c_str());
            ok = false;
            // An unreadable picture gets no further checks and no place on a sheet.
            continue;
        }
        // The show reads every picture through its own loader: it must see
        // the same pixels as the reference reader.
        if (f.kind != FileKind::Raw && !matches_program_loader(f.name, img))
            ok = false;
        if (!check_one(f, img))
            ok = false;
        // Has to come last, because the move empties img.
        groups[f.group].push_back({&f, std::move(img)});
    }
    // The sheets show whatever could be read, also when a check failed.
    if (!context.quick)
        for (const auto& [group, pictures] : groups)
            if (!write_sheet(context, group, pictures))
                return false;
    return ok;
}

const Step check_step("pictures", 300, true, check_pictures);

} // namespace
