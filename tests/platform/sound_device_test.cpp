// The sound device on both back ends: the headless one's mix (gains, pan,
// rates, one-shot buffers) read back from its WAV capture, locks over the
// buffer's end, and the SDL one's audio thread writing to SDL's disk driver.
#include "platform/sound_device.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "music/music.h"
#include "music/sound_files.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "support/headless_platform.h"

namespace {

// All four controls in one mask, so a refused volume, pan or frequency call comes from its value
// and not from a missing capability; the lock test expects these flags back as 0x100E8.
constexpr unsigned ALL_CONTROLS = SOUND_CAPS_GETCURRENTPOSITION2 | SOUND_CAPS_CTRLVOLUME | SOUND_CAPS_CTRLPAN |
                                  SOUND_CAPS_CTRLFREQUENCY | SOUND_CAPS_LOCSOFTWARE;

// Writes sample(i) as the i-th 16-bit sample from the buffer's start. Starting at offset 0, a lock
// no longer than the buffer cannot wrap, so only the first part is filled. A failed ASSERT here
// leaves just this helper; the calling test goes on.
void fill_16(SoundDeviceBuffer* buffer, int bytes, int16_t (*sample)(int))
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    int s1 = 0;
    int s2 = 0;
    ASSERT_TRUE(sound_device_lock(buffer, 0, bytes, &p1, &s1, &p2, &s2));
    auto* samples = static_cast<int16_t*>(p1);
    for (int i = 0; i < s1 / 2; ++i)
        samples[i] = sample(i);
    ASSERT_TRUE(sound_device_unlock(buffer, p1, s1, p2, s2));
}

// Runs the device on a stepped clock, so each clock_advance_frame() adds a fixed number of frames
// to the capture and the tests can compare it sample by sample.
class HeadlessSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start_headless_platform());
        wav_path_ = sound_scratch_dir() + "/device.wav";
        // The capture path and the fixed step are both in place before the device opens.
        sound_device_set_wav_output(wav_path_.c_str());
        clock_set_fixed_step(100);   // 441 frames a step at 44100 Hz
        ASSERT_TRUE(sound_device_open(22050, 16));
    }
    void TearDown() override
    {
        // A repeated close for tests that called finish(), and the only one for those that did not
        // or that stopped at a failed assertion.
        sound_device_close();
        sound_device_set_wav_output(nullptr);
        clock_set_fixed_step(0);
    }

    // Closes the device before reading, so the WAV holds every frame played. Tests use their
    // buffers only before this call.
    WavData finish()
    {
        sound_device_close();
        return read_wav(wav_path_);
    }

    std::string wav_path_;
};

// Changes one gain before each clock step, so the capture splits into four segments of 441 frames,
// each with its own pair of channel levels.
TEST_F(HeadlessSoundTest, VolumeAndPanSetTheChannelGains)
{
    // 8820 bytes are 4410 mono samples of one constant value, so looping and the cursor's place
    // cannot affect the levels.
    SoundDeviceBuffer* b = sound_device_create_buffer(8820, 44100, 16, ALL_CONTROLS);
    ASSERT_NE(b, nullptr);
    fill_16(b, 8820, [](int) -> int16_t { return 20000; });
    ASSERT_TRUE(sound_device_set_volume(b, -600));
    ASSERT_TRUE(sound_device_play(b, true));
    clock_advance_frame();
    ASSERT_TRUE(sound_device_set_pan(b, -2000));    // left of centre: the right side drops 20 dB more
    clock_advance_frame();
    ASSERT_TRUE(sound_device_set_pan(b, SOUND_PAN_RIGHT));
    clock_advance_frame();
    ASSERT_TRUE(sound_device_set_volume(b, SOUND_VOLUME_MIN));
    clock_advance_frame();
    // Volume ends at 0 and pan at 10000, so one step beyond each is refused. Both calls come after
    // the last clock step and leave the capture as it is.
    EXPECT_FALSE(sound_device_set_volume(b, 1));
    EXPECT_FALSE(sound_device_set_pan(b, 10001));
    WavData wav = finish();
    ASSERT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100);
    ASSERT_EQ(wav.samples.size(), 4u * 441 * 2);
    // Levels are in hundredths of a decibel: -600 gives 20000 * 10^(-600/2000) = 10024. Pan -2000
    // lowers the right side to -2600 in all, 20000 * 10^(-1.3) = 1002, and leaves the left alone.
    // Full right silences the left, and the minimum volume silences both.
    const int16_t expected[4][2] = {{10024, 10024}, {10024, 1002}, {0, 10024}, {0, 0}};
    for (int segment = 0; segment < 4; ++segment) {
        for (int i = 0; i < 441; ++i) {
            // Samples are interleaved left, right: frame 3 of segment 1 starts at 2 * (441 + 3) =
            // 888.
            size_t at = 2 * static_cast<size_t>(segment * 441 + i);
            ASSERT_EQ(wav.samples[at], expected[segment][0]) << segment << " " << i;
            ASSERT_EQ(wav.samples[at + 1], expected[segment][1]) << segment << " " << i;
        }
    }
}

