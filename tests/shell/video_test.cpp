// Rendering to a video: the rate and size options, the sound share of each
// frame over a whole show, the whole-multiple scale, and real runs through
// ffmpeg (or a stand-in that fails).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/display_device.h"
#include "shell/launch_options.h"
#include "shell/video_encoder.h"
#include "shell/video_frame.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

TEST(VideoOptions, FrameRates)
{
    struct Case {
        const char* text;
        bool ok;
        int64_t numerator, denominator;
    };
    // A fraction is kept as written, so 2000/2 stays 2000 over 2, and a bare number gets the
    // denominator 1. The limit applies to the quotient: 1000 passes and 1001 does not, though
    // 60000/1001 is fine. Zero is accepted as a rate but not as a denominator.
    const Case cases[] = {
        {"60", true, 60, 1},        {"60000/1001", true, 60000, 1001}, {"0", true, 0, 1},
        {"1000", true, 1000, 1},    {"2000/2", true, 2000, 2},         {"24000/1001", true, 24000, 1001},
        {"1001", false, 0, 0},      {"30/0", false, 0, 0},             {"-5", false, 0, 0},
        {"abc", false, 0, 0},       {"60/", false, 0, 0},              {"/2", false, 0, 0},
        {"1.5", false, 0, 0},       {"", false, 0, 0},                 {"60/-1", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
    };
    for (const Case& c : cases) {
        // The 7/7 matches no row, so a parser that reports success without storing its result is
        // caught. What a refused text leaves in the rate is not checked.
        FrameRate rate{7, 7};
        EXPECT_EQ(parse_frame_rate(c.text, &rate), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(rate.numerator, c.numerator) << c.text;
            EXPECT_EQ(rate.denominator, c.denominator) << c.text;
        }
    }
}

TEST(VideoOptions, Sizes)
{
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // The refusals cover an odd width (321), one below the minimum (318), one above the maximum
    // (7682), a capital X, a missing side, trailing text and a sign. 320x240 itself is accepted.
    const Case cases[] = {
        {"960x720", true, 960, 720}, {"1920x1080", true, 1920, 1080}, {"320x240", true, 320, 240},
        {"321x240", false, 0, 0},    {"318x240", false, 0, 0},        {"960X720", false, 0, 0},
        {"960x", false, 0, 0},       {"x720", false, 0, 0},           {"7682x720", false, 0, 0},
        {"960x720x3", false, 0, 0},  {"-960x720", false, 0, 0},
    };
    for (const Case& c : cases) {
        VideoSize size;
        EXPECT_EQ(parse_video_size(c.text, &size), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(size.width, c.width) << c.text;
            EXPECT_EQ(size.height, c.height) << c.text;
        }
    }
}

TEST(VideoOptions, VideoAndBenchRunHeadlessAtSixtyUnlessToldOtherwise)
{
    struct Case {
        std::vector<const char*> args;
        bool headless;
        int64_t numerator, denominator;
        int width;
    };
    // Both spellings of an option with a value are covered, --video a.mp4 and --video=a.mp4. Only
    // the --stretch row stays in a window, and there the rate is 0/1, not sixty.
    const Case cases[] = {
        {{"demo", "--video", "a.mp4"}, true, 60, 1, 960},
        {{"demo", "--video=a.mp4", "--fixed-fps", "60000/1001", "--video-size", "1280x720"}, true, 60000, 1001, 1280},
        {{"demo", "--bench", "--end", "3"}, true, 60, 1, 960},
        {{"demo", "--stretch"}, false, 0, 1, 960},
        {{"demo", "--headless"}, true, 60, 1, 960},
    };
    for (const Case& c : cases) {
        LaunchOptions options;
        std::string error;
        ASSERT_TRUE(parse_launch_options(static_cast<int>(c.args.size()), c.args.data(), &options, &error)) << error;
        EXPECT_EQ(options.headless, c.headless) << c.args[1];
        FrameRate rate = effective_frame_rate(options);
        EXPECT_EQ(rate.numerator, c.numerator) << c.args[1];
        EXPECT_EQ(rate.denominator, c.denominator) << c.args[1];
        EXPECT_EQ(options.video_size.width, c.width) << c.args[1];
    }
}

// Over a whole show (266 s and one frame more) the per-frame shares add up,
// after every frame, to the exact sound length of the frames so far, less
// than one sample short: nothing is lost or gained from frame to frame.
TEST(VideoSound, PerFrameSharesNeverDriftFromThePicture)
{
    const FrameRate rates[] = {{60, 1}, {60000, 1001}, {30, 1}, {24000, 1001}, {25, 1}};
    for (const FrameRate& rate : rates) {
        for (int audio : {44100, 48000, 22050}) {
            SCOPED_TRACE(testing::Message() << rate.numerator << "/" << rate.denominator << " at " << audio);
            // At 60 frames a second this is 266 x 60 + 2 = 15962 frames. The division rounds down
            // for the fractional rates, so 24000/1001 gives 6377 + 2.
            const int64_t frames = 266 * rate.numerator / rate.denominator + 2;
            // The whole part of the exact share. For 44100 Hz at 60000/1001 the exact share is
            // 735.735, so each frame must get 735 or 736 samples; anything else would be a visible
            // jump in the sound's pace.
            const int64_t low = audio * rate.denominator / rate.numerator;
            int64_t total = 0;
            bool steady = true;
            for (int64_t k = 0; k < frames; ++k) {
                int64_t share = audio_samples_for_frame(k, audio, rate);
                steady = steady && (share == low || share == low + 1);
                total += share;
                // total <= exact < total + 1, in whole numbers.
                const int64_t exact_times_numerator = (k + 1) * audio * rate.denominator;
                // Multiplying through by the numerator avoids floating point, whose rounding could
                // hide a one-sample drift. At 735.735 samples a frame the totals after three
                // frames must be 735, 1471 and 2207, so the shares run 735, 736, 736. Leaving at
                // the first drift keeps one error from being reported thousands of times.
                if (total * rate.numerator > exact_times_numerator ||
                    (total + 1) * rate.numerator <= exact_times_numerator) {
                    ADD_FAILURE() << "drift after frame " << k << ": " << total;
                    break;
                }
            }
            EXPECT_TRUE(steady);
        }
    }
    // At 60 frames a second each frame is exactly 735 samples.
    for (int64_t k : {0, 1, 15959})
        EXPECT_EQ(audio_samples_for_frame(k, 44100, FrameRate{60, 1}), 735);
}

TEST(VideoFrame, LayoutIsTheLargestWholeScaleCentred)
{
    struct Case {
        int width, height;
        VideoSize video;
        int scale, x, y;
    };
    // The scale is the smaller of the two whole quotients. For 320x240 in 1920x1080 they are 6 and
    // 4, so the picture is 1280x960 and the margins are 640 / 2 = 320 and 120 / 2 = 60. A surface
    // larger than the video gives scale 0, and its offsets are then not checked.
    const Case cases[] = {
        {320, 240, {960, 720}, 3, 0, 0},    {320, 240, {1280, 720}, 3, 160, 0},
        {320, 240, {1920, 1080}, 4, 320, 60}, {640, 480, {960, 720}, 1, 160, 120},
        {640, 480, {320, 240}, 0, 0, 0},    {320, 240, {320, 240}, 1, 0, 0},
        {320, 240, {1000, 700}, 2, 180, 110},
    };
    for (const Case& c : cases) {
        VideoLayout layout = video_layout(c.width, c.height, c.video);
        EXPECT_EQ(layout.scale, c.scale) << c.video.width << "x" << c.video.height;
        if (c.scale > 0) {
            EXPECT_EQ(layout.x, c.x) << c.video.width;
            EXPECT_EQ(layout.y, c.y) << c.video.height;
        }
    }
}

// A 3 x 2 surface in each depth, with padded rows, read as 0x00RRGGBB
// pixels row after row: every pixel is its source pixel.
TEST(VideoFrame, SurfaceReadsInEachDepth)
{
    const uint32_t colours[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00000000, 0x00F8FCF8};
    for (int bits : {32, 24, 16}) {
        SCOPED_TRACE(bits);
        // Five spare bytes end each row, so 24-bit rows are 14 bytes apart and not 9. A reader
        // that steps by the width alone would take 0xEE padding as the start of the second row.
        const int pitch = 3 * (bits / 8) + 5;
        std::vector<uint8_t> memory(static_cast<size_t>(pitch) * 2, 0xEE);
        for (int i = 0; i < 6; ++i) {
            uint8_t* p = memory.data() + (i / 3) * pitch + (i % 3) * (bits / 8);
            uint32_t c = colours[i];
            if (bits == 32) {
                uint32_t v = c | 0xAB000000;   // the top byte is not colour
                std::memcpy(p, &v, 4);
            } else if (bits == 24) {
                // In 24 bits the bytes lie blue, green, red, which is the low end of 0x00RRGGBB
                // first.
                p[0] = static_cast<uint8_t>(c);
                p[1] = static_cast<uint8_t>(c >> 8);
                p[2] = static_cast<uint8_t>(c >> 16);
            } else {
                // Red keeps its top 5 bits, green 6 and blue 5. 0x00F8FCF8 has ones in exactly
                // those bits, so it packs to 0xFFFF just as white does, and must come back as
                // white.
                auto v = static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
                std::memcpy(p, &v, 2);
            }
        }
        SurfaceView surface;
        surface.pixels = memory.data();
        surface.width = 3;
        surface.height = 2;
        surface.bits = bits;
        surface.pitch = pitch;
        // The filler is none of the expected colours, so a pixel the reader never writes shows up
        // as a mismatch.
        std::vector<uint32_t> out(6, 0x12345678);
        surface_xrgb(surface, out.data());
        for (int i = 0; i < 6; ++i) {
            uint32_t want = colours[i];
            // 16 bits keep 5, 6, 5 bits, widened by their top bits.
            if (bits == 16 && want == 0x00F8FCF8)
                want = 0x00FFFFFF;
            EXPECT_EQ(out[static_cast<size_t>(i)], want) << i;
        }
    }
}

// Declared ahead because ffmpeg_raw needs it, while its body sits with the helpers for the real
// runs.
std::string read_text(const std::string& path);

// Runs ffmpeg on one raw 32-bit picture (width x height), through `filter`
// when there is one, into raw `format` pixels; the bytes, or "" on failure.
std::string ffmpeg_raw(const std::string& dir, const std::vector<uint32_t>& picture, int width, int height,
                       const std::string& filter, const char* format)
{
    const std::string in = dir + "/in.raw", out = dir + "/out.raw";
    // The stream is a temporary that closes at the end of this statement, so the picture is
    // completely on disk before ffmpeg opens it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size() * 4));
    // On a little-endian machine a 0x00RRGGBB word lies in memory as blue, green, red, zero, which
    // is what bgr0 names. The -y lets repeated calls overwrite the same two files; each result is
    // read into a string before the next call.
    std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s " + std::to_string(width) + "x" +
                          std::to_string(height) + " -i '" + in + "' " +
                          (filter.empty() ? std::string() : "-vf '" + filter + "' ") +
                          "-f rawvideo -pix_fmt " + format + " '" + out + "'";
    if (std::system(command.c_str()) != 0)
        return std::string();
    return read_text(out);
}

// The encoder's filter gives the picture a whole-multiple nearest-neighbour
// scale centred on black gives: in the coded (4:2:0) pixels, the same
// brightness as that picture sent already scaled, and in each 2 x 2 block
// the colour of one of its four pixels (not their mean, which would take
// converting nine times the pixels).
TEST(VideoFrame, TheEncodersScaleIsTheWholeMultipleCentredOnBlack)
{
    if (find_program_on_path("ffmpeg").empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Case {
        int width, height;
        VideoSize video;
    };
    // The last row is deliberately tiny: 3x2 at scale 3 fills 9x6 of a 10x8 video, which leaves
    // one spare column. The margin therefore cannot be equal on both sides, and a block of four
    // pixels can straddle the picture's edge.
    const Case cases[] = {{320, 240, {960, 720}}, {320, 240, {1280, 720}}, {320, 240, {1920, 1080}},
                          {640, 480, {960, 720}}, {320, 240, {1000, 700}}, {320, 240, {320, 240}},
                          {3, 2, {10, 8}}};
    std::string dir = make_temp_dir("video_scale");
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.video.width << "x"
                                        << c.video.height);
        std::vector<uint32_t> picture(static_cast<size_t>(c.width) * c.height);
        for (uint32_t& p : picture) {
            // A fixed seed makes noise that is the same in each run, so a failure can be repeated.
            // Neighbouring pixels differ strongly, which makes a picture shifted by one pixel easy
            // to detect. The shift by 8 leaves the unused top byte zero.
            seed = seed * 1664525u + 1013904223u;
            p = seed >> 8;
        }
        const VideoLayout layout = video_layout(c.width, c.height, c.video);
        // The loops below divide by the scale, so a zero has to end the test here.
        ASSERT_GE(layout.scale, 1);
        std::vector<uint32_t> scaled(static_cast<size_t>(c.video.width) * c.video.height, 0);
        // Builds the reference by hand: at scale 3, columns 0 to 2 come from source column 0 and 3
        // to 5 from column 1. The margins keep the zero, black, they were filled with.
        for (int y = 0; y < c.height * layout.scale; ++y)
            for (int x = 0; x < c.width * layout.scale; ++x)
                scaled[static_cast<size_t>(layout.y + y) * c.video.width + layout.x + x] =
                    picture[static_cast<size_t>(y / layout.scale) * c.width + x / layout.scale];
        const std::string filter = video_filter(c.width, c.height, layout, c.video);

        const std::string coded = ffmpeg_raw(dir, picture, c.width, c.height, filter, "yuv420p");
        const std::string sent_scaled = ffmpeg_raw(dir, scaled, c.video.width, c.video.height, "", "yuv420p");
        const std::string full = ffmpeg_raw(dir, scaled, c.video.width, c.video.height, "", "yuv444p");
        const size_t w = static_cast<size_t>(c.video.width), h = static_cast<size_t>(c.video.height);
        // 4:2:0 holds one brightness byte per pixel and two colour planes of a quarter the size,
        // hence 3 / 2. The size checks also stop the test if ffmpeg failed, since the helper then
        // returns an empty string that the indexing below would overrun.
        ASSERT_EQ(coded.size(), w * h * 3 / 2);
        ASSERT_EQ(full.size(), w * h * 3);
        EXPECT_TRUE(coded.compare(0, w * h, sent_scaled, 0, w * h) == 0);
        if (filter.empty()) {   // sent at its size: converted as ffmpeg converts it
            EXPECT_TRUE(coded == sent_scaled);
            continue;
        }
        // Brightness has already been compared exactly. The colours are looked up in the 4:4:4
        // version of the reference, which still has a colour for each pixel.
        size_t foreign = 0;   // coded colours that none of their block's pixels has
        for (size_t plane = 1; plane <= 2; ++plane)
            for (size_t by = 0; by < h / 2; ++by)
                for (size_t bx = 0; bx < w / 2; ++bx) {
                    // The first colour plane starts right after the w x h brightness bytes and the
                    // second a quarter of that further on. Each row in them is w / 2 bytes long.
                    const char got = coded[w * h + (plane - 1) * (w * h / 4) + by * (w / 2) + bx];
                    bool found = false;
                    // k walks the 2 x 2 block: k / 2 picks the row and k % 2 the column, so k = 3
                    // is the lower right pixel.
                    for (size_t k = 0; k < 4; ++k)
                        found |= full[plane * w * h + (2 * by + k / 2) * w + 2 * bx + k % 2] == got;
                    foreign += !found;
                }
        EXPECT_EQ(foreign, 0u);
    }
    fs::remove_all(dir);
}

