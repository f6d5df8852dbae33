// LAME encoding and mpg123 decoding of the soundtrack.
#include "datagen/soundtrack/mp3.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <memory>

#include "music/decoder.h"

namespace soundtrack {

// Turns rendered stereo floats into a constant-bitrate MP3 in memory, and reads an MP3 file back
// as 16-bit samples. The two directions agree on timing: encoding leaves out the opening frames
// that the codec's delay replaces, and decoding trims nothing, so positions match the input. Each
// library handle sits in a unique_ptr, so every early return frees it. On failure the output may
// already hold part of the data.
bool encode_mp3(const std::vector<float>& pcm, const Mp3Settings& settings, std::vector<uint8_t>& mp3,
                std::string& error)
{
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame) {
        error = "cannot start the MP3 encoder";
        return false;
    }
    lame_global_flags* gf = lame.get();
    lame_set_in_samplerate(gf, 44100);
    lame_set_out_samplerate(gf, 44100);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, settings.bitrate);
    lame_set_quality(gf, settings.quality);
    // No Xing/LAME frame and no ID3 tags: the file is MPEG frames only, the
    // same bytes on every run, and every decoder starts at the same sample.
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    // Fixes the settings made above, so it has to follow all the setters and precede the first
    // encode call.
    if (lame_init_params(gf) < 0) {
        error = "the MP3 encoder refused its settings";
        return false;
    }

    const size_t frames = pcm.size() / 2;
    // These 1105 frames are never encoded. Input no longer than that skips the loop and leaves
    // only the flush.
    const size_t skip = std::min<size_t>(kCodecDelay, frames);
    const size_t chunk = 8192;
    // LAME's worst case for a call, 1.25 bytes per frame plus 7200: 17440 bytes here, which also
    // covers the flush.
    std::vector<unsigned char> buffer(chunk * 5 / 4 + 7200);
    mp3.clear();
    for (size_t at = skip; at < frames; at += chunk) {
        int count = static_cast<int>(std::min(chunk, frames - at));
        // `at` and `count` are in frames, hence the doubled offset into the floats. A result of 0
        // is normal while LAME gathers a full MPEG frame.
        int written = lame_encode_buffer_interleaved_ieee_float(gf, pcm.data() + 2 * at, count, buffer.data(),
                                                                static_cast<int>(buffer.size()));
        if (written < 0) {
            error = "the MP3 encoder failed (" + std::to_string(written) + ")";
            return false;
        }
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    }
    // Drains what LAME still buffers; without it the end of the song would be missing.
    int written = lame_encode_flush(gf, buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) {
        error = "the MP3 encoder failed to flush (" + std::to_string(written) + ")";
        return false;
    }
    mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    return true;
}

bool decode_mp3(const std::string& path, DecodedAudio& audio, std::string& error)
{
#if MPG123_API_VERSION < 46
    mpg123_init();
#endif
    int code = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(MP3_DECODER_NAME, &code), mpg123_delete);
    if (!handle) {
        error = "cannot start the MP3 decoder";
        return false;
    }
    mpg123_handle* mh = handle.get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    // Clears the accepted formats, then allows every rate in 16 bits only, which the int16_t cast
    // below relies on.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        error = "cannot open " + path + ": " + mpg123_strerror(mh);
        return false;
    }
    int encoding = 0;
    // Also takes in the initial format notice, so MPG123_NEW_FORMAT in the loop means a real
    // change.
    if (mpg123_getformat(mh, &audio.rate, &audio.channels, &encoding) != MPG123_OK) {
        error = "cannot read the format of " + path + ": " + mpg123_strerror(mh);
        mpg123_close(mh);
        return false;
    }
    audio.samples.clear();
    std::vector<unsigned char> buffer(1 << 16);
    for (;;) {
        size_t done = 0;
        code = mpg123_read(mh, buffer.data(), buffer.size(), &done);
        const int16_t* pcm = reinterpret_cast<const int16_t*>(buffer.data());
        // Appended before the code is checked, since a read that ends the stream can still deliver
        // data. `done` counts bytes: a full 65536 gives 32768 values.
        audio.samples.insert(audio.samples.end(), pcm, pcm + done / 2);
        if (code == MPG123_DONE)
            break;
        if (code == MPG123_NEW_FORMAT) {
            error = path + " changes format in the middle";
            mpg123_close(mh);
            return false;
        }
        if (code != MPG123_OK) {
            error = "cannot decode " + path + ": " + mpg123_strerror(mh);
            mpg123_close(mh);
            return false;
        }
    }
    mpg123_close(mh);
    return true;
}

} // namespace soundtrack
