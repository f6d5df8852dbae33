// Presentation: lock the screen surface, double if asked, convert each row to
// the screen depth, unlock.
#include "display/present.h"

#include <emmintrin.h>

#include <cstring>

#include "display/display.h"
#include "platform/display_device.h"

// Keeps the top 5, 6 and 5 bits of red, green and blue. For 0x00FF8040 the three masked parts are
// 0xF800, 0x0400 and 0x0008, which together give 0xFC08.
void convert_row_565(void* destination, const uint32_t* source, int source_bytes)
{
    int count = source_bytes / 4;
    auto* out = static_cast<uint8_t*>(destination);
    auto to565 = [](uint32_t p) {
        return ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
    };
    int i = 0;
    // Two pixels per 32-bit store, the first in the low half.
    for (; i + 1 < count; i += 2, out += 4) {
        uint32_t pair = to565(source[i]) | (to565(source[i + 1]) << 16);
        std::memcpy(out, &pair, 4);
    }
    // An odd count leaves one pixel; storing it as a pair would read past the source and write two
    // bytes too many.
    if (i < count) {
        uint16_t last = static_cast<uint16_t>(to565(source[i]));
        std::memcpy(out, &last, 2);
    }
}

// Writes blue, green, red in that byte order and drops the unused top byte, so four source bytes
// become three.
void convert_row_888(void* destination, const uint32_t* source, int source_bytes)
{
    int count = source_bytes / 4;
    auto* out = static_cast<uint8_t*>(destination);
    for (int i = 0; i < count; ++i, out += 3) {
        uint32_t p = source[i];
        out[0] = static_cast<uint8_t>(p);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p >> 16);
    }
}

void copy_row_plain(void* destination, const uint32_t* source, int source_bytes)
{
    int words = source_bytes / 4;
    auto* out = static_cast<uint8_t*>(destination);
    for (int i = 0; i < words; ++i, out += 4)
        std::memcpy(out, source + i, 4);
    std::memcpy(out, reinterpret_cast<const uint8_t*>(source) + words * 4, source_bytes % 4);
}

// The unaligned loads and stores let both pointers have any alignment. A 1280-byte row is exactly
// 40 blocks; other lengths leave up to 31 bytes for the final copy.
void copy_row_mmx(void* destination, const uint32_t* source, int source_bytes)
{
    auto* out = static_cast<uint8_t*>(destination);
    auto* in = reinterpret_cast<const uint8_t*>(source);
    int blocks = source_bytes / 32;
    // 32-byte blocks: two wide loads, then two wide stores.
    for (int b = 0; b < blocks; ++b, in += 32, out += 32) {
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), hi);
    }
    std::memcpy(out, in, source_bytes % 32);
}

// Each source pixel becomes a 2 x 2 block: row r fills rows 2r and 2r + 1, the second copied whole
// from the first.
void double_pixels(uint32_t* destination, const uint32_t* source)
{
    for (int r = 0; r < FRAME_HEIGHT; ++r) {
        uint32_t* row = destination + 2 * r * DOUBLE_WIDTH;
        const uint32_t* in = source + r * FRAME_WIDTH;
        for (int x = 0; x < FRAME_WIDTH; ++x)
            row[2 * x] = row[2 * x + 1] = in[x];
        std::memcpy(row + DOUBLE_WIDTH, row, DOUBLE_WIDTH * 4);
    }
}

void double_interpolated(uint32_t* destination, const uint32_t* source)
{
    // Horizontal pass over every source row but the last; the last two
    // columns and the bottom three rows stay as they were (black).
    for (int r = 0; r < FRAME_HEIGHT - 1; ++r) {
        uint32_t* row = destination + 2 * r * DOUBLE_WIDTH;
        const uint32_t* in = source + r * FRAME_WIDTH;
        for (int x = 0; x < FRAME_WIDTH - 1; ++x) {
            row[2 * x] = in[x];
            row[2 * x + 1] = average_pixels(in[x], in[x + 1]);
        }
    }
    // Fills the odd rows from the even rows on either side, so the horizontal pass must have
    // finished. The last m is 237, making row 475 from 474 and 476; one step more would read row
    // 478, which that pass doesn't write.
    for (int m = 0; m < FRAME_HEIGHT - 2; ++m) {
        uint32_t* above = destination + 2 * m * DOUBLE_WIDTH;
        for (int x = 0; x < DOUBLE_WIDTH; ++x)
            above[DOUBLE_WIDTH + x] = average_pixels(above[x], above[2 * DOUBLE_WIDTH + x]);
    }
}

namespace {

// One run of pixels onto the screen in its depth.
void convert_run(Display* d, void* destination, const uint32_t* source, int source_bytes)
{
    // The run may be one row or the whole frame, since its length is counted in source bytes. A
    // depth other than these three writes nothing.
    switch (d->screen_depth) {
    case 32:
        if (d->use_mmx_copy)
            copy_row_mmx(destination, source, source_bytes);
        else
            copy_row_plain(destination, source, source_bytes);
        break;
    case 24:
        convert_row_888(destination, source, source_bytes);
        break;
    case 16:
        convert_row_565(destination, source, source_bytes);
        break;
    default:
        break;
    }
}

} // namespace

int present(Display* d)
{
    if (d->vblank_wait)
        display_device_wait_vblank();
    // Locking points `pixels` at the screen surface, which is why the source below is
    // `work_frame`. The frame must have been ended first: while `locked` is still set, lock_screen
    // returns success without locking the surface, and `pixels` would remain the work frame.
    if (!lock_screen(d))
        return 0;

    auto* surface = reinterpret_cast<uint8_t*>(d->pixels);
    // Rows are stepped by the pitch in bytes: a 24-bit surface's pitch need
    // not be a whole number of pixels.
    int row_stride = d->pitch_bytes;
    // `double_frame` exists only in 640-wide modes, and the width test keeps other modes away from
    // it. With doubling 0 in such a mode, the frame goes unscaled into the top left corner.
    if (d->screen_width != d->width && d->doubling_mode != 0) {
        if (d->doubling_mode == 1)
            double_pixels(d->double_frame, d->work_frame);
        else if (d->doubling_mode == 2)
            double_interpolated(d->double_frame, d->work_frame);
        for (int r = 0; r < d->screen_height; ++r)
            convert_run(d, surface + r * row_stride, d->double_frame + r * DOUBLE_WIDTH, d->screen_width * 4);
    } else if (d->pitch_bytes == d->width * (d->screen_depth / 8)) {
        // With no padding between rows, the frame is converted as one run of 307200 source bytes.
        // At 16 bits this needs a pitch of 640; with a longer pitch a single run would put later
        // rows in the wrong place.
        convert_run(d, surface, d->work_frame, d->width * d->height * 4);
    } else {
        for (int r = 0; r < d->height; ++r)
            convert_run(d, surface + r * row_stride, d->work_frame + r * d->width, d->width * 4);
    }
    return unlock_screen(d);
}