TEST(VideoFile, PartialNameSitsBesideTheFinalOne)
{
    // The process number keeps two runs writing the same video from sharing a partial file. The
    // extension stays last, and a dot in a directory name, as in dir.d, must not be mistaken for
    // the start of one.
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(video_partial_path("/tmp/out/show.mp4"), "/tmp/out/.show.partial-" + pid + ".mp4");
    EXPECT_EQ(video_partial_path("show.mkv"), ".show.partial-" + pid + ".mkv");
    EXPECT_EQ(video_partial_path("dir.d/show"), "dir.d/.show.partial-" + pid);
}

// --- Real runs of the program ---------------------------------------------

std::string data_dir()
{
    return CORVANE_TEST_DATA_DIR;
}

bool have_data()
{
    // One generated file answers for the whole set; the tests skip when it is absent.
    return fs::exists(fs::path(data_dir()) / "3d" / "catwalk.3ds");
}

std::string read_text(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, so callers
    // check the size or content they need.
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Stream durations (seconds) of a video, by stream type, from ffprobe.
bool probe_durations(const std::string& video, double* picture, double* sound, long* frames)
{
    std::string out = video + ".probe";
    std::string command = "ffprobe -v error -count_frames -show_entries stream=codec_type,duration,nb_read_frames "
                          "-of csv=p=0 '" + video + "' > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return false;
    // The text is copied into the stream, so the probe file can be removed before the lines are
    // parsed.
    std::istringstream lines(read_text(out));
    fs::remove(out);
    std::string line;
    bool got_picture = false, got_sound = false;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream fs_line(line);
        std::string field;
        while (std::getline(fs_line, field, ','))
            fields.push_back(field);
        if (fields.size() < 2)
            continue;
        // A video line has the form video,2.033333,122 and a sound line starts audio,2.033333. The
        // outputs are written only when their stream turns up, so their values count only if the
        // function returns true.
        if (fields[0] == "video" && fields.size() >= 3) {
            *picture = std::atof(fields[1].c_str());
            *frames = std::atol(fields[2].c_str());
            got_picture = true;
        } else if (fields[0] == "audio") {
            *sound = std::atof(fields[1].c_str());
            got_sound = true;
        }
    }
    return got_picture && got_sound;
}

