// Music streaming on the headless sound device under the fixed-step clock:
// what the device plays (captured as WAV) against the reference decode, the
// decode budget, the half-buffer rule, the music clock and the options.
#include "music/music.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data_path.h"
#include "music/decoder.h"
#include "music/sound_files.h"
#include "platform/clock.h"
#include "platform/sound_device.h"
#include "support/headless_platform.h"

namespace {

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mp3_tools_available())
            GTEST_SKIP() << "lame and mpg123 are needed to make and check the test soundtracks";
        ASSERT_TRUE(start_headless_platform());
        saved_dir_ = data_dir();
        set_data_dir(sound_scratch_dir() + "/show");
        wav_path_ = sound_scratch_dir() + "/played.wav";
        std::filesystem::remove(wav_path_);
        sound_device_set_wav_output(wav_path_.c_str());
    }
    void TearDown() override
    {
        stop_music();
        decoder_set_start(0.0f);   // a seek's start point outlives the music
        sound_device_set_wav_output(nullptr);
        clock_set_fixed_step(0);
        if (!saved_dir_.empty())
            set_data_dir(saved_dir_);
    }

    void install(const std::vector<uint8_t>& bytes)
    {
        write_file(sound_scratch_dir() + "/show/music/elt56.mp3", bytes);
    }
    void install(const std::string& mp3) { install(read_file(mp3)); }

    // The shell's order: open, start, then one update per frame at the show
    // time of that frame, the clock stepping at `fps`; then stop. Returns what
    // the device played.
    WavData play_show(MusicOptions options, double seconds, int fps, float start = 0.0f)
    {
        clock_set_fixed_step(fps);
        options.start_seconds = start;
        EXPECT_EQ(open_music(nullptr, options), 1);
        start_music();
        float start_ms = static_cast<float>(clock_ms());
        auto frames = static_cast<int>(seconds * fps);
        for (int i = 0; i < frames; ++i) {
            float t = start + (static_cast<float>(clock_ms()) - start_ms) * 0.001f;
            update_music(t);
            clock_advance_frame();
        }
        stop_music();
        return read_wav(wav_path_);
    }

    std::string saved_dir_;
    std::string wav_path_;
};

// 8-bit channel buffers play back as their byte times 256; the mono buffer
// plays the average on both sides.
int16_t as_played(int16_t left, int16_t right, bool mono, bool eight_bit, int channel)
{
    if (eight_bit) {
        int l = left >> 8;
        int r = right >> 8;
        int v = mono ? (l + r) >> 1 : (channel == 0 ? l : r);
        return static_cast<int16_t>(v * 256);
    }
    if (mono)
        return static_cast<int16_t>((left + right) >> 1);
    return channel == 0 ? left : right;
}

MusicOptions sound(bool eight_bit, bool mono, int down_sampling)
{
    MusicOptions options;
    options.eight_bit = eight_bit;
    options.mono = mono;
    options.down_sampling = down_sampling;
    return options;
}

MusicOptions no_sound()
{
    MusicOptions options;
    options.no_sound = true;
    return options;
}

struct ShowCase {
    MusicOptions options;
    double seconds;
    int fps;
    const char* reference_options;
    int rate;
    bool mono;
    bool eight_bit;
};

TEST_F(MusicTest, PlaysTheDecodedSoundtrackWithoutGapOrRepeat)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    const ShowCase cases[] = {
        {sound(false, false, 0), 60.0, 60, "", 44100, false, false},
        {sound(true, false, 0), 25.0, 50, "", 44100, false, true},
        {sound(false, true, 0), 25.0, 30, "", 44100, true, false},
        {sound(false, false, 1), 40.0, 60, "-2", 22050, false, false},
        {sound(false, true, 2), 50.0, 25, "-4", 11025, true, false},
        {sound(true, true, 1), 45.0, 60, "-2", 22050, true, true},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << (c.mono ? " mono" : "") << (c.eight_bit ? " 8-bit" : ""));
        std::vector<int16_t> reference = reference_decode(mp3, c.reference_options);
        WavData played = play_show(c.options, c.seconds, c.fps);
        ASSERT_EQ(played.channels, 2);
        EXPECT_EQ(played.rate, c.rate);
        ASSERT_EQ(played.samples.size(), static_cast<size_t>(c.seconds * c.rate) * 2);
        size_t first_difference = played.samples.size();
        for (size_t i = 0; i < played.samples.size(); ++i) {
            size_t frame = i / 2;
            int16_t expected = as_played(reference[2 * frame], reference[2 * frame + 1], c.mono, c.eight_bit,
                                         static_cast<int>(i % 2));
            if (played.samples[i] != expected) {
                first_difference = i;
                break;
            }
        }
        EXPECT_EQ(first_difference, played.samples.size()) << "first difference at frame " << first_difference / 2;
    }
}

