// demo-inspect, run as a user runs it: what it prints for each kind of file,
// the PNG it writes, and its exit codes.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "loaders/fixtures.h"
#include "loaders/temp_data.h"

#ifdef CORVANE_INSPECT
namespace {
using fixtures::Bytes;
using fixtures::chunk;
using fixtures::operator+;

// Here status is the exit code, or -1 when the command could not be started or did not exit
// normally, and out holds standard output alone.
struct ToolRun {
    int status;
    std::string out;
};

// Runs the tool through the shell, which splits the argument string into words, so several
// arguments can be passed in one string but a path with a space in it would fall apart.
ToolRun inspect(const std::string& arguments)
{
    // Standard error is dropped, so the usage text and the message about an unwritable PNG do not
    // appear in out; the cases for exit code 2 can therefore check little more than the code.
    const std::string command = std::string(CORVANE_INSPECT) + " " + arguments + " 2>/dev/null </dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, ""};
    if (!pipe)
        return run;
    char buffer[4096];
    // The pipe is read to its end before pclose, since a tool with more output than the pipe holds
    // would otherwise still be writing when its reader goes away.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself, so it has to be unpacked before it
    // can be compared with 0, 1 or 2.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool read_png(const std::string& path, fixtures::Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 37 x 23
    // pixels of three bytes make 2553 bytes.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr))
        return false;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.clear();
    // Packs three bytes into one 0x00RRGGBB value, so that the result compares directly with the
    // pixels of an expanded fixture.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        image.pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return true;
}

TEST(Inspect, SceneSummaryKeepsLoaderMessagesInsideTheJson)
{
    TempData data;
    // The vector 1, 2, 3 in this node is what the loader prints while it reads, and the line
    // expected under "messages" below.
    const Bytes prescale = chunk(0xB002, fixtures::node_id(9) + fixtures::node_header("Tri", 0, -1) +
                                             chunk(0xB012, fixtures::Writer().vec(1, 2, 3).bytes));
    // The sample's own six-byte main header is cut off below and a new one written, so that the
    // main chunk's length also covers the added chunk.
    Bytes scene = fixtures::sample_scene();
    // A keyframer chunk of its own after the sample's, inside the main chunk.
    scene = chunk(0x4D4D, Bytes(scene.begin() + 6, scene.end()) + chunk(0xB000, prescale));
    data.write("s.3ds", scene);
    const ToolRun run = inspect("scene " + data.path("s.3ds"));
    EXPECT_EQ(run.status, 0);
    // A loader line that escaped the capture would stand in front of this brace.
    EXPECT_EQ(run.out.front(), '{');
    EXPECT_NE(run.out.find("\"messages\": [\n    \"1.000000 2.000000 3.000000\"\n  ]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"name\": \"Quad\""), std::string::npos);
    EXPECT_NE(run.out.find("\"total_faces\": 3"), std::string::npos);
    EXPECT_NE(run.out.find("\"end\": 100"), std::string::npos);
    EXPECT_NE(run.out.find("\"position\": [0, 50, -100]"), std::string::npos);
    EXPECT_NE(run.out.find("\"kind\": \"camera target\""), std::string::npos);
    EXPECT_NE(run.out.find("\"fov\": 2"), std::string::npos);
    EXPECT_NE(run.out.find("\"Helper\""), std::string::npos);
}

TEST(Inspect, PictureIsWrittenAsPngPixelForPixel)
{
    TempData data;
    const fixtures::IndexedImage image = fixtures::sample_indexed(37, 23, 100);
    data.write("p.pcx", fixtures::pcx_8bit(image));
    const std::string png = data.dir() + "/out.png";
    const ToolRun run = inspect("picture " + data.path("p.pcx") + " " + png);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"width\": 37"), std::string::npos);
    fixtures::Image got;
    ASSERT_TRUE(read_png(png, got));
    EXPECT_EQ(got.width, 37);
    EXPECT_EQ(got.pixels, image.expand().pixels);
}

TEST(Inspect, MotionMorphAndVisibility)
{
    TempData data;
    data.write("m.vyn", fixtures::motion_file({{"Hand_R", {fixtures::motion_key(1, 2, 3), fixtures::motion_key(4, 5, 6)}}}));
    data.write("g.amf", fixtures::morph_file(9, 7, 1, 2));
    data.write("v.iff", fixtures::visibility_file({{3, 1}, {}}));
    ToolRun run = inspect("motion " + data.path("m.vyn"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"keys\": 2"), std::string::npos);
    // The last key was written as 4, 5, 6 and comes back with its second and third parts
    // exchanged, because the tool prints positions in engine axes.
    EXPECT_NE(run.out.find("\"last_position\": [4, 6, 5]"), std::string::npos);
    run = inspect("morph " + data.path("g.amf"));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("[[321, 2], [361, 2]"), std::string::npos) << run.out;
    run = inspect("visibility " + data.path("v.iff"));
    EXPECT_EQ(run.status, 0);
    // An empty record still prints as [], so a list's place in the array remains its record
    // number.
    EXPECT_NE(run.out.find("\"lists\": [\n    [3, 1],\n    []\n  ]"), std::string::npos) << run.out;
}

TEST(Inspect, BadDataExitsWithOneAndBadUsageWithTwo)
{
    TempData data;
    // The empty main chunk is six bytes long, which puts the one stray byte at offset 6, as the
    // expected message says.
    data.write("bad.3ds", fixtures::chunk(0x4D4D, Bytes{}) + Bytes{1});
    data.write("x.pcx", fixtures::pcx_8bit(fixtures::sample_indexed(4, 4)));
    struct Case {
        std::string arguments;
        int status;
        const char* output;
    };
    // An empty output string is found in any text, so those rows test the exit code alone. The
    // motion row expects the loader's own line first and the tool's message after it.
    const Case cases[] = {
        {"", 2, ""},
        {"scene", 2, ""},
        {"sculpt " + data.path("x.pcx"), 2, ""},
        {"picture " + data.path("x.pcx"), 2, ""},
        {"scene " + data.path("none.3ds"), 1, "not found!"},
        {"scene " + data.path("bad.3ds"), 1, "is damaged: 1 bytes at offset 6 are too few for a chunk header"},
        {"scene " + data.path("x.pcx"), 1, "is not a .3ds file!"},
        {"picture " + data.path("x.gif") + " out.png", 1, "sorry, files of .gif type are not supported"},
        {"motion " + data.path("x.pcx"), 1, "header mismatch\ndemo-inspect:"},
        {"morph " + data.path("x.pcx"), 1, "is not a morph grid file"},
        {"morph " + data.path("none.amf"), 1, "cannot be opened"},
        {"visibility " + data.path("none.iff"), 1, "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = inspect(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.out.find(c.output), std::string::npos) << run.out;
    }
}

} // namespace
#endif