TEST(VideoRun, PictureAndSoundStreamsAreEquallyLong)
{
    if (find_program_on_path("ffmpeg").empty() || find_program_on_path("ffprobe").empty())
        GTEST_SKIP() << "ffmpeg is not installed (tools/install-deps.sh --test installs it)";
    if (!have_data())
        GTEST_SKIP() << "no generated data in " << data_dir();
    struct Case {
        const char* rate;
        const char* size;
        double fps;
    };
    const Case cases[] = {{"60", "960x720", 60.0}, {"60000/1001", "640x480", 60000.0 / 1001.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        std::string dir = make_temp_dir("video");
        std::string video = dir + "/show.mp4";
        ProgramResult r = run_program(CORVANE_DEMO_BINARY, {"--data", data_dir(), "--video", video, "--start", "1",
                                                            "--end", "3", "--fixed-fps", c.rate, "--video-size", c.size});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("video: wrote " + video), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("100.0%"), std::string::npos) << r.err;
        // This has to come before the durations are probed, because probing puts a file of its own
        // in the same directory for a while.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);   // no partial file
        double picture = 0, sound = 0;
        long frames = 0;
        ASSERT_TRUE(probe_durations(video, &picture, &sound, &frames));
        // Frames from show time 1 up to the first one past 3.
        const long expected = static_cast<long>(std::floor(2.0 * c.fps)) + 2;
        // At 60 frames a second, 120 + 2 = 122 frames: show times 1 to 3 inclusive are 121, and
        // one more lies past the end. At 60000/1001 it is 119 + 2 = 121.
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(expected), 1.0);
        // Half a frame of tolerance ties the picture's length to its frame count; the sound may
        // then differ from the picture by at most one frame, about 17 ms.
        EXPECT_NEAR(picture, static_cast<double>(frames) / c.fps, 0.5 / c.fps);
        EXPECT_NEAR(sound, picture, 1.0 / c.fps) << "picture " << picture << " s, sound " << sound << " s";
        fs::remove_all(dir);
    }
}