TEST_F(HeadlessSoundTest, BuffersAtOtherRatesAreResampledAndOneShotsStop)
{
    // The first buffer to play sets the stream's rate.
    SoundDeviceBuffer* silent = sound_device_create_buffer(4410, 44100, 16, ALL_CONTROLS);
    SoundDeviceBuffer* half_rate = sound_device_create_buffer(2 * 300, 22050, 16, ALL_CONTROLS);
    ASSERT_NE(silent, nullptr);
    ASSERT_NE(half_rate, nullptr);
    // A ramp makes the resampling easy to check: the top value, 100 * 299 = 29900, still fits 16
    // bits.
    fill_16(half_rate, 600, [](int i) -> int16_t { return static_cast<int16_t>(100 * i); });
    ASSERT_TRUE(sound_device_set_pan(half_rate, SOUND_PAN_LEFT));
    ASSERT_TRUE(sound_device_play(silent, true));
    ASSERT_TRUE(sound_device_play(half_rate, false));   // 300 samples: 600 frames, then stops
    clock_advance_frame();
    clock_advance_frame();
    int cursor = -1;
    ASSERT_TRUE(sound_device_get_position(half_rate, &cursor));
    // A one-shot buffer that has run out reports its cursor back at the start.
    EXPECT_EQ(cursor, 0);
    WavData wav = finish();
    ASSERT_EQ(wav.samples.size(), 882u * 2);
    for (int j = 0; j < 882; ++j) {
        // The filter passes a ramp through; near the ends it meets the
        // silence around a one-shot buffer, and nothing plays once it stopped.
        if (j >= 48 && j < 552) {
            // Output frame j falls on source position j / 2, so the ramp reads 100 * j / 2 = 50 *
            // j; frame 100 should be about 5000.
            ASSERT_NEAR(wav.samples[2 * j], 50 * j, 2) << j;
        }
        if (j >= 600) {
            ASSERT_EQ(wav.samples[2 * j], 0) << j;
        }
        ASSERT_EQ(wav.samples[2 * j + 1], 0) << j;
    }
}

