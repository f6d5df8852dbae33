// The decoding service against the reference command-line decoder, its block
// flushing, its 8-bit output, the RIFF wrapper and bad input.
#include "music/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/data_path.h"
#include "music/sound_files.h"

namespace {

// Everything the sink has received since the last clear. It sits outside the fixture because the
// sink is a plain function and has no object to write to.
std::vector<uint8_t> captured;
int blocks_passed = 0;

void capture_block(const uint8_t* block, int count)
{
    captured.insert(captured.end(), block, block + count);
    ++blocks_passed;
}

// Points the data directory at a scratch folder and routes the decoder's output into captured. The
// order the tests keep is decoder_init, load, then decoding.
class DecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mp3_tools_available())
            GTEST_SKIP() << "lame and mpg123 are needed to make and check the test soundtracks";
        saved_dir_ = data_dir();
        set_data_dir(sound_scratch_dir() + "/decoder");
        captured.clear();
        blocks_passed = 0;
        decoder_set_sink(capture_block);
    }
    // Runs after a skipped SetUp as well; saved_dir_ is then still empty and the data directory,
    // not yet changed, is left alone. The sink and the start point are not part of the fixture, so
    // they are put back here for the next test.
    void TearDown() override
    {
        decoder_set_sink(nullptr);
        decoder_set_start(0.0f);
        music_unload();
        if (!saved_dir_.empty())
            set_data_dir(saved_dir_);
    }

    // Puts the file where music_load looks and opens the stream.
    bool load(const std::vector<uint8_t>& bytes)
    {
        write_file(sound_scratch_dir() + "/decoder/music/test.mp3", bytes);
        if (music_load("music\\test.mp3") == nullptr)
            return false;
        decoder_reset_stream();
        return true;
    }

    // Decodes to the end; the block's last partial flush is added by length.
    long decode_all()
    {
        long frames = 0;
        while (decoder_read_frame()) {
            decoder_decode_frame(0);
            ++frames;
        }
        // Read before the flush, while it still tells how much of the block is new. The tail goes
        // out as a whole block of PCM_FLUSH_BYTES of which only the first rest bytes count, and
        // the remainder is cut off again; an empty stream has rest 0 and loses the whole block.
        int rest = decoder_fill();
        decoder_flush_tail();
        captured.resize(captured.size() - (PCM_FLUSH_BYTES - rest));
        return frames;
    }

    std::vector<int16_t> captured_16() const
    {
        std::vector<int16_t> s(captured.size() / 2);
        std::memcpy(s.data(), captured.data(), s.size() * 2);
        return s;
    }

    std::string saved_dir_;
};

// Each step of down_sampling halves 44100, and reference_options ask the reference decoder for the
// same rate, so the samples can be compared one to one.
struct RateCase {
    int down_sampling;
    const char* reference_options;
    int output_rate;
};

TEST_F(DecoderTest, SixteenBitMatchesReferenceAtEveryRate)
{
    std::string mp3 = make_test_mp3(20.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    const RateCase cases[] = {{0, "", 44100}, {1, "-2", 22050}, {2, "-4", 11025}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.down_sampling);
        captured.clear();
        blocks_passed = 0;
        ASSERT_EQ(decoder_init(-1, c.down_sampling, 0, 1), 1);
        ASSERT_TRUE(load(read_file(mp3)));
        decode_all();
        EXPECT_EQ(decoder_output_rate(), c.output_rate);
        std::vector<int16_t> expected = reference_decode(mp3, c.reference_options);
        ASSERT_FALSE(expected.empty());
        std::vector<int16_t> got = captured_16();
        // The last call came from the tail flush in decode_all. At 44100 Hz, 20 seconds are about
        // 3528000 bytes, so two blocks of 1638400 went out whole before it; at 11025 Hz there were
        // none.
        int blocks_before_tail = blocks_passed - 1;
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
        // Every full flush went out whole.
        EXPECT_EQ(blocks_before_tail, static_cast<int>(got.size() * 2 / PCM_FLUSH_BYTES));
    }
}

