// The icon drawn from the title picture: the first letter cut out along the
// key colour and centred on a rounded square of its outline colour; and the
// tool that writes it into a hicolor tree.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

#ifdef CORVANE_ICON_TOOL
#include "icon/icon.h"

namespace {

constexpr uint32_t KEY = 0x00FF00FF, OUTLINE = 0x000B0E26, GOLD = 0x00E0B050, OTHER = 0x000000FF;

// A keyed 60 x 40 picture: a gold 8 x 16 letter with a one-pixel outline at
// the left, and a blue block further right that is another letter.
LoadedPicture two_letters()
{
    LoadedPicture p{60, 40, std::vector<uint32_t>(60 * 40, KEY)};
    for (int y = 10; y < 28; ++y)
        for (int x = 5; x < 15; ++x)
            p.pixels[y * 60 + x] = (x == 5 || x == 14 || y == 10 || y == 27) ? OUTLINE : GOLD;
    for (int y = 5; y < 30; ++y)
        for (int x = 30; x < 50; ++x)
            p.pixels[y * 60 + x] = OTHER;
    return p;
}

uint32_t rgb_at(const IconImage& icon, int x, int y)
{
    const uint8_t* p = &icon.rgba[(static_cast<size_t>(y) * icon.size + x) * 4];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

int alpha_at(const IconImage& icon, int x, int y)
{
    return icon.rgba[(static_cast<size_t>(y) * icon.size + x) * 4 + 3];
}

TEST(Icon, FirstLetterOnItsOutlineColour)
{
    for (int size : {16, 64, 256}) {
        IconImage icon;
        std::string error;
        ASSERT_TRUE(draw_icon(two_letters(), size, &icon, &error)) << error;
        ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size * 4);
        EXPECT_EQ(alpha_at(icon, 0, 0), 0) << size;                        // rounded corner
        EXPECT_EQ(alpha_at(icon, size - 1, size - 1), 0) << size;
        EXPECT_EQ(alpha_at(icon, size / 2, size / 2), 255) << size;
        EXPECT_EQ(rgb_at(icon, size / 2, size / 2), GOLD) << size;          // the letter's middle
        EXPECT_EQ(rgb_at(icon, 1, size / 2), OUTLINE) << size;             // the square beside it
        for (int i = 0; i < size * size; ++i)
            EXPECT_LT(icon.rgba[i * 4 + 2], 0xF0) << "the second letter shows at " << i;
    }
}

TEST(Icon, PictureOfKeyColourAloneIsRefused)
{
    const LoadedPicture empty{8, 8, std::vector<uint32_t>(64, KEY)};
    IconImage icon;
    std::string error;
    EXPECT_FALSE(draw_icon(empty, 32, &icon, &error));
    EXPECT_NE(error.find("nothing drawn"), std::string::npos);
}

bool read_rgba(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(png));
    *width = static_cast<int>(png.width);
    *height = static_cast<int>(png.height);
    return png_image_finish_read(&png, nullptr, rgba->data(), 0, nullptr) != 0;
}

TEST(Icon, ToolWritesTheThemeTreeFromTheDataSet)
{
    const std::string out = make_temp_dir("icons");
    ProgramResult r = run_program(CORVANE_ICON_TOOL, {CORVANE_TEST_DATA_DIR, "app.id", out, "16", "48"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    for (int size : {16, 48}) {
        const std::string name = std::to_string(size);
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(read_rgba(out + "/" + name + "x" + name + "/apps/app.id.png", &width, &height, &rgba));
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        EXPECT_EQ(rgba[3], 0);                                      // transparent corner
        EXPECT_EQ(rgba[(static_cast<size_t>(size / 2) * size + size / 2) * 4 + 3], 255);
    }

    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{CORVANE_TEST_DATA_DIR, "app.id", out}, 2},                 // no size
        {{CORVANE_TEST_DATA_DIR, "app.id", out, "4"}, 2},            // too small
        {{CORVANE_TEST_DATA_DIR, "app.id", out, "48px"}, 2},
        {{"/nonexistent/corvane", "app.id", out, "48"}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_program(CORVANE_ICON_TOOL, c.args).exit_code, c.code) << c.args.back();
    std::filesystem::remove_all(out);
}

}  // namespace
#endif