TEST_F(MusicTest, StartsPartWayInTheSoundtrack)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    std::vector<int16_t> reference = reference_decode(mp3, "");
    const float start = 20.5f;
    WavData played = play_show(MusicOptions{}, 15.0, 60, start);
    ASSERT_EQ(played.samples.size(), static_cast<size_t>(15 * 44100 * 2));
    auto offset = static_cast<long>(static_cast<double>(start) * 44100) * 2;
    EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.end(), reference.begin() + offset));

    // So near the end that less than a half is left: that much plays, then silence.
    const float late = 65.0f;
    played = play_show(MusicOptions{}, 10.0, 60, late);
    ASSERT_EQ(played.samples.size(), static_cast<size_t>(10 * 44100 * 2));
    offset = static_cast<long>(static_cast<double>(late) * 44100) * 2;
    auto left = static_cast<long>(reference.size()) - offset;
    ASSERT_GT(left, 0);
    EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.begin() + left, reference.begin() + offset));
    EXPECT_TRUE(std::all_of(played.samples.begin() + left, played.samples.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(MusicTest, MusicTimeFollowsThePlayCursorAndStartPoint)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    clock_set_fixed_step(44100);   // one clock step per sample
    ASSERT_EQ(open_music(nullptr, MusicOptions{}), 1);
    float seconds = -1.0f;
    EXPECT_EQ(music_time(&seconds), 0);   // not playing yet
    start_music();
    ASSERT_EQ(music_time(&seconds), 1);
    EXPECT_EQ(seconds, 0.0f);
    for (int i = 0; i < 819000; ++i)
        clock_advance_frame();
    ASSERT_EQ(music_time(&seconds), 1);   // cursor at 1638000 bytes
    EXPECT_FLOAT_EQ(seconds, 1638000.0f / 88200.0f);
    for (int i = 0; i < 700; ++i)
        clock_advance_frame();
    ASSERT_EQ(music_time(&seconds), 1);   // wrapped round to 1000
    EXPECT_FLOAT_EQ(seconds, static_cast<float>((1000.0 + 1638400.0) / 88200.0));
    stop_music();
    EXPECT_EQ(music_time(&seconds), 0);

    MusicOptions late;
    late.start_seconds = 30.0f;
    clock_set_fixed_step(44100);
    ASSERT_EQ(open_music(nullptr, late), 1);
    start_music();
    for (int i = 0; i < 441; ++i)
        clock_advance_frame();
    ASSERT_EQ(music_time(&seconds), 1);
    EXPECT_FLOAT_EQ(seconds, 30.01f);
}

TEST_F(MusicTest, DecodeBudgetAndHalfBufferRule)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    clock_set_fixed_step(60);
    ASSERT_EQ(open_music(nullptr, MusicOptions{}), 1);
    long prefilled = decoder_frames_read();
    start_music();
    // The clock stands still: the cursor stays in half 0 and half 1 is open.
    update_music(10.0f);
    EXPECT_EQ(decoder_frames_read() - prefilled, 5);
    update_music(10.1f);
    EXPECT_EQ(decoder_frames_read() - prefilled, 11);
    update_music(10.105f);
    EXPECT_EQ(decoder_frames_read() - prefilled, 12);

    // Far more budget than a half needs: decoding stops once half 1 is
    // written, as the cursor is still in half 0 where the next block would go.
    update_music(40.0f);
    long after_half_one = decoder_frames_read();
    EXPECT_LT(decoder_fill(), PCM_FLUSH_BYTES);
    EXPECT_GT(after_half_one - prefilled, 300);
    update_music(70.0f);
    EXPECT_EQ(decoder_frames_read(), after_half_one);

    // Once the cursor is in half 1, half 0 is open again.
    for (int i = 0; i < 60 * 10; ++i)
        clock_advance_frame();
    update_music(70.1f);
    EXPECT_EQ(decoder_frames_read(), after_half_one + 6);
}