TEST_F(DecoderTest, MonoStreamComesOutOnBothChannels)
{
    std::string mp3 = make_test_mp3(6.0, 1, "-m m");
    ASSERT_FALSE(mp3.empty());
    ASSERT_EQ(decoder_init(-1, 0, 0, 1), 1);
    ASSERT_TRUE(load(read_file(mp3)));
    decode_all();
    // With --stereo the reference repeats the one channel on both sides, as the decoder is to do.
    std::vector<int16_t> expected = reference_decode(mp3, "--stereo");
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(captured_16() == expected);
}

TEST_F(DecoderTest, EightBitIsTheTopByteOfEachSixteenBitSample)
{
    std::string mp3 = make_test_mp3(20.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    ASSERT_EQ(decoder_init(-1, 1, 1, 4), 1);
    ASSERT_TRUE(load(read_file(mp3)));
    decode_all();
    std::vector<int16_t> reference = reference_decode(mp3, "-2");
    ASSERT_EQ(captured.size(), reference.size());
    size_t mismatches = 0;
    // The shift keeps the sign and rounds down: -300 >> 8 is -2, which the signed byte must equal.
    // Mismatches are counted so that a bad decode reports one number, not a failure per sample.
    for (size_t i = 0; i < reference.size(); ++i)
        mismatches += static_cast<int8_t>(captured[i]) != (reference[i] >> 8);
    EXPECT_EQ(mismatches, 0u);
    // 819200 samples of one byte fill a flush: at half rate that is 18.6 s.
    EXPECT_EQ(blocks_passed, 1);
}

TEST_F(DecoderTest, BlockGoesOutInsideFrame356AtTheExactChunk)
{
    // Without the encoder's info tag every frame yields its full 1152 samples.
    std::string mp3 = make_test_mp3(12.0, 2, "-t");
    ASSERT_FALSE(mp3.empty());
    ASSERT_EQ(decoder_init(-1, 0, 0, 1), 1);
    ASSERT_TRUE(load(read_file(mp3)));
    // A frame is 1152 samples * 2 channels * 2 bytes = 4608 bytes, so 355 frames fill 1635840
    // bytes, 2560 short of the 1638400 of a block. Frame 356 completes the block after 20 of its
    // 36 chunks.
    for (int frame = 1; frame <= 355; ++frame) {
        ASSERT_EQ(decoder_read_frame(), 1);
        decoder_decode_frame(0);
        ASSERT_EQ(decoder_fill(), frame * 4608);
    }
    EXPECT_EQ(blocks_passed, 0);
    EXPECT_EQ(decoder_fill(), 1635840);
    ASSERT_EQ(decoder_read_frame(), 1);
    decoder_decode_frame(0);
    EXPECT_EQ(blocks_passed, 1);
    EXPECT_EQ(decoder_fill(), 2048);     // the frame's last 16 chunks of 128 bytes
    std::vector<int16_t> reference = reference_decode(mp3, "");
    ASSERT_GE(reference.size(), static_cast<size_t>(PCM_FLUSH_BYTES / 2));
    EXPECT_EQ(std::memcmp(captured.data(), reference.data(), PCM_FLUSH_BYTES), 0);
}

TEST_F(DecoderTest, RiffWrappedStreamDecodesFromItsFirstFrame)
{
    std::string mp3 = make_test_mp3(12.0, 2, "-t");
    ASSERT_FALSE(mp3.empty());
    std::vector<uint8_t> body = read_file(mp3);
    // A wave file of MPEG layer-3 data: format, fact and data chunks.
    std::vector<uint8_t> wrapped = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                    'f', 'm', 't', ' ', 30, 0, 0, 0, 0x55, 0, 2, 0, 0x44, 0xAC, 0, 0,
                                    0x88, 0x4E, 0, 0, 1, 0, 0, 0, 12, 0, 1, 0, 2, 0, 0, 0, 0x80, 1, 1, 0, 0x71, 5,
                                    'f', 'a', 'c', 't', 4, 0, 0, 0, 0, 0, 8, 0,
                                    'd', 'a', 't', 'a'};
    uint32_t size = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        wrapped.push_back(static_cast<uint8_t>(size >> (8 * i)));
    wrapped.insert(wrapped.end(), body.begin(), body.end());
    // The RIFF length leaves out the first 8 bytes and is known only now, so it replaces the four
    // zeros at offset 4.
    uint32_t riff = static_cast<uint32_t>(wrapped.size() - 8);
    for (int i = 0; i < 4; ++i)
        wrapped[4 + i] = static_cast<uint8_t>(riff >> (8 * i));

    ASSERT_EQ(decoder_init(-1, 0, 0, 1), 1);
    ASSERT_TRUE(load(wrapped));
    long frames = decode_all();
    // 12 seconds are 529200 samples, or 459.4 frames; the encoder's padding brings that to 461. A
    // header taken for a frame, or a first frame lost, would change the count.
    EXPECT_EQ(frames, 461);
    EXPECT_TRUE(captured_16() == reference_decode(mp3, ""));
}