TEST_F(HeadlessSoundTest, LockHandsOutTwoPartsOverTheEnd)
{
    SoundDeviceBuffer* b = sound_device_create_buffer(1000, 22050, 8, ALL_CONTROLS);
    ASSERT_NE(b, nullptr);
    SoundBufferCaps caps;
    ASSERT_TRUE(sound_device_get_caps(b, &caps));
    EXPECT_EQ(caps.buffer_bytes, 1000);
    EXPECT_EQ(caps.flags, 0x100E8u);

    void* p1 = nullptr;
    void* p2 = nullptr;
    int s1 = 0;
    int s2 = 0;
    // 400 bytes from offset 800 of 1000 split into 200 up to the end and 200 from the start.
    ASSERT_TRUE(sound_device_lock(b, 800, 400, &p1, &s1, &p2, &s2));
    EXPECT_EQ(s1, 200);
    EXPECT_EQ(s2, 200);
    EXPECT_EQ(static_cast<uint8_t*>(p1)[0], 0x80);   // a new 8-bit buffer is silent
    std::memset(p1, 1, static_cast<size_t>(s1));
    std::memset(p2, 2, static_cast<size_t>(s2));
    void* q1 = nullptr;
    int t1 = 0;
    EXPECT_FALSE(sound_device_lock(b, 0, 10, &q1, &t1, nullptr, nullptr));   // already locked
    ASSERT_TRUE(sound_device_unlock(b, p1, s1, p2, s2));
    // An unlock is good for one lock; repeating it is refused.
    EXPECT_FALSE(sound_device_unlock(b, p1, s1, p2, s2));

    ASSERT_TRUE(sound_device_lock(b, 0, 1000, &p1, &s1, &p2, &s2));
    ASSERT_EQ(s1, 1000);
    EXPECT_EQ(s2, 0);
    EXPECT_EQ(p2, nullptr);
    // The wrapped write shows in buffer order: the second part's 2s at the front, untouched
    // silence in the middle, the first part's 1s at the end.
    const auto* all = static_cast<const uint8_t*>(p1);
    EXPECT_EQ(all[0], 2);
    EXPECT_EQ(all[199], 2);
    EXPECT_EQ(all[200], 0x80);
    EXPECT_EQ(all[799], 0x80);
    EXPECT_EQ(all[800], 1);
    EXPECT_EQ(all[999], 1);
    ASSERT_TRUE(sound_device_unlock(b, p1, s1, p2, s2));

    struct Bad {
        int offset, bytes;
    };
    // A negative offset, an offset equal to the size, no bytes, more bytes than the buffer holds,
    // and a negative length.
    for (Bad bad : {Bad{-1, 10}, Bad{1000, 10}, Bad{0, 0}, Bad{0, 1001}, Bad{10, -5}})
        EXPECT_FALSE(sound_device_lock(b, bad.offset, bad.bytes, &p1, &s1, &p2, &s2)) << bad.offset << " " << bad.bytes;

    EXPECT_EQ(sound_device_create_buffer(0, 22050, 16, ALL_CONTROLS), nullptr);
    EXPECT_EQ(sound_device_create_buffer(1001, 22050, 16, ALL_CONTROLS), nullptr);   // not whole samples
    EXPECT_EQ(sound_device_create_buffer(1000, 50, 16, ALL_CONTROLS), nullptr);
    EXPECT_EQ(sound_device_create_buffer(1000, 22050, 12, ALL_CONTROLS), nullptr);
    // A buffer without frequency control keeps its rate.
    SoundDeviceBuffer* fixed = sound_device_create_buffer(1000, 22050, 16, SOUND_CAPS_CTRLVOLUME);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(sound_device_set_frequency(fixed, 44100));
    EXPECT_FALSE(sound_device_set_pan(fixed, 0));
    EXPECT_TRUE(sound_device_set_volume(fixed, -100));
}

TEST_F(HeadlessSoundTest, WavHeaderIsCurrentWhileTheDeviceRuns)
{
    SoundDeviceBuffer* b = sound_device_create_buffer(4410, 44100, 16, ALL_CONTROLS);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(sound_device_play(b, true));
    for (int i = 0; i < 250; ++i)   // 2.5 s
        clock_advance_frame();
    int cursor = 0;
    ASSERT_TRUE(sound_device_get_position(b, &cursor));
    // Read without closing: the header covers at least the first 2 s.
    WavData partial = read_wav(wav_path_);
    EXPECT_EQ(partial.channels, 2);
    // The count is in samples of both channels, hence the last factor 2. Only a lower bound holds
    // while running; after the close the count is exact.
    EXPECT_GE(partial.samples.size(), 2u * 44100 * 2);
    WavData whole = finish();
    EXPECT_EQ(whole.samples.size(), 250u * 441 * 2);
}

// SDL's audio back end. The disk driver stands in for a card: its thread
// pulls the stream at the device's pace and writes it to a file.
class SdlSoundTest : public ::testing::Test {
protected:
    // Environment variables outlive a test within the process, so they are removed here, even
    // after a skip or a failed assertion. The video driver is removed only if start_sdl() set it.
    void TearDown() override
    {
        sound_device_close();
        platform_shutdown();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        if (set_video_driver_)
            unsetenv("SDL_VIDEODRIVER");
    }

    // No display is needed: the dummy video driver unless one is chosen already.
    bool start_sdl()
    {
        if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            set_video_driver_ = true;
        }
        PlatformConfig config;
        config.backend = Backend::sdl;
        return platform_init(config, nullptr);
    }

    bool set_video_driver_ = false;
};