// Raw RGB of an image file (or of frame `frame` of a video), at 320 x 240.
std::string rgb_of(const std::string& file, int frame, const std::string& scratch)
{
    // A negative frame means a still image, which needs no selection. Frames are counted from 0.
    // The backslash keeps ffmpeg from reading the comma as the end of the filter, and the single
    // quotes keep the shell from removing it.
    std::string select = frame >= 0 ? "-vf 'select=eq(n\\," + std::to_string(frame) + ")' -frames:v 1 " : "";
    // Area scaling averages each 3 x 3 block of a 960x720 video back into one pixel, which evens
    // out much of the coding noise. The scratch file may be reused by the next call, as the bytes
    // are returned in a string.
    std::string command = "ffmpeg -v error -y -i '" + file + "' " + select +
                          "-s 320x240 -sws_flags area -f rawvideo -pix_fmt rgb24 '" + scratch + "'";
    if (std::system(command.c_str()) != 0)
        return std::string();
    return read_text(scratch);
}

double mean_difference(const std::string& a, const std::string& b)
{
    double sum = 0;
    // The bytes go through uint8_t because char may be signed, and 255 against 0 would otherwise
    // count as a difference of 1.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += std::abs(static_cast<int>(static_cast<uint8_t>(a[i])) - static_cast<uint8_t>(b[i]));
    // An empty first picture counts as hugely different, so a failed decode cannot pass as a
    // match. An empty second one gives 0, and the comparisons that demand a smaller value than
    // that then fail.
    return a.empty() ? 1e9 : sum / static_cast<double>(a.size());
}