TEST_F(DecoderTest, StartPointDropsOutputToTheSample)
{
    std::string mp3 = make_test_mp3(20.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    std::vector<int16_t> reference = reference_decode(mp3, "");
    const float start = 7.25f;
    // 7.25 * 44100 = 319725 sample pairs, so 639450 values. Doubling after the cut to a whole
    // number keeps left and right in step.
    const size_t skipped = static_cast<size_t>(static_cast<double>(start) * 44100) * 2;
    ASSERT_EQ(decoder_init(-1, 0, 0, 1), 1);
    // Set before load, so that it is in place when load resets the stream.
    decoder_set_start(start);
    ASSERT_TRUE(load(read_file(mp3)));
    decode_all();
    std::vector<int16_t> got = captured_16();
    ASSERT_EQ(got.size() + skipped, reference.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), reference.begin() + static_cast<long>(skipped)));
}

// A start point gives exactly the samples of a continuous decode from there
// on, in whatever order the starts come, at every rate and sample size.
TEST_F(DecoderTest, StartPointsGiveTheSamplesOfAContinuousDecode)
{
    // With its encoder tag (gapless trimming), a stream is decoded from its
    // beginning for every start; without it ("-t"), a start far enough in
    // opens the stream a few frames before it. Both must give the samples
    // of a continuous decode, in any order of starts.
    const float starts[] = {13.001f, 0.5f, 1.0f, 19.9f, 0.0f, 7.25f, 0.99f, 2.5f, 1.3712f, 25.0f, 16.66f, 3.0f, 3.026f};
    struct Case {
        const char* encoder_options;
        int down_sampling, eight_bit, format, rate;
        // Whether a far start may skip ahead in the file: here only for streams without the tag,
        // and only at the full rate.
        bool opens_near_start;
    };
    const Case cases[] = {
        {"", 0, 0, 1, 44100, false},   {"", 0, 1, 4, 44100, false},   {"", 1, 0, 1, 22050, false},
        {"", 2, 0, 1, 11025, false},   {"-t", 0, 0, 1, 44100, true},  {"-t", 0, 1, 4, 44100, true},
        {"-t", 1, 0, 1, 22050, false}, {"-t -m m", 0, 0, 1, 44100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "options '" << c.encoder_options << "', down-sampling " << c.down_sampling
                                        << ", 8-bit " << c.eight_bit);
        std::string mp3 = make_test_mp3(20.0, 2, c.encoder_options);
        ASSERT_FALSE(mp3.empty());
        ASSERT_EQ(decoder_init(-1, c.down_sampling, c.eight_bit, c.format), 1);
        // The start left by the case before would cut the front off the decode that the others are
        // compared with.
        decoder_set_start(0.0f);
        captured.clear();
        ASSERT_TRUE(load(read_file(mp3)));
        const long all_frames = decode_all();
        const std::vector<uint8_t> continuous = captured;
        const size_t sample_bytes = c.eight_bit ? 2 : 4;
        for (float start : starts) {
            SCOPED_TRACE(start);
            captured.clear();
            decoder_set_start(start);
            decoder_reset_stream();
            const long frames = decode_all();
            // A start past the end, 25 seconds into 20, skips everything, and the capture must
            // then be empty.
            const size_t skipped =
                std::min(continuous.size(), static_cast<size_t>(static_cast<double>(start) * c.rate) * sample_bytes);
            ASSERT_EQ(captured.size(), continuous.size() - skipped);
            EXPECT_TRUE(std::equal(captured.begin(), captured.end(), continuous.begin() + static_cast<long>(skipped)));
            // Opened near the start, 12 frames or more in: only the warm-up
            // frames before it (8 to 11) are decoded.
            const long frames_before = static_cast<long>(start * c.rate) / 1152;
            // For 7.25 s, 319725 / 1152 gives 277 frames before the start, so at least 266 of them
            // must be skipped. The start at 0 has none before it, and the one at 25 s lies beyond
            // the last frame; both decode the whole stream.
            if (c.opens_near_start && frames_before >= 12 && frames_before < all_frames)
                EXPECT_LE(frames, all_frames - frames_before + 11);
            else
                EXPECT_EQ(frames, all_frames);   // decoded from the start, what comes before dropped
        }
    }
}