TEST_F(SdlSoundTest, AudioThreadPlaysTheBufferAndMovesTheCursor)
{
    std::string out = sound_scratch_dir() + "/sdl-disk.raw";
    // SDL picks its audio driver from the environment when audio starts, so both variables must be
    // set before that.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    if (!start_sdl())
        GTEST_SKIP() << "SDL cannot start here";
    ASSERT_TRUE(sound_device_open(22050, 16));
    const int samples = 22050;   // one second
    SoundDeviceBuffer* b = sound_device_create_buffer(2 * samples, 22050, 16, ALL_CONTROLS);
    ASSERT_NE(b, nullptr);
    // Runs from -10000 to 9999. It starts at a non-zero value, which lets the check below find
    // where the buffer begins after the leading silence.
    auto ramp = [](int i) -> int16_t { return static_cast<int16_t>((i * 7) % 20000 - 10000); };
    fill_16(b, 2 * samples, ramp);
    ASSERT_TRUE(sound_device_play(b, true));

    // The cursor moves on by itself; meanwhile the main thread keeps
    // rewriting the part the cursor is not in, with the same content.
    int previous = 0;
    int travelled = 0;
    // Stops after half a second of sound, 22050 bytes, or gives up after 500 polls of at least 5
    // ms each.
    for (int tries = 0; tries < 500 && travelled < 2 * 11025; ++tries) {
        SDL_Delay(5);
        int cursor = -1;
        ASSERT_TRUE(sound_device_get_position(b, &cursor));
        ASSERT_GE(cursor, 0);
        ASSERT_LT(cursor, 2 * samples);
        // A cursor below the previous one has passed the buffer's end: from 44000 to 100 it
        // travelled 100 + 44100 - 44000 = 200 bytes. This holds while polls are less than one full
        // loop, a second, apart.
        travelled += cursor >= previous ? cursor - previous : cursor + 2 * samples - previous;
        previous = cursor;
        // Half the buffer ahead of the cursor, wrapped, and rounded down to an even byte so that
        // the lock starts on a whole sample: cursor 30000 gives 7950.
        int away = (cursor + samples) % (2 * samples) & ~1;
        void* p1 = nullptr;
        void* p2 = nullptr;
        int s1 = 0;
        int s2 = 0;
        ASSERT_TRUE(sound_device_lock(b, away, 2000, &p1, &s1, &p2, &s2));
        for (int k = 0; k < s1 / 2; ++k)
            static_cast<int16_t*>(p1)[k] = ramp(away / 2 + k);
        // The second part begins at the buffer's start, so its ramp restarts at 0. With away at
        // 43000 the first part holds 1100 bytes and this one 900.
        for (int k = 0; k < s2 / 2; ++k)
            static_cast<int16_t*>(p2)[k] = ramp(k);
        ASSERT_TRUE(sound_device_unlock(b, p1, s1, p2, s2));
    }
    EXPECT_GE(travelled, 2 * 11025) << "the cursor did not advance by half a second";
    // Closed before the file is read, so that the audio thread no longer writes to it.
    sound_device_close();
    platform_shutdown();

    // The stream: silence until the buffer started, then the ramp on both sides.
    std::vector<uint8_t> bytes = read_file(out);
    std::vector<int16_t> stream(bytes.size() / 2);
    std::memcpy(stream.data(), bytes.data(), stream.size() * 2);
    size_t first = 0;
    while (first < stream.size() && stream[first] == 0)
        ++first;
    // Rounds down to a left sample, so that the pairs below stay aligned.
    first &= ~static_cast<size_t>(1);
    ASSERT_GT(stream.size(), first + 2 * 11025);
    for (int i = 0; i < 11025; ++i) {
        // The only buffer plays at 22050 Hz with volume and pan untouched, so each of its samples
        // appears unchanged as one stereo frame.
        ASSERT_EQ(stream[first + 2 * i], ramp(i)) << i;
        ASSERT_EQ(stream[first + 2 * i + 1], ramp(i)) << i;
    }
}

TEST_F(SdlSoundTest, NoAudioDeviceMeansNoMusic)
{
    // A driver name SDL does not know makes opening audio fail while the platform itself can still
    // start.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    if (!start_sdl())
        GTEST_SKIP() << "SDL cannot start here";
    EXPECT_FALSE(sound_device_open(22050, 16));
    // Music fails quietly: opening it returns 0, leaves the device closed, and music_time() then
    // has no time to give.
    EXPECT_EQ(open_music(nullptr, MusicOptions{}), 0);
    EXPECT_FALSE(sound_device_is_open());
    float seconds = 0.0f;
    EXPECT_EQ(music_time(&seconds), 0);
}

} // namespace