TEST_F(MusicTest, SoundOptions)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    clock_set_fixed_step(60);
    struct Case {
        int down_sampling;
        int rate;
    };
    const Case cases[] = {{0, 44100}, {1, 22050}, {2, 11025}};
    for (const Case& c : cases) {
        ASSERT_EQ(open_music(nullptr, sound(false, false, c.down_sampling)), 1) << c.down_sampling;
        EXPECT_EQ(decoder_output_rate(), c.rate) << c.down_sampling;
        stop_music();
    }
}

TEST_F(MusicTest, NoSoundLeavesEverythingSilent)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    clock_set_fixed_step(60);
    MusicOptions quiet_mono = no_sound();
    quiet_mono.mono = true;
    for (const MusicOptions& options : {no_sound(), quiet_mono}) {
        SCOPED_TRACE(options.mono);
        EXPECT_EQ(open_music(nullptr, options), 1);
        EXPECT_FALSE(sound_device_is_open());
        start_music();
        update_music(0.0f);
        update_music(1.0f);
        float seconds = -1.0f;
        EXPECT_EQ(music_time(&seconds), 0);
        EXPECT_EQ(seconds, -1.0f);
        stop_music();
    }
    // With music the clock works.
    ASSERT_EQ(open_music(nullptr, MusicOptions{}), 1);
    start_music();
    float seconds = -1.0f;
    EXPECT_EQ(music_time(&seconds), 1);
}

TEST_F(MusicTest, BadSoundtrackMeansNoMusicAndNoDeviceLeftOpen)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    std::vector<uint8_t> good = read_file(mp3);
    std::vector<uint8_t> text(20000, 'x');
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 100000);   // about 5 s
    std::vector<uint8_t> empty;
    clock_set_fixed_step(60);

    std::filesystem::remove(sound_scratch_dir() + "/show/music/elt56.mp3");
    EXPECT_EQ(open_music(nullptr, MusicOptions{}), 0) << "missing";
    EXPECT_FALSE(sound_device_is_open());
    for (const auto* bytes : {&empty, &text, &truncated}) {
        install(*bytes);
        EXPECT_EQ(open_music(nullptr, MusicOptions{}), 0) << bytes->size();
        EXPECT_FALSE(sound_device_is_open());
        // Everything else does nothing.
        start_music();
        update_music(1.0f);
        float seconds = 0.0f;
        EXPECT_EQ(music_time(&seconds), 0);
        stop_music();
    }
}

TEST_F(MusicTest, EndOfStreamPlaysTheRestThenSilence)
{
    // 461 whole frames: a full first half, then 121472 more samples.
    std::string mp3 = make_test_mp3(12.0, 2, "-t");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    std::vector<int16_t> reference = reference_decode(mp3, "");
    WavData played = play_show(MusicOptions{}, 30.0, 60);
    ASSERT_EQ(played.samples.size(), static_cast<size_t>(30 * 44100 * 2));
    ASSERT_EQ(reference.size(), static_cast<size_t>(461 * 1152 * 2));
    auto length = static_cast<long>(reference.size());
    EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.begin() + length, reference.begin()));
    EXPECT_TRUE(std::all_of(played.samples.begin() + length, played.samples.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(MusicTest, DamagedFrameEndsTheMusicThere)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    std::vector<uint8_t> bytes = read_file(mp3);
    size_t middle = bytes.size() / 2;
    std::fill(bytes.begin() + static_cast<long>(middle), bytes.begin() + static_cast<long>(middle) + 5000, 0xFF);
    install(bytes);
    std::vector<int16_t> reference = reference_decode(mp3, "");
    WavData played = play_show(MusicOptions{}, 50.0, 60);
    ASSERT_EQ(played.samples.size(), static_cast<size_t>(50 * 44100 * 2));
    // The music up to the damage (about 35 s in), then silence to the end.
    auto sound = static_cast<long>(30 * 44100 * 2);
    EXPECT_TRUE(std::equal(played.samples.begin(), played.samples.begin() + sound, reference.begin()));
    auto quiet = static_cast<long>(40 * 44100 * 2);
    EXPECT_TRUE(std::all_of(played.samples.begin() + quiet, played.samples.end(), [](int16_t s) { return s == 0; }));
}

} // namespace