// Needs no sound files, so it runs without the fixture and its tools.
TEST(DecoderInit, AcceptsOnlyTheDescribedParameters)
{
    struct Case {
        int forced, down, eight, format, expected;
    };
    // The first parameter goes from -1 to 1, down-sampling from 0 to 2, and the 8-bit flag is 0 or
    // 1. Format 1 belongs to 16-bit output; 8-bit output takes 2, 4, 8 or 16. Each refused row
    // breaks one of these limits.
    const Case cases[] = {
        {-1, 0, 0, 1, 1}, {-1, 1, 0, 1, 1}, {-1, 2, 0, 1, 1}, {0, 0, 0, 1, 1}, {1, 0, 0, 1, 1},
        {-1, 0, 1, 2, 1}, {-1, 0, 1, 4, 1}, {-1, 0, 1, 8, 1}, {-1, 0, 1, 16, 1},
        {-2, 0, 0, 1, 0}, {2, 0, 0, 1, 0}, {-1, 3, 0, 1, 0}, {-1, -1, 0, 1, 0},
        {-1, 0, 0, 4, 0}, {-1, 0, 1, 1, 0}, {-1, 0, 1, 3, 0}, {-1, 0, 2, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoder_init(c.forced, c.down, c.eight, c.format), c.expected)
            << c.forced << " " << c.down << " " << c.eight << " " << c.format;
}

TEST_F(DecoderTest, BadFilesEndTheStreamQuietly)
{
    ASSERT_EQ(decoder_init(-1, 0, 0, 1), 1);
    EXPECT_EQ(music_load("music\\no-such-file.mp3"), nullptr);

    std::string mp3 = make_test_mp3(20.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    std::vector<uint8_t> good = read_file(mp3);
    std::vector<uint8_t> text(5000);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>("not an mpeg stream at all\n"[i % 26]);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 3));
    truncated.resize(truncated.size() - 77);   // cut inside a frame

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool some_audio;
    };
    const Case cases[] = {{"empty", {}, false}, {"text", text, false}, {"truncated", truncated, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captured.clear();
        ASSERT_EQ(decoder_init(-1, 0, 0, 1), 1);
        // Loading accepts even an empty file; content that is no music shows only when no frame
        // can be read from it.
        ASSERT_TRUE(load(c.bytes));
        decode_all();
        EXPECT_EQ(decoder_read_frame(), 0);     // stays ended
        EXPECT_EQ(!captured.empty(), c.some_audio);
    }
}

TEST_F(DecoderTest, DamagedFrameInTheMiddleEndsTheStreamThere)
{
    std::string mp3 = make_test_mp3(20.0, 2, "");
    ASSERT_FALSE(mp3.empty());
    std::vector<uint8_t> bytes = read_file(mp3);
    size_t middle = bytes.size() / 2;
    std::fill(bytes.begin() + static_cast<long>(middle), bytes.begin() + static_cast<long>(middle) + 3000, 0);
    ASSERT_EQ(decoder_init(-1, 0, 0, 1), 1);
    ASSERT_TRUE(load(bytes));
    decode_all();
    std::vector<int16_t> got = captured_16();
    std::vector<int16_t> reference = reference_decode(mp3, "");
    // About half the music, identical to the sound file up to the frames whose
    // data ran into the damage.
    ASSERT_GT(got.size(), reference.size() / 3);
    // The upper limit shows that decoding does not pick up again behind the zeros; the lower one
    // keeps the subtraction below from going under zero.
    ASSERT_LT(got.size(), reference.size() * 2 / 3);
    // A frame is 1152 * 2 = 2304 values; the last three may have drawn on damaged data and are
    // left out.
    size_t sound = got.size() - 3 * 2304;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(sound), reference.begin()));
}

} // namespace