// Frame n of the video is the show's frame n scaled three times, in its own
// colours: nearer to it than to the frames beside it, by far nearer than to
// it with red and blue swapped (the coding is lossy, so never equal).
TEST(VideoRun, AFrameOfTheVideoIsTheShowsFrameScaled)
{
    if (find_program_on_path("ffmpeg").empty())
        GTEST_SKIP() << "ffmpeg is not installed";
    if (!have_data())
        GTEST_SKIP() << "no generated data in " << data_dir();
    std::string dir = make_temp_dir("video_frame");
    std::string video = dir + "/show.mp4";
    std::string frames = dir + "/frames/";
    // With no rate or size given the video is 60 frames a second at 960x720, three times 320x240.
    ProgramResult r = run_program(CORVANE_DEMO_BINARY, {"--data", data_dir(), "--video", video, "--start", "88",
                                                        "--end", "88.5", "--capture", frames, "/nosound"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Video frame 9 is capture 10 (captures count from 1).
    std::string picture = rgb_of(video, 9, dir + "/v.rgb");
    // The file name carries the show time: 88 + 9 / 60 = 88.150. The neighbours are 88 + 8 / 60 =
    // 88.133 and 88 + 10 / 60 = 88.167.
    std::string same = rgb_of(frames + "frame_000010_t0088.150.png", -1, dir + "/c.rgb");
    std::string before = rgb_of(frames + "frame_000009_t0088.133.png", -1, dir + "/c.rgb");
    std::string after = rgb_of(frames + "frame_000011_t0088.167.png", -1, dir + "/c.rgb");
    ASSERT_EQ(picture.size(), 320u * 240u * 3u);
    ASSERT_EQ(same.size(), picture.size());
    std::string swapped = same;
    for (size_t i = 0; i + 2 < swapped.size(); i += 3)
        std::swap(swapped[i], swapped[i + 2]);
    const double d = mean_difference(picture, same);
    EXPECT_LT(d, 8.0);
    // The limits are relative, so they hold only where the show moves enough between frames. With
    // d = 4, the neighbours must differ by more than 5.7 and the picture with swapped colours by
    // more than 13.3.
    EXPECT_LT(d, 0.7 * mean_difference(picture, before));
    EXPECT_LT(d, 0.7 * mean_difference(picture, after));
    EXPECT_LT(d, 0.3 * mean_difference(picture, swapped));
    fs::remove_all(dir);
}

void write_script(const std::string& path, const std::string& body)
{
    // The temporary stream closes here, before the script can be run. The execute bits set next
    // are needed for a search of PATH to accept it as a program.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
}

// Without ffmpeg, or with one that fails, the run ends with code 1 and a
// message, and leaves no file under the final name nor a partial one.
TEST(VideoRun, MissingOrFailingEncoderLeavesNoFile)
{
    if (!have_data())
        GTEST_SKIP() << "no generated data in " << data_dir();
    std::string dir = make_temp_dir("video_fails");
    std::string bin = dir + "/bin";
    fs::create_directories(bin + "/quits");
    fs::create_directories(bin + "/fails");
    fs::create_directories(bin + "/empty");
    // Stops reading at once.
    write_script(bin + "/quits/ffmpeg", "exit 3");
    // Reads everything, writes something under the name it was given, then fails.
    write_script(bin + "/fails/ffmpeg", "for a; do out=$a; done; /bin/cat >/dev/null <&3 & /bin/cat >/dev/null; wait; "
                                        "echo half > \"$out\"; exit 1");
    struct Case {
        const char* path;
        const char* message;
    };
    // PATH is replaced by the one folder, so a real ffmpeg cannot be found and the empty folder
    // counts as not installed. That is also why the scripts call /bin/cat by its full path. The
    // failing script keeps its last argument as the output name and drains both standard input and
    // descriptor 3, so its exit code 1 comes after the input has ended.
    const Case cases[] = {
        {"/empty", "ffmpeg program is not installed"},
        {"/quits", "ffmpeg failed"},
        {"/fails", "ffmpeg ended with exit code 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string video = dir + "/show.mp4";
        ProgramResult r = run_program(CORVANE_DEMO_BINARY,
                                      {"--data", data_dir(), "--video", video, "--end", "0.5", "/nosound"},
                                      {"PATH=" + bin + c.path});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(video));
        // Nothing but the stand-in programs is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    fs::remove_all(dir);
}

// Ctrl+C or SIGTERM while a video renders ends the run with 128 + the signal's
// number, stops the encoder and removes what it had written.
TEST(VideoRun, AnInterruptedRunLeavesNoFile)
{
    if (!have_data())
        GTEST_SKIP() << "no generated data in " << data_dir();
    std::string dir = make_temp_dir("video_interrupted");
    std::string bin = dir + "/bin";
    fs::create_directories(bin);
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        // Writes under the name it was given, signals the show, then reads on.
        write_script(bin + "/ffmpeg", "for a; do out=$a; done; echo half > \"$out\"; kill -" +
                                          std::to_string(signal_number) +
                                          " $PPID; /bin/cat >/dev/null <&3 & /bin/cat >/dev/null; wait");
        std::string video = dir + "/show.mp4";
        // The show is asked for 60 seconds, so that the signal arrives with most of the rendering
        // still to do.
        ProgramResult r = run_program(CORVANE_DEMO_BINARY,
                                      {"--data", data_dir(), "--video", video, "--end", "60", "/nosound"},
                                      {"PATH=" + bin});
        // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143. The message checked next shows
        // that the program went through its own ending and was not simply killed.
        EXPECT_EQ(r.exit_code, 128 + signal_number) << r.err;
        EXPECT_NE(r.err.find("no video was written"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(video));
        // The bin folder is the one entry allowed to remain. The script had already written under
        // the name it was given, so this fails if that file is not removed.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    fs::remove_all(dir);
}

TEST(BenchRun, OneJsonLineWithTheWholeRunAndEachStretch)
{
    if (!have_data())
        GTEST_SKIP() << "no generated data in " << data_dir();
    ProgramResult r =
        run_program(CORVANE_DEMO_BINARY, {"--data", data_dir(), "--bench", "--start", "3", "--end", "7", "/nosound"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    const std::string& j = r.out;
    // Four seconds at 60 frames a second are 241 frames with both ends, and the first one past the
    // end makes 242.
    for (const char* key : {"\"frames\":242,", "\"fps\":", "\"median_ms\":", "\"p99_ms\":", "\"max_ms\":",
                            "\"wall_seconds\":", "\"startup_seconds\":", "\"fast_set\":true", "\"groups\":["})
        EXPECT_NE(j.find(key), std::string::npos) << key << " in " << j;
    // Show time 3 to 7.0167 touches three stretches of the script.
    EXPECT_NE(j.find("{\"start\":0.0000,\"end\":3.8500,\"frames\":51,"), std::string::npos) << j;
    // A frame exactly on a boundary belongs to the later stretch. Frame 51 is at 3 + 51 / 60 =
    // 3.85, so frames 0 to 50 fall in the first, 51 to 209 in the second and 210 to 241 in the
    // third: 51 + 159 + 32 = 242.
    EXPECT_NE(j.find("{\"start\":3.8500,\"end\":6.5000,\"frames\":159,"), std::string::npos) << j;
    EXPECT_NE(j.find("{\"start\":6.5000,\"end\":9.6800,\"frames\":32,"), std::string::npos) << j;
    // A stretch that the run never reaches gets no entry at all, not one with zero frames.
    EXPECT_EQ(j.find("\"start\":9.6800"), std::string::npos) << j;
    EXPECT_EQ(j.front(), '{');
    EXPECT_EQ(j.substr(j.size() - 3), "]}\n");

    // The same program with /nommx must report the other value, which shows that fast_set follows
    // the option and is not a constant.
    ProgramResult plain =
        run_program(CORVANE_DEMO_BINARY, {"--data", data_dir(), "--bench", "--end", "0.2", "/nosound", "/nommx"});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_NE(plain.out.find("\"fast_set\":false"), std::string::npos) << plain.out;
}

} // namespace