namespace {

// The shell's loop around the music for `seconds`: one update per frame at
// that frame's show time, counting from `from`.
void play_frames(float from, double seconds, int fps)
{
    const auto frames = static_cast<int>(seconds * fps);
    for (int i = 0; i < frames; ++i) {
        update_music(from + static_cast<float>(i) / static_cast<float>(fps));
        clock_advance_frame();
    }
}

// A stretch of what the device should have played: `seconds` of the
// reference from `from` on (silence past its end), or of silence (from < 0).
struct Piece {
    double from;
    double seconds;
};

// The played sound is the pieces one after the other, sample for sample.
void expect_pieces(const WavData& played, const std::vector<int16_t>& reference, const std::vector<Piece>& pieces,
                   bool mono, bool eight_bit)
{
    const int rate = 44100;
    size_t at = 0;   // stereo frame in the played sound
    for (const Piece& piece : pieces) {
        const auto frames = static_cast<size_t>(piece.seconds * rate);
        size_t first_difference = frames;
        for (size_t k = 0; k < frames && first_difference == frames; ++k) {
            for (int channel = 0; channel < 2; ++channel) {
                int16_t expected = 0;
                if (piece.from >= 0.0) {
                    const size_t source = static_cast<size_t>(piece.from * rate) + k;
                    if (2 * source + 1 < reference.size())
                        expected = as_played(reference[2 * source], reference[2 * source + 1], mono, eight_bit,
                                             channel);
                }
                const size_t i = 2 * (at + k) + static_cast<size_t>(channel);
                if (i >= played.samples.size() || played.samples[i] != expected)
                    first_difference = k;
            }
        }
        EXPECT_EQ(first_difference, frames) << "the piece from " << piece.from << " s, played from "
                                            << static_cast<double>(at) / rate << " s";
        at += frames;
    }
    EXPECT_EQ(played.samples.size(), 2 * at);
}

} // namespace

// A seek restarts the soundtrack at its target to the sample, forward and
// back, and the streaming goes on from there past a whole half of the
// channel buffers.
TEST_F(MusicTest, SeekRestartsTheSoundtrackWhereAStartThereWould)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    const std::vector<int16_t> reference = reference_decode(mp3, "");
    struct Case {
        bool mono;
        bool eight_bit;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << (c.mono ? "mono" : "stereo") << (c.eight_bit ? " 8-bit" : ""));
        clock_set_fixed_step(60);
        ASSERT_EQ(open_music(nullptr, sound(c.eight_bit, c.mono, 0)), 1);
        start_music();
        play_frames(0.0f, 5.0, 60);
        seek_music(30.25f);
        play_frames(30.25f, 12.0, 60);
        seek_music(2.0f);
        play_frames(2.0f, 12.0, 60);
        float seconds = 0.0f;
        ASSERT_EQ(music_time(&seconds), 1);
        EXPECT_FLOAT_EQ(seconds, 14.0f);
        stop_music();
        expect_pieces(read_wav(wav_path_), reference, {{0.0, 5.0}, {30.25, 12.0}, {2.0, 12.0}}, c.mono,
                      c.eight_bit);
    }
}

// Pausing stops the sound at once; resuming goes on from the sample where it
// stopped. A seek while paused waits for the resume, and one so near the end
// that less than a half is left plays that much, then silence.
TEST_F(MusicTest, PauseHoldsThePositionAndASeekWhilePausedWaitsForTheResume)
{
    std::string mp3 = make_test_mp3(70.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    install(mp3);
    const std::vector<int16_t> reference = reference_decode(mp3, "");
    clock_set_fixed_step(60);
    ASSERT_EQ(open_music(nullptr, MusicOptions{}), 1);
    start_music();
    play_frames(0.0f, 3.0, 60);
    pause_music();
    float seconds = 0.0f;
    EXPECT_EQ(music_time(&seconds), 0);   // the timer clock runs the show while paused
    for (int i = 0; i < 120; ++i) {
        update_music(3.0f);
        clock_advance_frame();
    }
    resume_music();
    play_frames(3.0f, 10.0, 60);
    pause_music();
    seek_music(65.0f);
    play_frames(13.0f, 1.0, 60);
    resume_music();
    play_frames(65.0f, 8.0, 60);
    stop_music();
    expect_pieces(read_wav(wav_path_), reference,
                  {{0.0, 3.0}, {-1.0, 2.0}, {3.0, 10.0}, {-1.0, 1.0}, {65.0, 8.0}}, false, false);
}
